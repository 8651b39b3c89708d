// Os documentos do balcão impressos de ponta a ponta sobre um banco de
// verdade: cada cupom comparado linha por linha com o formato, e a moldura
// comum (impressora não configurada, etiqueta no lugar do cupom, falhas,
// impressora ocupada, configuração lida do Etiqueta.ini a cada cupom).
#include "core/print/DocumentPrinter.h"
#include "core/print/DocumentQueries.h"
#include "core/print/PosPrinterState.h"
#include "core/tests/PrintFixture.h"
#include "tests/support/CapturingPrintSink.h"

#include <QTest>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace printfixture;
using Doc = CapturingPrintSink::Document;

using PrintCall = std::function<PrintOutcome(DocumentPrinter&, const Ids&)>;
Q_DECLARE_METATYPE(PrintCall)

namespace {

// Os formatos esperados, como a impressora de cupom os recebe. "%1" é a chave
// do ticket, que o gerador do banco escolhe.
// Início dos recibos: a empresa, com o CNPJ, entre linhas simples.
const QStringList kHeader = {
    u"</zera>"_s,
    u"</linha_simples>"_s,
    u"</fn>             ESTACIONAMENTO CENTRAL"_s,
    u"</fn>               12.345.678/0001-90"_s,
    u"</fn>AVENIDA ENGENHEIRO LUIS CARLOS BERRINI T-1234-FU"_s,
    u"</fn>                  SÃO PAULO-SP"_s,
    u"</fn>            Telefone : (11) 3333-4444"_s,
    u"</linha_simples>"_s,
};

// Fim dos recibos: quem abriu o caixa e a hora da impressão.
const QStringList kCashierFooter = {
    u"</linha_simples>"_s,
    u"</fn>Administrador - 15/03/2026 10:30"_s,
    u"</fn>"_s, u"</fn>"_s, u"</fn>"_s, u"</fn>"_s, u"</fn>"_s,
    u"</corte_parcial>"_s,
};

QStringList withoutCnpj(QStringList header)
{
    header.removeAt(3);
    return header;
}

// Ticket de entrada: a empresa sem o CNPJ; a mensagem vazia são 24 brancos.
const QStringList kEntry = withoutCnpj(kHeader) + QStringList{
    u"</fn>VOLTE SEMPRE! ABERTO DE SEGUNDA A SABADO DAS 7 AS 22H"_s,
    u"</fn>                        "_s,
    u"</linha_simples>"_s,
    u"</fn>Identificador : 00012345"_s,
    u"</fn>Ticket        : %1"_s,
    u"<barra_largura>2</barra_largura>"_s,
    u"<barra_altura>5</barra_altura>"_s,
    u"</ce>"_s,
    u"<code39>00012345</code39>"_s,
    u"</fn>Data Entrada  : 15/03/2026"_s,
    u"</fn>Hora Entrada  : 08:05"_s,
    u"</linha_simples>"_s,
    u"</linha_simples>"_s,
    u"</fn>Placa Veiculo : ABC1D23"_s,
    u"</fn>"_s, u"</fn>"_s, u"</fn>"_s, u"</fn>"_s, u"</fn>"_s,
    u"</corte_parcial>"_s,
};

// Recibo de pagamento: 8,00 pagos com 2,00 de desconto.
const QStringList kPayment = kHeader + QStringList{
    u"</fn>N. Ticket :                                98765"_s,
    u"</fn>Entrada   :     15/03/2026 08:00"_s,
    u"</fn>Pagamento :     15/03/2026 10:27"_s,
    u"</fn>Estadia   :                                02:27"_s,
    u"</fn>Prazo para sair :                          10:42"_s,
    u"</linha_dupla>"_s,
    u"</fn>Tabela    : Diurno"_s,
    u"</fn>Tarifa    : 10,00"_s,
    u"</fn>Desconto  : 2,00"_s,
    u"</fn>CNPJ/CPF  : 123.456.789-09"_s,
    u"</linha_simples>"_s,
    u"</fn>VALOR TOTAL PAGO : 8,00"_s,
} + kCashierFooter;

// Recibo de conta.
const QStringList kAccount = kHeader + QStringList{
    u"</fn>               RECIBO DE PAGAMENTO"_s,
    u"</linha_simples>"_s,
    u"</fn>Nome      : Maria da Silva Pereira              "_s,
    u"</fn>Descricao : Mensalidade março/2026              "_s,
    u"</fn>Vencimento: 10/03/2026 00:00"_s,
    u"</fn>Data Pag. : 15/03/2026 10:30"_s,
    u"</linha_simples>"_s,
    u"</fn>VALOR PAGO : 153,45"_s,
} + kCashierFooter;

// Comprovante de venda ("Lanc." sem cedilha).
const QStringList kSale = {
    u"</zera>"_s,
    u"</fn>              COMPROVANTE DE VENDA"_s,
    u"</fn>"_s,
    u"</fn>              15/03/2026 10:30:00"_s,
    u"</linha_simples>"_s,
    u"</fn>Data Lanc.: 15/03/2026 08:00:00"_s,
    u"</fn>Usuario   : Administrador"_s,
    u"</linha_dupla>"_s,
    u"</fn>Descricao "_s,
    u"</fn>Agua mineral 500ml"_s,
    u"</fn>"_s,
    u"</fn>Valor Unit.: 2,50"_s,
    u"</fn>Quant......: 3,000"_s,
    u"</fn>Valor Total: 7,50"_s,
    u"</fn>"_s,
    u"</fn>Observacao "_s,
    u"</fn>Cliente pediu nota"_s,
    u"</linha_simples>"_s,
    u"</fn>"_s, u"</fn>"_s, u"</fn>"_s, u"</fn>"_s, u"</fn>"_s, u"</fn>"_s,
    u"</linha_simples>"_s,
    u"</corte_parcial>"_s,
};
// Outras saídas ("Lanç." com cedilha).
const QStringList kExpense = {
    u"</zera>"_s,
    u"</fn>                  OUTRAS SAIDAS"_s,
    u"</fn>"_s,
    u"</fn>              15/03/2026 10:30:00"_s,
    u"</linha_simples>"_s,
    u"</fn>Data Lanç.: 15/03/2026 08:00:00"_s,
    u"</fn>Usuario   : Administrador"_s,
    u"</linha_dupla>"_s,
    u"</fn>Descricao "_s,
    u"</fn>Lanche do manobrista"_s,
    u"</fn>"_s,
    u"</fn>Valor : 20,00"_s,
    u"</linha_simples>"_s,
    u"</fn>"_s, u"</fn>"_s, u"</fn>"_s,
    u"</fn>       __________________________________"_s,
    u"</fn>                   Assinatura"_s,
    u"</fn>"_s, u"</fn>"_s, u"</fn>"_s, u"</fn>"_s,
    u"</linha_simples>"_s,
    u"</corte_parcial>"_s,
};
// Resumo do caixa: sangria e fechamento não entram; despesas por hora.
const QStringList kSummary = {
    u"</zera>"_s,
    u"</fn>               RESUMO DO MOVIMENTO"_s,
    u"</fn>"_s,
    u"</linha_simples>"_s,
    u"</fn>Data do Movimento : 15/03/2026 08:00:00"_s,
    u"</fn>Usuario : Administrador"_s,
    u"</fn>"_s,
    u"</fn>Movimento..: 100,00"_s,
    u"</fn>Servicos...: 1"_s,
    u"</fn>Produtos..: 12,50"_s,
    u"</fn>Rotativo..: 8,00"_s,
    u"</fn>Mensalista.: 153,45"_s,
    u"</linha_simples>"_s,
    u"</fn>Total de Recebimentos.: 161,45"_s,
    u"</fn>Total de Pagamentos...: 25,00"_s,
    u"</fn>Total Geral...........: 248,95"_s,
    u"</linha_dupla>"_s,
    u"</fn>                DESPESAS E VALES"_s,
    u"</linha_simples>"_s,
    u"</fn>15/03/26 09:00 Cafe                         5,00"_s,
    u"</fn>15/03/26 09:15 Lanche do manobrista        20,00"_s,
    u"</linha_simples>"_s,
    u"</fn>"_s, u"</fn>"_s, u"</fn>"_s, u"</fn>"_s, u"</fn>"_s, u"</fn>"_s,
    u"</corte_parcial>"_s,
};
// Movimento detalhado, duas linhas por movimento.
const QStringList kDetail = {
    u"</zera>"_s,
    u"</fn>               MOVIMENTO DE CAIXA"_s,
    u"</fn>"_s,
    u"</fn>              15/03/2026 10:30:00"_s,
    u"</linha_simples>"_s,
    u"</fn>Data do Movimento : 15/03/2026 08:00:00"_s,
    u"</fn>Usuario : Administrador"_s,
    u"</linha_dupla>"_s,
    u"</fn>Data                   Tipo                Valor"_s,
    u"</fn>Descricao                       Ticket          "_s,
    u"</linha_dupla>"_s,
    u"</fn>15/03/2026 08:00:00    Abertura           100,00"_s,
    u"</fn>Abertura                                  "_s,
    u"</fn>15/03/2026 09:00:00    Outras Saidas        5,00"_s,
    u"</fn>Cafe                                      "_s,
    u"</fn>15/03/2026 09:15:00    Outras Saidas       20,00"_s,
    u"</fn>Lanche do manobrista                      "_s,
    u"</fn>15/03/2026 09:40:00    Venda Produto       12,50"_s,
    u"</fn>Venda de produto                          "_s,
    u"</fn>15/03/2026 10:00:00    Sangria             30,00"_s,
    u"</fn>Sangria                                   "_s,
    u"</fn>15/03/2026 10:27:40    Pagamento Ticke      8,00"_s,
    u"</fn>Pagamento do ticket 98765       %1"_s,
    u"</fn>15/03/2026 10:29:00    Recebimento Con    153,45"_s,
    u"</fn>Mensalidade                               "_s,
    u"</linha_simples>"_s,
    u"</fn>Saldo : 218,95"_s,
    u"</fn>"_s, u"</fn>"_s, u"</fn>"_s, u"</fn>"_s, u"</fn>"_s,
    u"</linha_simples>"_s,
    u"</corte_parcial>"_s,
};

const docs::SaleVoucher kVenda{u"Agua mineral 500ml"_s, u"Cliente pediu nota"_s, Money::fromCents(250),
                               Quantity::fromInt(3), Money::fromCents(750)};
const docs::ExpenseVoucher kSaida{u"Lanche do manobrista"_s, Money::fromCents(2000)};

// Cada documento do balcão, para as tabelas da moldura.
void addEveryDocument()
{
    QTest::newRow("ticket") << PrintCall([](DocumentPrinter& p, const Ids& i) {
        return p.ImprimirTicket(i.ticketComVeiculo); });
    QTest::newRow("pagamento") << PrintCall([](DocumentPrinter& p, const Ids& i) {
        return p.ImprimirPagamentoCupom(i.ticketPago); });
    QTest::newRow("conta") << PrintCall([](DocumentPrinter& p, const Ids& i) {
        return p.ImprimirReciboConta(i.conta, u"Mensalidade"_s); });
    QTest::newRow("venda") << PrintCall([](DocumentPrinter& p, const Ids&) {
        return p.ImprimeVendaProduto(kVenda); });
    QTest::newRow("outra saida") << PrintCall([](DocumentPrinter& p, const Ids&) {
        return p.ImprimeOutraSaida(kSaida); });
    QTest::newRow("caixa resumido") << PrintCall([](DocumentPrinter& p, const Ids& i) {
        return p.ImprimirCaixaResumido(i.caixa); });
    QTest::newRow("caixa detalhado") << PrintCall([](DocumentPrinter& p, const Ids&) {
        return p.ImprimirCaixaDetalhado({docs::CashMovement{at(8, 0), u"Abertura"_s, Money::fromCents(100),
                                                            {}, std::nullopt, u"Abertura"_s}});
    });
}

QStringList labelTexts(const print::LabelJob& job)
{
    QStringList out;
    for (const print::LabelItem& item : job.items) {
        if (const auto* t = std::get_if<print::LabelText>(&item))
            out << t->text;
        else if (const auto* b = std::get_if<print::LabelBarcode>(&item))
            out << u"[barras] "_s + b->data;
    }
    return out;
}

} // namespace

class TestDocuments : public QObject {
    Q_OBJECT

    CoreFixture f;
    Ids ids;
    CapturingPrintSink sink;
    std::unique_ptr<DocumentPrinter> printer;

    QString iniPath() const { return f.programDir() + u"/Etiqueta.ini"_s; }

    // Compara linha a linha, dizendo qual linha difere.
    static void compareLines(const QStringList& actual, const QStringList& expected)
    {
        for (int i = 0; i < qMin(actual.size(), expected.size()); ++i)
            QVERIFY2(actual[i] == expected[i],
                     qPrintable(u"linha %1\n   obtida: [%2]\n esperada: [%3]"_s.arg(i + 1).arg(actual[i],
                                                                                     expected[i])));
        QCOMPARE(actual.size(), expected.size());
    }

    // O único documento impresso: um cupom.
    QStringList printedReceipt()
    {
        if (sink.documents.size() != 1 || sink.last().kind != Doc::Kind::Receipt)
            return {u"<%1 documentos>"_s.arg(sink.documents.size())};
        return sink.last().markup;
    }

    QString ticketColumn(int id) const { return QString::number(id).leftJustified(10); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(f.create(u"test_documents"_s), qPrintable(f.error()));
        ids = seed(f);
        printer = std::make_unique<DocumentPrinter>(f.ctx(), sink);
    }

    void cleanupTestCase()
    {
        printer.reset();
        f.drop();
    }

    void init()
    {
        f.dialogs().clear();
        sink.clear();
        writeStationIni(f);
    }

    // --- os formatos ---

    void entryTicket()
    {
        QCOMPARE(printer->ImprimirTicket(ids.ticketComVeiculo), PrintOutcome::Printed);
        QStringList expected = kEntry;
        expected[11] = expected[11].arg(ids.ticketComVeiculo);
        compareLines(printedReceipt(), expected);
        QVERIFY(f.dialogs().records.isEmpty());
    }

    void paymentReceipt()
    {
        QCOMPARE(printer->ImprimirPagamentoCupom(ids.ticketPago), PrintOutcome::Printed);
        compareLines(printedReceipt(), kPayment);
    }

    void accountReceipt()
    {
        QCOMPARE(printer->ImprimirReciboConta(ids.conta, u"Mensalidade março/2026"_s), PrintOutcome::Printed);
        compareLines(printedReceipt(), kAccount);
    }

    void saleVoucher()
    {
        QCOMPARE(printer->ImprimeVendaProduto(kVenda), PrintOutcome::Printed);
        compareLines(printedReceipt(), kSale);
    }

    void expenseVoucher()
    {
        QCOMPARE(printer->ImprimeOutraSaida(kSaida), PrintOutcome::Printed);
        compareLines(printedReceipt(), kExpense);
    }

    void cashSummary()
    {
        QCOMPARE(printer->ImprimirCaixaResumido(ids.caixa), PrintOutcome::Printed);
        compareLines(printedReceipt(), kSummary);
    }

    void cashDetail()
    {
        QCOMPARE(printer->ImprimirCaixaDetalhado(docs::readCashMovements(f.db(), ids.caixa)),
                 PrintOutcome::Printed);
        QStringList expected = kDetail;
        for (QString& line : expected)
            if (line.endsWith(u"%1"))
                line = line.arg(ticketColumn(ids.ticketPago));
        compareLines(printedReceipt(), expected);
    }

    // Sem veículo a placa sai vazia; o código de barras leva o identificador
    // sem os brancos, a linha do identificador o leva como está.
    void entryTicketWithoutVehicle()
    {
        QCOMPARE(printer->ImprimirTicket(ids.ticketSemVeiculo), PrintOutcome::Printed);
        const QStringList lines = printedReceipt();
        QCOMPARE(lines.value(10), u"</fn>Identificador :  777"_s);
        QCOMPARE(lines.value(15), u"<code39>777</code39>"_s);
        QCOMPARE(lines.value(16), u"</fn>Data Entrada  : 14/03/2026"_s);
        QCOMPARE(lines.value(17), u"</fn>Hora Entrada  : 23:59"_s);
        QCOMPARE(lines.value(20), u"</fn>Placa Veiculo : "_s);
    }

    // Recibo de pagamento de um ticket que não existe: sai com os campos vazios.
    void paymentReceiptOfMissingTicket()
    {
        QCOMPARE(printer->ImprimirPagamentoCupom(999999), PrintOutcome::Printed);
        const QStringList lines = printedReceipt();
        QCOMPARE(lines.size(), kPayment.size());
        QCOMPARE(lines.value(2), u"</fn>"_s + QString(24, u' '));          // empresa vazia
        QCOMPARE(lines.value(8), u"</fn>N. Ticket : "_s + QString(36, u' '));
        QCOMPARE(lines.value(11), u"</fn>Estadia   : "_s + QString(31, u' ') + u"00:00"_s);
        QCOMPARE(lines.value(15), u"</fn>Tarifa    : 0,00"_s);
        QCOMPARE(lines.value(21), kPayment[21]);                            // caixa e hora
    }

    // --- a moldura ---

    // Estação sem [IMPRESSORA]: cada documento avisa uma vez e nada sai.
    void withoutReceiptPrinter_data()
    {
        QTest::addColumn<PrintCall>("call");
        addEveryDocument();
    }

    void withoutReceiptPrinter()
    {
        QFETCH(PrintCall, call);
        QFile::remove(iniPath());
        QCOMPARE(call(*printer, ids), PrintOutcome::NotConfigured);
        QCOMPARE(f.dialogs().texts(), QStringList{u"Impressora não configurada."_s});
        QCOMPARE(f.dialogs().records.first().call, u"info"_s);
        QVERIFY(sink.documents.isEmpty());
    }

    // Com impressora de etiquetas o ticket sai como etiqueta, mesmo sem
    // impressora de cupom, e sem aviso.
    void entryTicketOnLabelPrinter()
    {
        QFile::remove(iniPath());
        IniFile(iniPath()).write(u"CONFIGURACAO", IniFile::Entries{
            {u"porta"_s, u"TCP:127.0.0.1:9100"_s}, {u"modelo"_s, u"1"_s}, {u"mensagem1"_s, u"OBRIGADO"_s},
            {u"mensagem2"_s, u"VOLTE SEMPRE"_s}});
        writeLabelLayout(iniPath());

        QCOMPARE(printer->ImprimirTicket(ids.ticketComVeiculo), PrintOutcome::Printed);
        QVERIFY(f.dialogs().records.isEmpty());
        QCOMPARE(sink.documents.size(), 1);
        const Doc& doc = sink.last();
        QCOMPARE(doc.kind, Doc::Kind::Label);
        QCOMPARE(doc.port, u"TCP:127.0.0.1:9100"_s);
        QCOMPARE(doc.label.settings.modelo, print::LabelModel::etqPpla);
        QCOMPARE(labelTexts(doc.label), (QStringList{
            u"ESTACIONAMENTO CENTRAL"_s,
            QString(kEndereco + u", 1234-FUNDOS"_s).left(33),     // fora do ZPL II, 33 caracteres
            u"SÃO PAULO"_s, u"(11) 3333-4444"_s, u"OBRIGADO"_s, u"VOLTE SEMPRE"_s,
            u"[barras] 00012345"_s,
            u"Identificador : 00012345"_s, u"Ticket        : "_s + QString::number(ids.ticketComVeiculo),
            u"Data Entrada  : 15/03/2026"_s, u"Hora Entrada  : 08:05"_s, u"Placa Veiculo : ABC1D23"_s}));
        QVERIFY(!doc.bytes.isEmpty());

        sink.clear();
        QCOMPARE(printer->ImprimirTicket(ids.ticketSemVeiculo), PrintOutcome::Printed);
        QCOMPARE(labelTexts(sink.last().label).constLast(), u"Placa Veiculo : "_s);
    }

    // Etiqueta que não pode ser montada: a mensagem vai para a caixa de erro e
    // nenhum byte sai.
    void entryTicketLabelErrors_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("posição vazia") << u"cidade"_s << u"vertical"_s << QString()
            << u"Configuração da etiqueta inválida: seção cidade, chave vertical."
                u" Corrija o desenho da etiqueta em Configurações do Sistema, página \"Etiqueta\"."_s;
        QTest::newRow("altura não inteira") << u"codigobarra"_s << u"alturabarra"_s << u"dez"_s
            << u"Configuração da etiqueta inválida: seção codigobarra, chave alturabarra."
                u" Corrija o desenho da etiqueta em Configurações do Sistema, página \"Etiqueta\"."_s;
        QTest::newRow("sem modelo") << u"CONFIGURACAO"_s << u"modelo"_s << u"0"_s
            << u"Modelo de impressora de etiqueta não definido."_s;
        QTest::newRow("modelo não inteiro") << u"CONFIGURACAO"_s << u"modelo"_s << u"PPLA"_s
            << u"Modelo de impressora de etiqueta não definido."_s;
    }

    void entryTicketLabelErrors()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, message);
        IniFile ini(iniPath());
        ini.write(u"CONFIGURACAO", IniFile::Entries{{u"porta"_s, u"TCP:127.0.0.1:9100"_s}, {u"modelo"_s, u"3"_s}});
        writeLabelLayout(iniPath());
        ini.write(section, key, value);

        QCOMPARE(printer->ImprimirTicket(ids.ticketComVeiculo), PrintOutcome::Failed);
        QVERIFY(sink.documents.isEmpty());
        QCOMPARE(f.dialogs().records.size(), 1);
        QCOMPARE(f.dialogs().records.first().call, u"error"_s);
        QCOMPARE(f.dialogs().lastText(), message);
    }

    // Ticket que não existe: nada impresso, nada mostrado.
    void missingTicketPrintsNothing()
    {
        QCOMPARE(printer->ImprimirTicket(999999), PrintOutcome::NotFound);
        QVERIFY(sink.documents.isEmpty());
        QVERIFY(f.dialogs().records.isEmpty());
    }

    // Caixa sem movimento: o resumo não sai e nada é dito.
    void cashSummaryOfEmptySession()
    {
        QCOMPARE(printer->ImprimirCaixaResumido(999999), PrintOutcome::NotFound);
        QVERIFY(sink.documents.isEmpty());
        QVERIFY(f.dialogs().records.isEmpty());
    }

    // Uma porta que falha: o ticket e o recibo de conta mostram o erro; o
    // recibo de pagamento, os comprovantes e o caixa o engolem.
    void printFailures_data()
    {
        QTest::addColumn<PrintCall>("call");
        addEveryDocument();
    }

    void printFailures()
    {
        QFETCH(PrintCall, call);
        const QString row = QString::fromLatin1(QTest::currentDataTag());
        const bool shown = row == u"ticket" || row == u"conta";
        sink.failures << u"Não foi possível conectar à impressora 127.0.0.1:9100."_s;
        QCOMPARE(call(*printer, ids), PrintOutcome::Failed);
        QVERIFY(sink.documents.isEmpty());
        if (shown) {
            QCOMPARE(f.dialogs().records.size(), 1);
            QCOMPARE(f.dialogs().records.first().call, u"error"_s);
            QCOMPARE(f.dialogs().lastText(), u"Não foi possível conectar à impressora 127.0.0.1:9100."_s);
        } else {
            QVERIFY(f.dialogs().records.isEmpty());
        }
        // A impressora não ficou ligada: o próximo cupom sai.
        QCOMPARE(printer->ImprimeOutraSaida(kSaida), PrintOutcome::Printed);
    }

    // Um modelo que a camada não imprime falha como uma porta que não abre.
    void unsupportedModelIsAFailure()
    {
        IniFile(iniPath()).write(u"IMPRESSORA", u"imp_modelo_cupom", u"12"_s);
        QCOMPARE(printer->ImprimirReciboConta(ids.conta, u"Mensalidade"_s), PrintOutcome::Failed);
        QCOMPARE(f.dialogs().lastText(), u"Modelo de impressora não suportado"_s);
        QVERIFY(sink.documents.isEmpty());
    }

    // Um pedido que chega enquanto outro cupom está saindo desliga a
    // impressora e não imprime nada; o seguinte sai normalmente.
    void busyPrinterPrintsNothing()
    {
        PrintOutcome inner = PrintOutcome::Printed;
        sink.duringPrint = [&] {
            sink.duringPrint = nullptr;
            inner = printer->ImprimirPagamentoCupom(ids.ticketPago);
        };
        QCOMPARE(printer->ImprimeOutraSaida(kSaida), PrintOutcome::Printed);
        QCOMPARE(inner, PrintOutcome::Busy);
        QCOMPARE(sink.documents.size(), 1);
        QVERIFY(f.dialogs().records.isEmpty());
        QVERIFY(!PosPrinterState::of(f.dados()).ativa);
        QCOMPARE(printer->ImprimirPagamentoCupom(ids.ticketPago), PrintOutcome::Printed);
        QCOMPARE(sink.documents.size(), 2);
    }

    // ImpressoraCupom lê [IMPRESSORA] de novo a cada cupom.
    void receiptPrinterSettings_data()
    {
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<QString>("avanco");
        QTest::addColumn<int>("expectedModelo");
        QTest::addColumn<int>("expectedLinhas");
        QTest::newRow("números") << u"8"_s << u"5"_s << 8 << 5;
        QTest::newRow("avanço não inteiro") << u"1"_s << u"x"_s << 1 << 2;
        QTest::newRow("modelo não inteiro") << u"Epson"_s << u"4"_s << 0 << 4;
        QTest::newRow("avanço vazio fica o anterior") << u"1"_s << QString() << 1 << 7;
    }

    void receiptPrinterSettings()
    {
        QFETCH(QString, modelo);
        QFETCH(QString, avanco);
        QFETCH(int, expectedModelo);
        QFETCH(int, expectedLinhas);
        IniFile ini(iniPath());
        ini.write(u"IMPRESSORA", u"avanco_cupom", u"7"_s);
        QVERIFY(f.dados().ImpressoraCupom());                  // anterior: 7 linhas
        ini.write(u"IMPRESSORA", IniFile::Entries{{u"imp_cupom"_s, u"/dev/usb/lp0"_s},
                                                 {u"imp_modelo_cupom"_s, modelo}, {u"avanco_cupom"_s, avanco}});

        QCOMPARE(printer->ImprimeOutraSaida(kSaida), PrintOutcome::Printed);
        const print::ReceiptPrinterSettings& s = sink.last().receipt;
        QCOMPARE(s.porta, u"/dev/usb/lp0"_s);
        QCOMPARE(s.modelo, expectedModelo);
        QCOMPARE(s.linhasEntre, expectedLinhas);
        QVERIFY(s.cortaPapel);
    }

    void impressoraCupomAnswersWhetherConfigured()
    {
        QVERIFY(f.dados().ImpressoraCupom());
        IniFile(iniPath()).write(u"IMPRESSORA", u"imp_cupom", QString());
        QVERIFY(!f.dados().ImpressoraCupom());
        QFile::remove(iniPath());
        QVERIFY(!f.dados().ImpressoraCupom());
    }
};

QTEST_MAIN(TestDocuments)
#include "test_documents.moc"
