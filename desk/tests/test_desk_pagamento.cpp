// Guichê, pagamento de tickets: a pesquisa, a tarifa, os convênios, a
// gravação numa transação guardada (ticket, caixa e sessão) e o comprovante.

#include "core/tests/CoreFixture.h"
#include "core/tests/PrintFixture.h"
#include "desk/PagamentoPage.h"
#include "platform/widgets/NumberEdit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

QDateTime at(int h, int m, int s = 0)
{
    return QDateTime(QDate(2026, 3, 16), QTime(h, m, s), Qt::UTC);   // uma segunda-feira
}

const QString kNaoEncontrado = u"Ticket não encontrado! Tecle <ENTER>."_s;

} // namespace

class TestDeskPagamento : public QObject {
    Q_OBJECT

    CoreFixture f;
    int admin = 0;
    int tipoCarro = 0;      // com a tarifa "Padrão"
    int tipoMoto = 0;       // sem tarifa
    int tarifa = 0;
    int sessao = 0;

    template <class T>
    static T* child(QWidget& w, const char* name)
    {
        T* c = w.findChild<T*>(QString::fromLatin1(name));
        if (!c)
            qFatal("controle %s não existe", name);
        return c;
    }

    std::unique_ptr<PagamentoPage> page()
    {
        auto p = std::make_unique<PagamentoPage>(f.ctx());
        p->show();
        return p;
    }

    int ticket(const QString& ident, const QDateTime& entrada, int tipo = 0)
    {
        return int(f.db().insertReturning(
            u"INSERT INTO TICKETS (ID, ESTADO, IDENTIFICADOR, ENTRADA_DATA_HORA, TIPO_VEICULO_ID)"
            u" VALUES (0, 0, :I, :E, :T) RETURNING ID"_s,
            {{u"I"_s, ident}, {u"E"_s, entrada}, {u"T"_s, tipo ? tipo : tipoCarro}}));
    }

    // Pesquisa por "Identificador" (1) ou "Nº Ticket" (0).
    static void pesquisa(PagamentoPage& p, const QString& texto, int tipo = 1)
    {
        child<QComboBox>(p, "cmbbxTipoPesquisa")->setCurrentIndex(tipo);
        child<QLineEdit>(p, "edtNumeroPagamento")->setText(texto);
        child<QPushButton>(p, "btbtnPesquisaPag")->click();
    }

    static void convenio(PagamentoPage& p, const QString& descricao)
    {
        auto* box = child<QComboBox>(p, "cmbbxConvenio");
        const int i = box->findText(descricao);
        QVERIFY2(i >= 0, qPrintable(descricao));
        box->setCurrentIndex(i);
        p.cmbbxConvenioChange();
    }

    static Money value(PagamentoPage& p, const char* name) { return child<NumberEdit>(p, name)->value(); }

    int count(const QString& sql, const db::Binds& binds = {})
    {
        return (*f.db().selectOne(sql, binds))[0].toInt();
    }

    db::Row ticketRow(int id)
    {
        return *f.db().selectOne(u"SELECT * FROM TICKETS WHERE ID = :ID"_s, {{u"ID"_s, id}});
    }

    void insertConvenio(const QString& descricao, int tipo, double valor, int exige = 0)
    {
        f.db().insertReturning(u"INSERT INTO CONVENIO (ID, DESCRICAO, TIPO, VALOR, EXIGIR_JUSTIFICATIVA)"
                               u" VALUES (0, :D, :T, :V, :E) RETURNING ID"_s,
                               {{u"D"_s, descricao}, {u"T"_s, tipo}, {u"V"_s, valor}, {u"E"_s, exige}});
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(f.create(u"test_desk_pagamento"_s), qPrintable(f.error()));
        f.loginAdmin();
        admin = f.dados().pCodUsuario.toInt();
        printfixture::writeStationIni(f);
        db::Db& db = f.db();
        tipoCarro = int(db.insertReturning(
            u"INSERT INTO TIPOS_VEICULO (ID_TIPO, DESCRICAO) VALUES (0, 'Carro') RETURNING ID_TIPO"_s));
        tipoMoto = int(db.insertReturning(
            u"INSERT INTO TIPOS_VEICULO (ID_TIPO, DESCRICAO) VALUES (0, 'Moto') RETURNING ID_TIPO"_s));
        // O dia todo, todos os dias, 15 min de tolerância: 10,00 a primeira hora, +2,00 a segunda.
        tarifa = int(db.insertReturning(
            u"INSERT INTO TABELA_PRECO (ID, DESCRICAO, ATIVO, VALOR_MAXIMO, TOLERANCIA, INICIO, FIM,"
            u" SEG, TER, QUA, QUI, SEX, SAB, DOM, BASEAR_EM)"
            u" VALUES (0, 'Padrão', 1, 0, 15, 0, 1440, 1, 1, 1, 1, 1, 1, 1, 0) RETURNING ID"_s));
        db.exec(u"INSERT INTO TABELA_PRECO_ITENS (ID, TABELA_PRECO_ID, DE, ATE, VALOR)"
                u" VALUES (0, :T, '00:00', '01:00', 10)"_s, {{u"T"_s, tarifa}});
        db.exec(u"INSERT INTO TABELA_PRECO_ITENS (ID, TABELA_PRECO_ID, DE, ATE, VALOR)"
                u" VALUES (0, :T, '01:00', '02:00', 2)"_s, {{u"T"_s, tarifa}});
        db.exec(u"INSERT INTO TABELA_PRECO_VEICULO (TABELA_PRECO_ID, TIPO_VEICULO_ID) VALUES (:T, :V)"_s,
                {{u"T"_s, tarifa}, {u"V"_s, tipoCarro}});
        db.exec(u"UPDATE CONFIGURACAO SET TEMPO_MAXIMO_SAIDA_TICKET = 15"_s);
        insertConvenio(u"Fixo 5"_s, 0, 5);
        insertConvenio(u"Perc 25"_s, 1, 25);
        insertConvenio(u"Perc 12,55"_s, 1, 12.55);
        insertConvenio(u"Desc 2"_s, 2, 2);
        insertConvenio(u"Desc 15"_s, 2, 15);
        insertConvenio(u"Perc 150"_s, 1, 150);
        insertConvenio(u"Min 30"_s, 3, 30);
        insertConvenio(u"Farmacia"_s, 2, 1, 1);
    }

    void cleanupTestCase() { f.drop(); }

    void init()
    {
        f.db().exec(u"DELETE FROM CAIXA"_s);
        f.db().exec(u"DELETE FROM INICIA_CAIXA"_s);
        f.db().exec(u"DELETE FROM TICKETS"_s);
        f.loginAdmin();
        sessao = int(f.db().insertReturning(
            u"INSERT INTO INICIA_CAIXA (ID_INICIA, DATA_INICIOU, SALDO_ABERTURA, FECHADO, USUARIO_ID)"
            u" VALUES (0, :D, 0, 'N', :U) RETURNING ID_INICIA"_s,
            {{u"D"_s, at(8, 0)}, {u"U"_s, admin}}));
        f.dados().CarregaCaixaAberto();
        f.dialogs().clear();
        f.printSink().clear();
        f.clock().set(at(10, 30));
    }

    void payment_data()
    {
        QTest::addColumn<QString>("agreement");     // vazio: nenhum
        QTest::addColumn<QDateTime>("entrada");
        QTest::addColumn<bool>("semTarifa");
        QTest::addColumn<QString>("justificativa");
        QTest::addColumn<qint64>("desconto");       // centavos
        QTest::addColumn<qint64>("valor");

        const QDateTime meiaHora = at(10, 0);       // tarifa 10,00
        const QDateTime horaDez = at(9, 20);        // tarifa 12,00
        QTest::newRow("sem convênio") << QString() << meiaHora << false << QString() << 0LL << 1000LL;
        QTest::newRow("valor fixo") << u"Fixo 5"_s << meiaHora << false << QString() << 0LL << 500LL;
        QTest::newRow("percentual") << u"Perc 25"_s << meiaHora << false << QString() << 250LL << 750LL;
        QTest::newRow("percentual arredondado uma vez")
            << u"Perc 12,55"_s << meiaHora << false << QString() << 126LL << 874LL;
        QTest::newRow("desconto") << u"Desc 2"_s << meiaHora << false << QString() << 200LL << 800LL;
        QTest::newRow("minutos: tarifa de 40 min em vez de 70")
            << u"Min 30"_s << horaDez << false << QString() << 0LL << 1000LL;
        QTest::newRow("justificativa exigida")
            << u"Farmacia"_s << meiaHora << false << u"Cliente da farmácia"_s << 100LL << 900LL;
        QTest::newRow("sem tarifa: zero e tarifa nula")
            << QString() << meiaHora << true << QString() << 0LL << 0LL;
    }

    // Um ticket aberto pago: os valores da página, a linha do ticket e a do
    // caixa com os mesmos centavos, a pergunta do comprovante e a página limpa.
    void payment()
    {
        QFETCH(QString, agreement);
        QFETCH(QDateTime, entrada);
        QFETCH(bool, semTarifa);
        QFETCH(QString, justificativa);
        QFETCH(qint64, desconto);
        QFETCH(qint64, valor);

        const int id = ticket(u"4711"_s, entrada, semTarifa ? tipoMoto : tipoCarro);
        auto p = page();
        pesquisa(*p, u"4711"_s);
        QCOMPARE(p->ticketId(), std::optional<int>(id));
        QCOMPARE(child<QLineEdit>(*p, "edtStatusPagamento")->text(), u"Aberto"_s);
        QCOMPARE(child<QLineEdit>(*p, "edtDataPagamento")->text(), u"16/03/2026 10:30:00"_s);
        QCOMPARE(child<QLineEdit>(*p, "edtLimiteSaida")->text(), u"Prazo para sair 10:45"_s);
        const QString tabela = semTarifa ? QString() : QString::number(tarifa) + u"-Padrão"_s;
        QCOMPARE(child<QLineEdit>(*p, "edtTabelaUtilizada")->text(), tabela);
        QVERIFY(child<QPushButton>(*p, "btbtnGravaPagamento")->isEnabled());
        if (!agreement.isEmpty())
            convenio(*p, agreement);
        QCOMPARE(value(*p, "crrncedtDesconto"), Money::fromCents(desconto));
        QCOMPARE(value(*p, "crrncedtValorPagar"), Money::fromCents(valor));
        QCOMPARE(value(*p, "crrnedtDinheiro"), Money::fromCents(valor));
        QCOMPARE(value(*p, "crrncedtTroco"), Money());

        if (!justificativa.isEmpty()) {
            child<QPushButton>(*p, "btbtnGravaPagamento")->click();
            QCOMPARE(f.dialogs().texts(), QStringList{PagamentoPage::informeJustificativaText()});
            QCOMPARE(count(u"SELECT COUNT(*) FROM CAIXA"_s), 0);
            f.dialogs().clear();
            child<QLineEdit>(*p, "edtMotivoDesconto")->setText(justificativa);
        }
        child<QLineEdit>(*p, "edtCNPJCliente")->setText(u"123.456.789-09"_s);
        f.dialogs().confirmAnswers = {false};
        child<QPushButton>(*p, "btbtnGravaPagamento")->click();

        QCOMPARE(f.dialogs().records.size(), 1);
        QCOMPARE(f.dialogs().records[0].text, u"Deseja imprimir o comprovante?"_s);
        QCOMPARE(f.dialogs().records[0].caption, u"Tavolim"_s);
        QVERIFY(!f.dialogs().records[0].defaultYes);
        QCOMPARE(f.printSink().documents.size(), 0);

        const db::Row t = ticketRow(id);
        QCOMPARE(t.toInt(u"ESTADO"), 1);
        QCOMPARE(t.text(u"HORA_SAIR"), u"10:45"_s);
        QCOMPARE(toNaive(t.value(u"PAGTO_DATA_HORA").toDateTime()), at(10, 30));
        QCOMPARE(t.toInt(u"PAGTO_USUARIO_ID"), admin);
        QCOMPARE(Money::fromDb(t.value(u"PAGTO_VALOR"), 2), Money::fromCents(valor));
        QCOMPARE(Money::fromDb(t.value(u"DESCONTO"), 2), Money::fromCents(desconto));
        QCOMPARE(Money::fromDb(t.value(u"VALOR_DINHEIRO"), 2), Money::fromCents(valor));
        QCOMPARE(t.isNull(u"PAGTO_TARIFA_USADA"), semTarifa);
        if (!semTarifa)
            QCOMPARE(t.toInt(u"PAGTO_TARIFA_USADA"), tarifa);
        QCOMPARE(t.toInt(u"TIPO_PAGAMENTO"), 0);
        QCOMPARE(t.text(u"OBS"), justificativa);
        QCOMPARE(t.text(u"CPF_CNPJ_CLIENTE"), u"123.456.789-09"_s);

        const db::Rows caixa = f.db().select(u"SELECT * FROM CAIXA"_s);
        QCOMPARE(int(caixa.size()), 1);
        const db::Row& c = caixa.front();
        QCOMPARE(c.toInt(u"ID_INICIA"), sessao);
        QCOMPARE(toNaive(c.value(u"DATA").toDateTime()), at(10, 30));
        QCOMPARE(c.text(u"DESCRICAO"), justificativa);
        QCOMPARE(Money::fromDb(c.value(u"CREDITO"), 2), Money::fromCents(valor));
        QVERIFY(c.isNull(u"DEBITO"));
        QVERIFY(c.isNull(u"CONTA_RECEBER_ID"));
        QCOMPARE(c.toInt(u"TICKET_ID"), id);
        QCOMPARE(c.toInt(u"ORIGEM"), 4);
        QCOMPARE(c.toInt(u"USUARIO_ID"), admin);

        QCOMPARE(p->ticketId(), std::nullopt);
        QCOMPARE(child<QLineEdit>(*p, "edtNumeroPagamento")->text(), QString());
        QCOMPARE(child<QLineEdit>(*p, "edtStatusPagamento")->text(), QString());
    }

    // Os convênios partem sempre da tarifa bruta; "Nenhum" volta a ela com o
    // desconto vazio. Troco e forma de pagamento seguem o valor.
    void agreementsAndChange()
    {
        ticket(u"88"_s, at(10, 0));
        auto p = page();
        pesquisa(*p, u"88"_s);
        convenio(*p, u"Fixo 5"_s);
        QCOMPARE(value(*p, "crrncedtValorPagar"), Money::fromCents(500));
        QCOMPARE(child<QLabel>(*p, "lblDesconto1")->text(), u"Valor Fixo"_s);
        QVERIFY(!child<QLabel>(*p, "lblDesconto1")->isHidden());
        convenio(*p, u"Desc 2"_s);
        QCOMPARE(value(*p, "crrncedtValorPagar"), Money::fromCents(800));
        convenio(*p, u"Nenhum"_s);
        QCOMPARE(value(*p, "crrncedtValorPagar"), Money::fromCents(1000));
        QCOMPARE(child<NumberEdit>(*p, "crrncedtDesconto")->text(), QString());
        QVERIFY(!child<QLineEdit>(*p, "edtMotivoDesconto")->isEnabled());

        auto* dinheiro = child<NumberEdit>(*p, "crrnedtDinheiro");
        dinheiro->setFocus();
        dinheiro->selectAll();
        QTest::keyClicks(dinheiro, u"20,00"_s);
        QCOMPARE(dinheiro->value(), Money::fromCents(2000));
        QCOMPARE(value(*p, "crrncedtTroco"), Money::fromCents(1000));
        child<QComboBox>(*p, "cmbbxFormaPagamento")->setCurrentIndex(1);   // "Cheque"
        QCOMPARE(dinheiro->value(), Money());
        QCOMPARE(value(*p, "crrncedtTroco"), Money());
    }

    void discountAboveFeePaysZero_data()
    {
        QTest::addColumn<QString>("agreement");
        QTest::newRow("desconto de 15,00 sobre 10,00") << u"Desc 15"_s;
        QTest::newRow("percentual de 150") << u"Perc 150"_s;
    }

    // Um desconto maior que a tarifa: o cliente paga 0,00 e o desconto guardado
    // (ticket, cupom) é a tarifa, nunca mais do que foi cobrado.
    void discountAboveFeePaysZero()
    {
        QFETCH(QString, agreement);
        const int id = ticket(u"99"_s, at(10, 0));
        auto p = page();
        pesquisa(*p, u"99"_s);
        convenio(*p, agreement);
        QCOMPARE(f.dialogs().texts(), QStringList());
        QCOMPARE(child<QComboBox>(*p, "cmbbxConvenio")->currentText(), agreement);
        QCOMPARE(value(*p, "crrncedtValorPagar"), Money());
        QCOMPARE(value(*p, "crrncedtDesconto"), Money::fromCents(1000));
        QCOMPARE(value(*p, "crrnedtDinheiro"), Money());

        f.dialogs().confirmAnswers = {true};
        child<QPushButton>(*p, "btbtnGravaPagamento")->click();
        const db::Row t = ticketRow(id);
        QCOMPARE(t.toInt(u"ESTADO"), 1);
        QCOMPARE(Money::fromDb(t.value(u"PAGTO_VALOR"), 2), Money());
        QCOMPARE(Money::fromDb(t.value(u"DESCONTO"), 2), Money::fromCents(1000));
        QCOMPARE(count(u"SELECT COUNT(*) FROM CAIXA WHERE TICKET_ID = :T AND CREDITO = 0"_s, {{u"T"_s, id}}), 1);
        const QString text = f.printSink().last().markup.join(u'\n');
        QVERIFY2(text.contains(u"Tarifa    : 10,00"_s), qPrintable(text));
        QVERIFY(text.contains(u"Desconto  : 10,00"_s));
        QVERIFY(text.contains(u"VALOR TOTAL PAGO : 0,00"_s));
    }

    // Um convênio "Minutos" escolhido bem depois da pesquisa é cobrado no
    // momento da pesquisa, o mesmo que fica gravado como hora do pagamento.
    void agreementPricedAtSearchMoment()
    {
        const int id = ticket(u"909"_s, at(9, 0));
        f.clock().set(at(10, 0));
        auto p = page();
        pesquisa(*p, u"909"_s);
        QCOMPARE(value(*p, "crrncedtValorPagar"), Money::fromCents(1200));   // 1 h
        f.clock().set(at(11, 0));
        convenio(*p, u"Min 30"_s);
        QCOMPARE(value(*p, "crrncedtValorPagar"), Money::fromCents(1000));   // 30 min, não 1 h 30
        f.dialogs().confirmAnswers = {false};
        child<QPushButton>(*p, "btbtnGravaPagamento")->click();
        const db::Row t = ticketRow(id);
        QCOMPARE(toNaive(t.value(u"PAGTO_DATA_HORA").toDateTime()), at(10, 0));
        QCOMPARE(Money::fromDb(t.value(u"PAGTO_VALOR"), 2), Money::fromCents(1000));
    }

    void notPayableState_data()
    {
        QTest::addColumn<int>("estado");
        QTest::newRow("estado 2") << 2;
        QTest::newRow("estado 5") << 5;
        QTest::newRow("estado negativo") << -1;
    }

    // Um ticket nem aberto nem pago (dados importados ou antigos) não herda os
    // valores do ticket anterior e não pode ser gravado.
    void notPayableState()
    {
        QFETCH(int, estado);
        ticket(u"100"_s, at(10, 0));
        const int outro = ticket(u"200"_s, at(9, 0));
        f.db().exec(u"UPDATE TICKETS SET ESTADO = :E WHERE ID = :ID"_s, {{u"E"_s, estado}, {u"ID"_s, outro}});
        const db::Row antes = ticketRow(outro);
        auto p = page();
        pesquisa(*p, u"100"_s);
        QCOMPARE(value(*p, "crrncedtValorPagar"), Money::fromCents(1000));
        pesquisa(*p, u"200"_s);
        QCOMPARE(f.dialogs().texts(), QStringList());
        QCOMPARE(child<QLineEdit>(*p, "edtStatusPagamento")->text(), PagamentoPage::naoPagavelText());
        QCOMPARE(p->ticketId(), std::nullopt);
        QVERIFY(!child<QPushButton>(*p, "btbtnGravaPagamento")->isEnabled());
        QVERIFY(!child<QComboBox>(*p, "cmbbxConvenio")->isEnabled());
        QCOMPARE(child<NumberEdit>(*p, "crrncedtValorPagar")->text(), QString());
        QCOMPARE(child<QLineEdit>(*p, "edtDataPagamento")->text(), QString());
        p->btbtnGravaPagamentoClick();
        QCOMPARE(count(u"SELECT COUNT(*) FROM CAIXA"_s), 0);
        QCOMPARE(ticketRow(outro).values(), antes.values());
    }

    void lostRace_data()
    {
        QTest::addColumn<QString>("outra");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("pago por outra estação")
            << u"UPDATE TICKETS SET ESTADO = 1, PAGTO_VALOR = 10, PAGTO_DATA_HORA = CURRENT_TIMESTAMP"_s
            << u"Ticket já pago em outra estação! Tecle <ENTER>."_s;
        QTest::newRow("saiu pelo portão") << u"UPDATE TICKETS SET ESTADO = 3, SAIDA_CONFIRMADO = 1"_s
                                          << u"A saída deste ticket já foi registrada! Tecle <ENTER>."_s;
        QTest::newRow("cancelado") << u"UPDATE TICKETS SET CANCELADO = 1"_s
                                   << u"Ticket cancelado em outra estação! Tecle <ENTER>."_s;
    }

    // O ticket mudou depois da pesquisa: nada é gravado, a mensagem diz o que
    // houve e a página limpa.
    void lostRace()
    {
        QFETCH(QString, outra);
        QFETCH(QString, mensagem);
        const int id = ticket(u"123"_s, at(10, 0));
        auto p = page();
        pesquisa(*p, u"123"_s);
        QCOMPARE(p->ticketId(), std::optional<int>(id));
        auto other = f.secondStation();
        other->Conexao().exec(outra + u" WHERE ID = :ID"_s, {{u"ID"_s, id}});
        const db::Row antes = ticketRow(id);

        child<QPushButton>(*p, "btbtnGravaPagamento")->click();
        QCOMPARE(f.dialogs().texts(), QStringList{mensagem});
        QCOMPARE(count(u"SELECT COUNT(*) FROM CAIXA"_s), 0);
        QCOMPARE(ticketRow(id).values(), antes.values());
        QCOMPARE(p->ticketId(), std::nullopt);
        QCOMPARE(child<QLineEdit>(*p, "edtNumeroPagamento")->text(), QString());
        QCOMPARE(value(*p, "crrncedtValorPagar"), Money());
    }

    // A sessão fechada por outra estação não recebe o pagamento.
    void closedSessionWritesNothing()
    {
        const int id = ticket(u"321"_s, at(10, 0));
        auto p = page();
        pesquisa(*p, u"321"_s);
        auto other = f.secondStation();
        other->Conexao().exec(u"UPDATE INICIA_CAIXA SET FECHADO = 'S' WHERE ID_INICIA = :I"_s, {{u"I"_s, sessao}});

        child<QPushButton>(*p, "btbtnGravaPagamento")->click();
        QCOMPARE(f.dialogs().texts(), QStringList{u"O caixa foi fechado em outra estação! Tecle <ENTER>."_s});
        QCOMPARE(count(u"SELECT COUNT(*) FROM CAIXA"_s), 0);
        const db::Row t = ticketRow(id);
        QCOMPARE(t.toInt(u"ESTADO"), 0);
        QCOMPARE(Money::fromDb(t.value(u"PAGTO_VALOR"), 2), Money());
        QVERIFY(t.isNull(u"PAGTO_DATA_HORA"));
        QCOMPARE(p->ticketId(), std::optional<int>(id));
        QVERIFY(!child<QPushButton>(*p, "btbtnGravaPagamento")->isEnabled());
    }

    // Uma pesquisa vazia ou sem resultado desarma o ticket anterior.
    void failedSearchDisarms_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("mensagens");
        QTest::newRow("não achou") << u"555"_s << QStringList{kNaoEncontrado};
        QTest::newRow("vazia") << u"  "_s << QStringList();
        QTest::newRow("Nº Ticket não numérico") << u"12a"_s << QStringList{kNaoEncontrado};
    }

    void failedSearchDisarms()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, mensagens);
        ticket(u"777"_s, at(10, 0));
        auto p = page();
        pesquisa(*p, u"777"_s);
        QVERIFY(p->ticketId());
        pesquisa(*p, texto, texto == u"12a"_s ? 0 : 1);
        QCOMPARE(f.dialogs().texts(), mensagens);
        QCOMPARE(p->ticketId(), std::nullopt);
        QVERIFY(!child<QPushButton>(*p, "btbtnGravaPagamento")->isEnabled());
        QCOMPARE(child<NumberEdit>(*p, "crrncedtValorPagar")->text(), QString());
        child<QPushButton>(*p, "btbtnGravaPagamento")->click();
        QCOMPARE(count(u"SELECT COUNT(*) FROM CAIXA"_s), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM TICKETS WHERE ESTADO = 1"_s), 0);
    }

    // Pago no prazo: só mostra. Vencido: "Calcular" cobra o mesmo ticket (pela
    // chave, não por um gêmeo novo do identificador) desde o último pagamento,
    // e o valor pago se acumula.
    void paidTicketAndRecharge()
    {
        const int id = ticket(u"606"_s, at(9, 0));
        f.db().exec(u"UPDATE TICKETS SET ESTADO = 1, PAGTO_DATA_HORA = :P, PAGTO_VALOR = 12, DESCONTO = 0,"
                    u" VALOR_DINHEIRO = 20, TIPO_PAGAMENTO = 0, HORA_SAIR = '10:15', PAGTO_TARIFA_USADA = :T"
                    u" WHERE ID = :ID"_s,
                    {{u"P"_s, at(10, 0)}, {u"T"_s, tarifa}, {u"ID"_s, id}});
        auto p = page();
        f.clock().set(at(10, 10));
        pesquisa(*p, u"606"_s);
        QCOMPARE(child<QLineEdit>(*p, "edtStatusPagamento")->text(), u"Pago"_s);
        QCOMPARE(value(*p, "crrncedtValorPagar"), Money::fromCents(1200));
        QCOMPARE(value(*p, "crrncedtTroco"), Money::fromCents(800));
        QCOMPARE(child<QLineEdit>(*p, "edtTabelaUtilizada")->text(), u"Padrão"_s);
        QCOMPARE(child<QLineEdit>(*p, "edtLimiteSaida")->text(), u"Prazo para sair 10:15"_s);
        QCOMPARE(child<QLineEdit>(*p, "edtTempoPermanencia")->text(), u"1 hora(s) "_s);
        QVERIFY(!child<QPushButton>(*p, "btbtnGravaPagamento")->isEnabled());
        QVERIFY(child<QPushButton>(*p, "btbtnRecalcular")->isHidden());

        f.clock().set(at(10, 40));
        pesquisa(*p, u"606"_s);
        QVERIFY(!child<QPushButton>(*p, "btbtnRecalcular")->isHidden());
        QCOMPARE(child<QLineEdit>(*p, "edtLimiteSaida")->palette().color(QPalette::Base), QColor(Qt::red));

        const int gemeo = ticket(u"606"_s, at(10, 35));   // identificador reaproveitado
        child<QPushButton>(*p, "btbtnRecalcular")->click();
        QCOMPARE(p->ticketId(), std::optional<int>(id));
        QCOMPARE(child<QLineEdit>(*p, "edtStatusPagamento")->text(), u"Aberto"_s);
        QCOMPARE(child<QLineEdit>(*p, "edtDataEntradaPagamento")->text(), u"16/03/2026 10:00:00"_s);
        QCOMPARE(child<QLineEdit>(*p, "edtTempoPermanencia")->text(), u"40 minutos(s) "_s);
        QCOMPARE(value(*p, "crrncedtValorPagar"), Money::fromCents(1000));
        QVERIFY(child<QPushButton>(*p, "btbtnRecalcular")->isHidden());

        f.dialogs().confirmAnswers = {false};
        child<QPushButton>(*p, "btbtnGravaPagamento")->click();
        const db::Row t = ticketRow(id);
        QCOMPARE(Money::fromDb(t.value(u"PAGTO_VALOR"), 2), Money::fromCents(2200));
        QCOMPARE(toNaive(t.value(u"PAGTO_DATA_HORA").toDateTime()), at(10, 40));
        QCOMPARE(t.text(u"HORA_SAIR"), u"10:55"_s);
        QCOMPARE(ticketRow(gemeo).toInt(u"ESTADO"), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM CAIXA WHERE TICKET_ID = :T AND CREDITO = 10"_s, {{u"T"_s, id}}), 1);
    }

    void searchKinds_data()
    {
        QTest::addColumn<int>("tipo");              // 0 "Nº Ticket", 1 "Identificador"
        QTest::addColumn<QString>("texto");         // "#": a chave do ticket procurado
        QTest::addColumn<QString>("mostrado");      // "#": a chave
        QTest::newRow("Nº Ticket curto: a chave") << 0 << u"#"_s << u"#"_s;
        QTest::newRow("Nº Ticket de 10 caracteres: o identificador") << 0 << u"1000000001"_s << u"#"_s;
        QTest::newRow("Identificador") << 1 << u"1000000001"_s << u"1000000001"_s;
    }

    // Como a pesquisa escolhe a coluna; identificador repetido: o ticket mais novo.
    void searchKinds()
    {
        QFETCH(int, tipo);
        QFETCH(QString, texto);
        QFETCH(QString, mostrado);
        ticket(u"1000000001"_s, at(9, 0));
        const int id = ticket(u"1000000001"_s, at(10, 0));
        const QString chave = QString::number(id);
        auto p = page();
        pesquisa(*p, texto == u"#"_s ? chave : texto, tipo);
        QCOMPARE(f.dialogs().texts(), QStringList());
        QCOMPARE(p->ticketId(), std::optional<int>(id));
        QCOMPARE(child<QLineEdit>(*p, "edtNumeroPagamento")->text(), mostrado == u"#"_s ? chave : mostrado);
        QCOMPARE(value(*p, "crrncedtValorPagar"), Money::fromCents(1000));
    }

    // Zeros à esquerda saem quando a caixa perde o foco.
    void leadingZerosRemoved()
    {
        auto p = page();
        auto* numero = child<QLineEdit>(*p, "edtNumeroPagamento");
        numero->setText(u"000420"_s);
        p->edtNumeroPagamentoExit();
        QCOMPARE(numero->text(), u"420"_s);
    }

    // Sem caixa aberto a tarifa aparece, mas "Gravar" fica desabilitado.
    void noOpenSession()
    {
        f.db().exec(u"UPDATE INICIA_CAIXA SET FECHADO = 'S'"_s);
        f.dados().CarregaCaixaAberto();
        ticket(u"50"_s, at(10, 0));
        auto p = page();
        pesquisa(*p, u"50"_s);
        QCOMPARE(f.dialogs().texts(), QStringList());
        QCOMPARE(value(*p, "crrncedtValorPagar"), Money::fromCents(1000));
        QVERIFY(!child<QPushButton>(*p, "btbtnGravaPagamento")->isEnabled());
    }

    // "Sim" imprime o comprovante do ticket pago com os centavos gravados.
    void receiptPrinted()
    {
        ticket(u"4242"_s, at(10, 0));
        auto p = page();
        pesquisa(*p, u"4242"_s);
        convenio(*p, u"Perc 12,55"_s);
        f.dialogs().confirmAnswers = {true};
        child<QPushButton>(*p, "btbtnGravaPagamento")->click();
        QCOMPARE(f.printSink().documents.size(), 1);
        const QString text = f.printSink().last().markup.join(u'\n');
        QVERIFY2(text.contains(u"Tarifa    : 10,00"_s), qPrintable(text));
        QVERIFY(text.contains(u"Desconto  : 1,26"_s));
        QVERIFY(text.contains(u"VALOR TOTAL PAGO : 8,74"_s));
        QVERIFY(text.contains(u"Tabela    : Padrão"_s));
        QVERIFY(text.contains(u"10:45"_s));
    }
};

QTEST_MAIN(TestDeskPagamento)
#include "test_desk_pagamento.moc"
