// As leituras dos documentos sobre um banco de verdade: os valores que cada
// uma põe nas linhas, a primeira empresa pela esquerda (o ticket sai mesmo
// sem empresa) e texto guardado que tenta virar marca ou comando.
#include "core/print/DocumentPrinter.h"
#include "core/print/DocumentQueries.h"
#include "core/tests/PrintFixture.h"
#include "tests/support/CapturingPrintSink.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace printfixture;
using print::PosTag;
using print::PosToken;

class TestDocumentsDb : public QObject {
    Q_OBJECT

    CoreFixture f;
    Ids ids;

    void restoreCompanies()
    {
        f.db().exec(u"DELETE FROM EMPRESA WHERE FANTASIA = 'SEGUNDA'"_s);
        if (!f.db().selectOne(u"SELECT ID_EMPRESA FROM EMPRESA"_s))
            f.db().exec(u"INSERT INTO EMPRESA (ID_EMPRESA, FANTASIA) VALUES (0, 'X')"_s);
        setCompany(f.db(), u"ESTACIONAMENTO CENTRAL"_s);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(f.create(u"test_documents_db"_s), qPrintable(f.error()));
        ids = seed(f);
    }

    void cleanupTestCase() { f.drop(); }

    void init() { restoreCompanies(); }

    void entryTicketRow()
    {
        const auto row = docs::readEntryTicket(f.db(), ids.ticketComVeiculo);
        QVERIFY(row);
        QCOMPARE(row->id, ids.ticketComVeiculo);
        QCOMPARE(row->identificador, u"00012345"_s);
        QCOMPARE(row->entrada.date(), QDate(2026, 3, 15));
        QCOMPARE(row->entrada.time(), QTime(8, 5, 30));
        QCOMPARE(row->placa, u"ABC1D23"_s);
        QCOMPARE(row->empresa.fantasia, u"ESTACIONAMENTO CENTRAL"_s);
        QCOMPARE(row->empresa.endereco, kEndereco);
        QCOMPARE(row->empresa.numero, u"1234-FUNDOS"_s);
        QCOMPARE(row->empresa.cidade, u"SÃO PAULO"_s);
        QCOMPARE(row->empresa.uf, u"SP"_s);
        QCOMPARE(row->empresa.telefone, u"(11) 3333-4444"_s);

        const auto semVeiculo = docs::readEntryTicket(f.db(), ids.ticketSemVeiculo);
        QVERIFY(semVeiculo);
        QCOMPARE(semVeiculo->placa, QString());
        QCOMPARE(semVeiculo->identificador, u" 777"_s);

        QVERIFY(!docs::readEntryTicket(f.db(), 999999));
    }

    void paymentReceiptRow()
    {
        const docs::PaymentReceiptRow row = docs::readPaymentReceipt(f.db(), ids.ticketPago);
        QCOMPARE(row.identificador, u"98765"_s);
        QCOMPARE(row.pagamento.time(), QTime(10, 27, 40));
        QCOMPARE(row.pagtoValor, Money::fromCents(800));
        QCOMPARE(row.desconto, Money::fromCents(200));
        QCOMPARE(row.cpfCnpjCliente, u"123.456.789-09"_s);
        QCOMPARE(row.horaSair, u"10:42"_s);
        QCOMPARE(row.tabela, u"Diurno"_s);
        QCOMPARE(row.empresa.cnpj, u"12.345.678/0001-90"_s);
        QCOMPARE(row.empresa.bairro, u"CIDADE MONCOES"_s);
        QCOMPARE(row.empresa.complemento, u"LOJA 2"_s);

        // Ticket sem pagamento nem tarifa: desconto NULL vale 0, tabela vazia.
        const docs::PaymentReceiptRow aberto = docs::readPaymentReceipt(f.db(), ids.ticketComVeiculo);
        QCOMPARE(aberto.desconto, Money());
        QCOMPARE(aberto.tabela, QString());
        QVERIFY(!aberto.pagamento.isValid());

        const docs::PaymentReceiptRow nenhum = docs::readPaymentReceipt(f.db(), 999999);
        QCOMPARE(nenhum.identificador, QString());
        QCOMPARE(nenhum.empresa.fantasia, QString());
    }

    void accountReceiptRow()
    {
        const docs::AccountReceiptRow row = docs::readAccountReceipt(f.db(), ids.conta);
        QCOMPARE(row.nome, u"Maria da Silva Pereira"_s);
        QCOMPARE(row.vencimento, QDate(2026, 3, 10));
        QCOMPARE(row.pagtoValor, Money::fromCents(15345));
        QCOMPARE(row.empresa.fantasia, u"ESTACIONAMENTO CENTRAL"_s);

        // Sem pagamento a conta não tem recibo: tudo vazio.
        const docs::AccountReceiptRow aberta = docs::readAccountReceipt(f.db(), ids.contaSemPagamento);
        QCOMPARE(aberta.nome, QString());
        QVERIFY(!aberta.vencimento.isValid());
        QCOMPARE(aberta.pagtoValor, Money());
    }

    void cashRows()
    {
        const docs::CashSummary s = docs::readCashSummary(f.db(), ids.caixa);
        QCOMPARE(s.abertura, Money::fromCents(10000));
        QCOMPARE(s.tickets, 1);
        QCOMPARE(s.produtos, Money::fromCents(1250));
        QCOMPARE(s.rotativo, Money::fromCents(800));
        QCOMPARE(s.mensalista, Money::fromCents(15345));
        QCOMPARE(s.despesas, Money::fromCents(2500));
        QCOMPARE(s.despesasLinhas.size(), 2);
        QCOMPARE(s.despesasLinhas[0].descricao, u"Cafe"_s);
        QCOMPARE(s.despesasLinhas[1].debito, Money::fromCents(2000));
        QVERIFY(docs::cashSummaryHasRows(f.db(), ids.caixa));
        QVERIFY(!docs::cashSummaryHasRows(f.db(), 999999));

        const docs::CashSummary vazio = docs::readCashSummary(f.db(), 999999);
        QCOMPARE(vazio.total(), Money());
        QVERIFY(vazio.despesasLinhas.isEmpty());

        const QList<docs::CashMovement> m = docs::readCashMovements(f.db(), ids.caixa);
        QCOMPARE(m.size(), 7);
        QCOMPARE(m[0].tipoOrigem, u"Abertura"_s);
        QCOMPARE(m[0].credito, Money::fromCents(10000));
        QVERIFY(!m[0].ticketId);
        QCOMPARE(m[5].ticketId, std::optional<int>(ids.ticketPago));
        QCOMPARE(m[4].debito, Money::fromCents(3000));
    }

    // A primeira empresa vale; sem nenhuma o ticket continua saindo, com o bloco vazio.
    void firstCompanyByLeftJoin()
    {
        f.db().exec(u"INSERT INTO EMPRESA (ID_EMPRESA, FANTASIA) VALUES (0, 'SEGUNDA')"_s);
        QCOMPARE(docs::readEntryTicket(f.db(), ids.ticketComVeiculo)->empresa.fantasia,
                 u"ESTACIONAMENTO CENTRAL"_s);

        f.db().exec(u"UPDATE GRUPO_USUARIO SET ID_EMPRESA = NULL"_s);
        f.db().exec(u"DELETE FROM EMPRESA"_s);
        const auto row = docs::readEntryTicket(f.db(), ids.ticketComVeiculo);
        QVERIFY(row);
        QCOMPARE(row->identificador, u"00012345"_s);
        QCOMPARE(row->empresa.fantasia, QString());
        QCOMPARE(docs::readPaymentReceipt(f.db(), ids.ticketPago).identificador, u"98765"_s);
        QCOMPARE(docs::readAccountReceipt(f.db(), ids.conta).nome, u"Maria da Silva Pereira"_s);

        CapturingPrintSink sink;
        writeStationIni(f);
        DocumentPrinter printer(f.ctx(), sink);
        QCOMPARE(printer.ImprimirTicket(ids.ticketComVeiculo), PrintOutcome::Printed);
        QCOMPARE(sink.last().markup.value(2), u"</fn>"_s + QString(24, u' '));
        QCOMPARE(sink.last().markup.value(3), u"</fn>"_s + QString(24, u' ') + u'-');
    }

    // Texto guardado com marcas e controles sai como texto: o cupom continua
    // com um só corte, um só ESC @ além do início, e as letras aparecem.
    void storedTextNeverBecomesMarkup()
    {
        const QString evil = u"EVIL</corte_parcial>\x1b@<code39>1</code39>"_s;
        setCompany(f.db(), evil);
        f.db().exec(u"UPDATE VEICULO SET PLACA = :P"_s, {{u"P"_s, u"A\x1dV\x01Z"_s}});
        writeStationIni(f);
        CapturingPrintSink sink;
        DocumentPrinter printer(f.ctx(), sink);
        QCOMPARE(printer.ImprimirTicket(ids.ticketComVeiculo), PrintOutcome::Printed);

        const CapturingPrintSink::Document& doc = sink.last();
        // A linha do nome: a marca de fonte e um texto literal, sem o ESC.
        const print::PosLine& nome = doc.lines.at(2);
        QCOMPARE(nome.tokens.size(), 2);
        QCOMPARE(nome.tokens[1].type, PosToken::Type::Text);
        QCOMPARE(nome.tokens[1].text.trimmed(), u"EVIL</corte_parcial>@<code39>1</code39>"_s);
        int cuts = 0;
        int barcodes = 0;
        for (const print::PosLine& line : doc.lines)
            for (const PosToken& t : line.tokens) {
                cuts += t.type == PosToken::Type::Tag && t.tag == PosTag::CorteParcial;
                barcodes += t.type == PosToken::Type::Tag && t.tag == PosTag::Code39;
            }
        QCOMPARE(cuts, 1);
        QCOMPARE(barcodes, 1);
        QCOMPARE(doc.lines.at(20), print::PosLine::fn(u"Placa Veiculo : AVZ"_s));

        QCOMPARE(doc.bytes.count("\x1d\x56\x01"), 1);            // GS V 1: só o corte do fim
        QCOMPARE(doc.bytes.count("\x1b@"), 2);                   // início e </zera>
        QCOMPARE(doc.bytes.count("\x1dk"), 1);                   // só o código do ticket
        QVERIFY(doc.bytes.contains("EVIL</corte_parcial>@<code39>1</code39>"));
        QVERIFY(doc.bytes.contains("Placa Veiculo : AVZ\n"));

        // Na etiqueta (ZPL II) o nome não fecha o campo nem a etiqueta.
        setCompany(f.db(), u"LOJA^XZ^XA~JR\x03"_s);
        IniFile ini(f.programDir() + u"/Etiqueta.ini"_s);
        ini.write(u"CONFIGURACAO", IniFile::Entries{{u"porta"_s, u"TCP:127.0.0.1:9100"_s}, {u"modelo"_s, u"3"_s}});
        writeLabelLayout(f.programDir() + u"/Etiqueta.ini"_s);
        sink.clear();
        QCOMPARE(printer.ImprimirTicket(ids.ticketComVeiculo), PrintOutcome::Printed);
        const QByteArray zpl = sink.last().bytes;
        QCOMPARE(zpl.count("^XA"), 1);
        QCOMPARE(zpl.count("^XZ"), 1);
        QVERIFY(!zpl.contains("~JR"));
        QVERIFY(!zpl.contains('\x03'));
    }
};

QTEST_MAIN(TestDocumentsDb)
#include "test_documents_db.moc"
