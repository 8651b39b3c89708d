// Guichê, página do caixa: a sessão carregada, os lançamentos com as
// travas contra outra estação e a impressão do movimento.

#include "core/tests/CoreFixture.h"
#include "core/tests/PrintFixture.h"
#include "desk/CaixaPage.h"
#include "desk/untControleEntradas.h"
#include "platform/widgets/NumberEdit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

class TestDeskCash : public QObject {
    Q_OBJECT

    CoreFixture f;
    int admin = 0;
    int outroUsuario = 0;

    std::unique_ptr<TfrmControleEntradas> openCaixa()
    {
        auto w = std::make_unique<TfrmControleEntradas>(f.ctx(), 3600000);
        w->show();
        w->findChild<QToolButton*>(u"dxTileBar1dxTileBarItem4"_s)->click();
        return w;
    }

    template <class T>
    static T* child(QWidget& w, const char* name)
    {
        T* c = w.findChild<T*>(QString::fromLatin1(name));
        if (!c)
            qFatal("controle %s não existe", name);
        return c;
    }

    static QStringList kinds(CaixaPage& p)
    {
        auto* box = child<QComboBox>(p, "cmbbxTipoLancCaixa");
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }

    // "Lançamento", escolhe o tipo, preenche e grava.
    static void lancar(CaixaPage& p, const QString& tipo, const QString& valor, const QString& obs = {})
    {
        child<QPushButton>(p, "btbtnLancamentoCaixa")->click();
        auto* box = child<QComboBox>(p, "cmbbxTipoLancCaixa");
        const int i = box->findText(tipo);
        QVERIFY2(i >= 0, qPrintable(tipo));
        box->setCurrentIndex(i);
        p.cmbbxTipoLancCaixaCloseUp();
        if (!valor.isNull())
            child<NumberEdit>(p, "crrncedtValorLancCaixa")->setValue(*Money::parseBR(valor));
        child<QLineEdit>(p, "edtDescLancCaixa")->setText(obs);
        child<QPushButton>(p, "btbtnGravarCaixa")->click();
    }

    int count(const QString& sql, const db::Binds& binds = {})
    {
        return (*f.db().selectOne(sql, binds))[0].toInt();
    }

    Money sessionSum(int sessao)
    {
        return Money::fromDb(
            (*f.db().selectOne(u"SELECT SUM(COALESCE(CREDITO, 0) - COALESCE(DEBITO, 0)) FROM CAIXA"
                               u" WHERE ID_INICIA = :I"_s, {{u"I"_s, sessao}}))[0], 2);
    }

    int openSession(db::Db& db, const QString& saldo, int usuario)
    {
        const Money v = *Money::parseBR(saldo);
        const int id = int(db.insertReturning(
            u"INSERT INTO INICIA_CAIXA (ID_INICIA, DATA_INICIOU, SALDO_ABERTURA, FECHADO, USUARIO_ID)"
            u" VALUES (0, :D, :S, 'N', :U) RETURNING ID_INICIA"_s,
            {{u"D"_s, f.clock().now()}, {u"S"_s, v.bind2()}, {u"U"_s, usuario}}));
        addMovement(db, id, 0, v, 0.0, usuario);
        return id;
    }

    static void addMovement(db::Db& db, int sessao, int origem, Money credito, const QVariant& debito, int usuario,
                            const QString& desc = u"mov"_s)
    {
        db.exec(u"INSERT INTO CAIXA (ID_CAIXA, ID_INICIA, DATA, DESCRICAO, CREDITO, DEBITO, ORIGEM, USUARIO_ID)"
                u" VALUES (0, :I, CURRENT_TIMESTAMP, :DS, :C, :D, :O, :U)"_s,
                {{u"I"_s, sessao}, {u"DS"_s, desc}, {u"C"_s, credito.bind2()}, {u"D"_s, debito},
                 {u"O"_s, origem}, {u"U"_s, usuario}});
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(f.create(u"test_desk_cash"_s), qPrintable(f.error()));
        f.loginAdmin();
        admin = f.dados().pCodUsuario.toInt();
        outroUsuario = int(f.db().insertReturning(
            u"INSERT INTO USUARIO (ID_USUARIO, NOME_USUARIO, ATIVO) VALUES (0, 'Joana', '1') RETURNING ID_USUARIO"_s));
        printfixture::writeStationIni(f);
    }

    void cleanupTestCase() { f.drop(); }

    void init()
    {
        f.db().exec(u"DELETE FROM CAIXA"_s);
        f.db().exec(u"DELETE FROM INICIA_CAIXA"_s);
        f.loginAdmin();
        f.dialogs().clear();
        f.printSink().clear();
        f.clock().set(QDateTime(QDate(2026, 3, 15), QTime(8, 0), Qt::UTC));
    }

    // Nenhuma sessão: só "Abertura", sem linhas, saldo 0; a abertura com 0
    // é aceita e grava a linha de origem 0.
    void noSessionEver()
    {
        auto w = openCaixa();
        CaixaPage& p = *w->caixaPage();
        QCOMPARE(f.dados().pIDCaixa, 0);
        QCOMPARE(f.dados().pCaixaAberto, u"N"_s);
        QCOMPARE(p.caixaModel()->rowCount(), 0);
        QCOMPARE(p.saldo(), Money());
        child<QPushButton>(p, "btbtnLancamentoCaixa")->click();
        QCOMPARE(kinds(p), QStringList{u"Abertura"_s});
        QVERIFY(child<NumberEdit>(p, "crrncedtValorLancCaixa")->isEnabled());

        lancar(p, u"Abertura"_s, u"0,00"_s);
        QCOMPARE(f.dialogs().texts(), QStringList());
        QCOMPARE(f.dados().pCaixaAberto, u"S"_s);
        QCOMPARE(p.caixaModel()->rowCount(), 1);
        QCOMPARE(p.caixaModel()->rows().at(0).origem, 0);
        QCOMPARE(p.saldo(), Money());
        QVERIFY(!child<QGroupBox>(p, "pnlLancamentoCaixa")->isVisible());
    }

    // Uma sessão inteira: abertura, sangria (0 recusado), troco, outras
    // saídas com o comprovante, lançamento de outro usuário e o fechamento,
    // que zera a sessão.
    void sessionLifecycle()
    {
        auto w = openCaixa();
        CaixaPage& p = *w->caixaPage();
        lancar(p, u"Abertura"_s, u"100,00"_s, u"Abertura do dia"_s);
        const int sessao = f.dados().pIDCaixa;
        QVERIFY(sessao > 0);
        QCOMPARE(f.dados().pIDUsuarioCaixa, admin);
        auto ini = f.db().selectOne(u"SELECT * FROM INICIA_CAIXA WHERE ID_INICIA = :I"_s, {{u"I"_s, sessao}});
        QCOMPARE(ini->text(u"FECHADO"), u"N"_s);
        QCOMPARE(Money::fromDb(ini->value(u"SALDO_ABERTURA"), 2), Money::fromCents(10000));
        QCOMPARE(ini->toInt(u"USUARIO_ID"), admin);

        child<QPushButton>(p, "btbtnLancamentoCaixa")->click();
        QCOMPARE(kinds(p), (QStringList{u"Fechamento"_s, u"Sangria"_s, u"Entrada de Troco"_s, u"Outras Saidas"_s}));

        lancar(p, u"Sangria"_s, u"0,00"_s);
        QCOMPARE(f.dialogs().texts(), QStringList{u"Informe o valor corretamente."_s});
        QCOMPARE(count(u"SELECT COUNT(*) FROM CAIXA"_s), 1);
        f.dialogs().clear();

        lancar(p, u"Sangria"_s, u"50,00"_s);
        QCOMPARE(p.saldo(), Money::fromCents(5000));

        // Outro usuário logado: o operador do movimento é quem abriu o caixa.
        f.dados().pCodUsuario = QString::number(outroUsuario);
        lancar(p, u"Entrada de Troco"_s, u"30,00"_s);
        QCOMPARE(p.saldo(), Money::fromCents(8000));
        lancar(p, u"Outras Saidas"_s, u"10,00"_s, u"Cafe da equipe"_s);
        QCOMPARE(p.saldo(), Money::fromCents(7000));
        QCOMPARE(f.dialogs().texts(), QStringList());
        QCOMPARE(f.printSink().documents.size(), 1);
        const QStringList voucher = f.printSink().last().markup;
        QVERIFY2(voucher.contains(u"</fn>Cafe da equipe"_s), qPrintable(voucher.join(u'\n')));
        QVERIFY(voucher.contains(u"</fn>Valor : 10,00"_s));

        const db::Rows movs = f.db().select(
            u"SELECT ORIGEM, CREDITO, DEBITO, USUARIO_ID FROM CAIXA WHERE ID_INICIA = :I ORDER BY ID_CAIXA"_s,
            {{u"I"_s, sessao}});
        QCOMPARE(int(movs.size()), 4);
        const int origens[] = {0, 3, 2, 6};
        const qint64 creditos[] = {10000, 0, 3000, 0};
        const qint64 debitos[] = {0, 5000, 0, 1000};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(movs[i].toInt(u"ORIGEM"), origens[i]);
            QCOMPARE(Money::fromDb(movs[i].value(u"CREDITO"), 2), Money::fromCents(creditos[i]));
            QCOMPARE(Money::fromDb(movs[i].value(u"DEBITO"), 2), Money::fromCents(debitos[i]));
            QCOMPARE(movs[i].toInt(u"USUARIO_ID"), admin);
        }

        // Fechamento: o saldo mostrado, sem edição, como débito de origem 1.
        child<QPushButton>(p, "btbtnLancamentoCaixa")->click();
        QCOMPARE(child<NumberEdit>(p, "crrncedtValorLancCaixa")->value(), Money::fromCents(7000));
        QVERIFY(!child<NumberEdit>(p, "crrncedtValorLancCaixa")->isEnabled());
        f.clock().set(QDateTime(QDate(2026, 3, 15), QTime(18, 30), Qt::UTC));
        lancar(p, u"Fechamento"_s, QString());
        QCOMPARE(f.dialogs().texts(), QStringList());
        ini = f.db().selectOne(u"SELECT * FROM INICIA_CAIXA WHERE ID_INICIA = :I"_s, {{u"I"_s, sessao}});
        QCOMPARE(ini->text(u"FECHADO"), u"S"_s);
        QCOMPARE(ini->value(u"DATA_FECHOU").toDateTime().time(), QTime(18, 30));
        QCOMPARE(count(u"SELECT COUNT(*) FROM CAIXA WHERE ORIGEM = 1 AND DEBITO = 70"_s), 1);
        QCOMPARE(sessionSum(sessao), Money());

        // Fechada: a página mostra a sessão fechada e só oferece "Abertura".
        QCOMPARE(f.dados().pCaixaAberto, u"N"_s);
        QCOMPARE(f.dados().pIDCaixa, sessao);
        QCOMPARE(p.saldo(), Money());
        child<QPushButton>(p, "btbtnLancamentoCaixa")->click();
        QCOMPARE(kinds(p), QStringList{u"Abertura"_s});
        QCOMPARE(child<NumberEdit>(p, "crrncedtValorLancCaixa")->value(), Money());
        QVERIFY(child<NumberEdit>(p, "crrncedtValorLancCaixa")->isEnabled());
    }

    // Esta estação carregou sem caixa; outra abriu depois: a abertura é
    // recusada e a página passa a mostrar a sessão da outra.
    void secondOpeningRefused()
    {
        auto w = openCaixa();
        CaixaPage& p = *w->caixaPage();
        QCOMPARE(f.dados().pCaixaAberto, u"N"_s);
        auto other = f.secondStation();
        const int deles = openSession(other->Conexao(), u"20,00"_s, outroUsuario);

        lancar(p, u"Abertura"_s, u"100,00"_s);
        QCOMPARE(f.dialogs().texts(), QStringList{u"Já existe um caixa aberto! Tecle <ENTER>."_s});
        QCOMPARE(count(u"SELECT COUNT(*) FROM INICIA_CAIXA"_s), 1);
        QCOMPARE(count(u"SELECT COUNT(*) FROM CAIXA"_s), 1);
        QCOMPARE(f.dados().pIDCaixa, deles);
        QCOMPARE(f.dados().pCaixaAberto, u"S"_s);
        QCOMPARE(p.saldo(), Money::fromCents(2000));
    }

    // O fechamento soma a sessão na transação: um pagamento que entrou
    // depois da carga faz recusar, e o painel mostra o saldo novo.
    void closingBooksTheBookedBalance()
    {
        const int sessao = openSession(f.db(), u"100,00"_s, admin);
        auto w = openCaixa();
        CaixaPage& p = *w->caixaPage();
        QCOMPARE(p.saldo(), Money::fromCents(10000));
        child<QPushButton>(p, "btbtnLancamentoCaixa")->click();
        QCOMPARE(child<NumberEdit>(p, "crrncedtValorLancCaixa")->value(), Money::fromCents(10000));

        auto other = f.secondStation();
        addMovement(other->Conexao(), sessao, 4, Money::fromCents(800), 0.0, admin);
        child<QPushButton>(p, "btbtnGravarCaixa")->click();
        QCOMPARE(f.dialogs().texts(), QStringList{CaixaPage::saldoAlteradoText()});
        QCOMPARE(count(u"SELECT COUNT(*) FROM CAIXA WHERE ORIGEM = 1"_s), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM INICIA_CAIXA WHERE FECHADO = 'N'"_s), 1);
        QVERIFY(child<QGroupBox>(p, "pnlLancamentoCaixa")->isVisible());
        QCOMPARE(child<NumberEdit>(p, "crrncedtValorLancCaixa")->value(), Money::fromCents(10800));

        f.dialogs().clear();
        child<QPushButton>(p, "btbtnGravarCaixa")->click();
        QCOMPARE(f.dialogs().texts(), QStringList());
        QCOMPARE(count(u"SELECT COUNT(*) FROM CAIXA WHERE ORIGEM = 1 AND DEBITO = 108"_s), 1);
        QCOMPARE(sessionSum(sessao), Money());
    }

    // Uma sessão que outra estação fechou não recebe mais lançamentos.
    void bookingIntoClosedSessionRefused()
    {
        const int sessao = openSession(f.db(), u"100,00"_s, admin);
        auto w = openCaixa();
        CaixaPage& p = *w->caixaPage();
        auto other = f.secondStation();
        other->Conexao().exec(u"UPDATE INICIA_CAIXA SET FECHADO = 'S' WHERE ID_INICIA = :I"_s, {{u"I"_s, sessao}});

        lancar(p, u"Sangria"_s, u"10,00"_s);
        QCOMPARE(f.dialogs().texts(), QStringList{u"O caixa foi fechado em outra estação! Tecle <ENTER>."_s});
        QCOMPARE(count(u"SELECT COUNT(*) FROM CAIXA"_s), 1);
        QCOMPARE(f.dados().pCaixaAberto, u"N"_s);
    }

    // Um pagamento de tarifa zero deixa DEBITO nulo: vale 0 no saldo e no
    // movimento detalhado, que imprime normalmente.
    void nullDebitCountsAsZero()
    {
        const int sessao = openSession(f.db(), u"100,00"_s, admin);
        addMovement(f.db(), sessao, 4, Money(), db::null<double>(), admin, u"Ticket sem tarifa"_s);
        addMovement(f.db(), sessao, 4, Money::fromCents(1250), db::null<double>(), admin, u"Ticket pago"_s);
        auto w = openCaixa();
        CaixaPage& p = *w->caixaPage();
        QCOMPARE(p.caixaModel()->rowCount(), 3);
        QCOMPARE(p.saldo(), Money::fromCents(11250));

        f.dialogs().confirmAnswers = {false};
        child<QPushButton>(p, "btbtnImprimeCaixa")->click();
        QCOMPARE(f.printSink().documents.size(), 1);
        const QStringList detail = f.printSink().last().markup;
        QVERIFY2(detail.contains(u"</fn>Saldo : 112,50"_s), qPrintable(detail.join(u'\n')));
        QVERIFY(detail.join(u'\n').contains(u"Ticket sem tarifa"_s));
    }

    // Na grade um valor nulo fica vazio (o pagamento não tem saída, a despesa
    // não tem entrada); um zero gravado aparece como 0,00.
    void nullAmountsShowEmpty()
    {
        const int sessao = openSession(f.db(), u"100,00"_s, admin);
        addMovement(f.db(), sessao, 4, Money::fromCents(1250), db::null<double>(), admin, u"Ticket pago"_s);
        f.db().exec(u"INSERT INTO CAIXA (ID_CAIXA, ID_INICIA, DATA, DESCRICAO, DEBITO, ORIGEM, USUARIO_ID)"
                    u" VALUES (0, :I, CURRENT_TIMESTAMP, 'Vale', 5, 6, :U)"_s,
                    {{u"I"_s, sessao}, {u"U"_s, admin}});
        auto w = openCaixa();
        const CaixaModel* m = w->caixaPage()->caixaModel();
        QCOMPARE(m->rowCount(), 3);
        auto cell = [&](int row, int col) { return m->data(m->index(row, col), Qt::DisplayRole).toString(); };
        QMap<QString, QStringList> porDescricao;
        for (int r = 0; r < m->rowCount(); ++r)
            porDescricao[cell(r, CaixaModel::ColObservacao)] = {cell(r, CaixaModel::ColEntrada),
                                                                cell(r, CaixaModel::ColSaida)};
        QCOMPARE(porDescricao.value(u"mov"_s), (QStringList{u"100,00"_s, u"0,00"_s}));
        QCOMPARE(porDescricao.value(u"Ticket pago"_s), (QStringList{u"12,50"_s, QString()}));
        QCOMPARE(porDescricao.value(u"Vale"_s), (QStringList{QString(), u"5,00"_s}));
        QCOMPARE(w->caixaPage()->saldo(), Money::fromCents(10750));
    }

    void printReport_data()
    {
        QTest::addColumn<bool>("simplificado");
        QTest::addColumn<QString>("title");
        QTest::newRow("resumo") << true << u"RESUMO DO MOVIMENTO"_s;
        QTest::newRow("detalhado") << false << u"MOVIMENTO DE CAIXA"_s;
    }

    // "Imprimir" pergunta ("Tavolim", Não por padrão) e imprime o resumo ou o
    // movimento detalhado da sessão carregada.
    void printReport()
    {
        QFETCH(bool, simplificado);
        QFETCH(QString, title);
        const int sessao = openSession(f.db(), u"100,00"_s, admin);
        addMovement(f.db(), sessao, 6, Money(), 5.0, admin, u"Cafe"_s);
        auto w = openCaixa();
        f.dialogs().confirmAnswers = {simplificado};
        child<QPushButton>(*w->caixaPage(), "btbtnImprimeCaixa")->click();
        QCOMPARE(f.dialogs().records.size(), 1);
        QCOMPARE(f.dialogs().records[0].text, u"Imprimir Caixa Simplificado?"_s);
        QCOMPARE(f.dialogs().records[0].caption, u"Tavolim"_s);
        QVERIFY(!f.dialogs().records[0].defaultYes);
        QCOMPARE(f.printSink().documents.size(), 1);
        const QString text = f.printSink().last().markup.join(u'\n');
        QVERIFY2(text.contains(title), qPrintable(text));
        QVERIFY(text.contains(u"Cafe"_s));
    }
};

QTEST_MAIN(TestDeskCash)
#include "test_desk_cash.moc"
