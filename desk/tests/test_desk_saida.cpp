// Guichê, páginas de saída e de liberação: a pesquisa do ticket pago, o prazo
// de saída decidido de novo ao gravar (com a senha de um operador quando
// vencido), as travas contra a catraca e outra estação, a lista de saídas e
// a fila de liberações manuais.

#include "common/Money.h"
#include "core/PasswordPrompt.h"
#include "core/tests/CoreFixture.h"
#include "desk/LiberarPage.h"
#include "desk/SaidaPage.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// A senha pedida para um ticket vencido: respostas roteirizadas e, se dado,
// algo que acontece enquanto o operador digita.
class FakePrompt : public PasswordPrompt {
public:
    QList<std::optional<int>> answers;
    int asked = 0;
    std::function<void()> whileAsking;

    std::optional<int> ask() override
    {
        ++asked;
        if (whileAsking)
            whileAsking();
        return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    }
};

QDateTime at(int h, int m, int s = 0)
{
    return QDateTime(QDate(2026, 3, 15), QTime(h, m, s), Qt::UTC);
}

template <class T>
T* child(QWidget& w, const char* name)
{
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("controle %s não existe", name);
    return c;
}

} // namespace

class TestDeskSaida : public QObject {
    Q_OBJECT

    CoreFixture f;
    FakePrompt prompt;
    int admin = 0;
    int joana = 0;      // quem abre o caixa nos testes
    int pedro = 0;      // operador que autoriza um ticket vencido
    int sessao = 0;

    int count(const QString& sql, const db::Binds& binds = {})
    {
        return (*f.db().selectOne(sql, binds))[0].toInt();
    }

    db::Row ticket(int id)
    {
        return *f.db().selectOne(u"SELECT * FROM TICKETS WHERE ID = :ID"_s, {{u"ID"_s, id}});
    }

    int addTicket(const QString& identificador, const QDateTime& pagamento, int estado = 1, int cancelado = 0)
    {
        return int(f.db().insertReturning(
            u"INSERT INTO TICKETS (ID, ESTADO, IDENTIFICADOR, ENTRADA_DATA_HORA, PAGTO_DATA_HORA, PAGTO_VALOR,"
            u" CANCELADO) VALUES (0, :E, :I, :ENT, :PAG, 10, :C) RETURNING ID"_s,
            {{u"E"_s, estado}, {u"I"_s, identificador}, {u"ENT"_s, pagamento.addSecs(-3600)},
             {u"PAG"_s, pagamento}, {u"C"_s, cancelado}}));
    }

    void setTolerance(int minutos)
    {
        f.db().exec(u"UPDATE CONFIGURACAO SET TEMPO_MAXIMO_SAIDA_TICKET = :T"_s, {{u"T"_s, minutos}});
    }

    std::unique_ptr<SaidaPage> openSaida()
    {
        auto p = std::make_unique<SaidaPage>(f.ctx());
        p->setPasswordPrompt(&prompt);
        p->show();
        p->abrir();
        child<QPushButton>(*p, "btbtnSaida")->click();
        return p;
    }

    // Digita, sai do campo e pesquisa (0 = "Nº Ticket", 1 = "Identificador").
    static void search(SaidaPage& p, const QString& text, int kind = 1)
    {
        child<QComboBox>(p, "cmbbxPesquisaSaida")->setCurrentIndex(kind);
        child<QLineEdit>(p, "edtNumeroSaida")->setText(text);
        p.edtNumeroSaidaExit();
        child<QPushButton>(p, "btbtnPesquisaSaida")->click();
    }

    static bool gravarEnabled(SaidaPage& p) { return child<QPushButton>(p, "btbtnGravarSaida")->isEnabled(); }

    static void gravar(SaidaPage& p) { child<QPushButton>(p, "btbtnGravarSaida")->click(); }

    // O ticket ainda pago, sem saída gravada.
    void verifyUntouched(int id)
    {
        const db::Row t = ticket(id);
        QCOMPARE(t.toInt(u"ESTADO"), 1);
        QCOMPARE(t.toInt(u"SAIDA_CONFIRMADO"), 0);
        QVERIFY(t.isNull(u"SAIDA_DATA_HORA"));
        QVERIFY(t.isNull(u"SAIDA_USUARIO_ID"));
        QVERIFY(t.isNull(u"ID_INICIA"));
    }

    void verifyLeft(int id, int operador)
    {
        const db::Row t = ticket(id);
        QCOMPARE(t.toInt(u"ESTADO"), 3);
        QCOMPARE(t.toInt(u"SAIDA_CONFIRMADO"), 1);
        QCOMPARE(toNaive(t.value(u"SAIDA_DATA_HORA").toDateTime()), f.clock().now());
        QCOMPARE(t.toInt(u"SAIDA_USUARIO_ID"), operador);
        QCOMPARE(t.toInt(u"ID_INICIA"), sessao);
        QCOMPARE(Money::fromDb(t.value(u"PAGTO_VALOR"), 2), Money::fromCents(1000));
    }

    int addEquipment(const QString& nome, int entSai, const QString& ativo = u"1"_s)
    {
        return int(f.db().insertReturning(
            u"INSERT INTO EQUIPAMENTO (ID_EQUIPAMENTO, NOME_EQUIPAMENTO, ATIVO, ENT_SAI, CRIACAO_USU_ID,"
            u" CRIACAO_DATA) VALUES (0, :N, :A, :E, :U, CURRENT_TIMESTAMP) RETURNING ID_EQUIPAMENTO"_s,
            {{u"N"_s, nome}, {u"A"_s, ativo}, {u"E"_s, entSai}, {u"U"_s, admin}}));
    }

    static QStringList names(const LiberarModel& m)
    {
        QStringList out;
        for (const LiberarRow& r : m.rows())
            out << r.nome;
        return out;
    }

    static QList<bool> marks(const LiberarModel& m)
    {
        QList<bool> out;
        for (const LiberarRow& r : m.rows())
            out << r.marcado;
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(f.create(u"test_desk_saida"_s), qPrintable(f.error()));
        f.loginAdmin();
        admin = f.dados().pCodUsuario.toInt();
        auto user = [this](const QString& nome) {
            return int(f.db().insertReturning(
                u"INSERT INTO USUARIO (ID_USUARIO, NOME_USUARIO, ATIVO) VALUES (0, :N, '1') RETURNING ID_USUARIO"_s,
                {{u"N"_s, nome}}));
        };
        joana = user(u"Joana"_s);
        pedro = user(u"Pedro"_s);
    }

    void cleanupTestCase() { f.drop(); }

    void init()
    {
        for (const char* t : {"TICKETS", "LIBERACOES_MANUAIS", "EQUIPAMENTO", "CAIXA", "INICIA_CAIXA"})
            f.db().exec(u"DELETE FROM "_s + QString::fromLatin1(t));
        f.loginAdmin();
        f.clock().set(at(10, 0));
        setTolerance(15);
        sessao = int(f.db().insertReturning(
            u"INSERT INTO INICIA_CAIXA (ID_INICIA, DATA_INICIOU, SALDO_ABERTURA, FECHADO, USUARIO_ID)"
            u" VALUES (0, :D, 0, 'N', :U) RETURNING ID_INICIA"_s,
            {{u"D"_s, at(7, 0)}, {u"U"_s, joana}}));
        f.dados().CarregaCaixaAberto();
        prompt = FakePrompt();
        f.dialogs().clear();
    }

    void deadline_data()
    {
        QTest::addColumn<int>("tolerancia");
        QTest::addColumn<int>("segundos");     // desde o pagamento
        QTest::addColumn<bool>("vencido");
        QTest::newRow("no próprio prazo") << 15 << 15 * 60 << false;
        QTest::newRow("um segundo depois") << 15 << 15 * 60 + 1 << true;
        QTest::newRow("tolerância zero") << 0 << 1 << true;
    }

    // A pesquisa decide o prazo; dentro dele a saída grava quem abriu o
    // caixa (não quem está logado); vencida, só com a senha, e grava quem se
    // identificou.
    void deadline()
    {
        QFETCH(int, tolerancia);
        QFETCH(int, segundos);
        QFETCH(bool, vencido);
        setTolerance(tolerancia);
        const int id = addTicket(u"5501"_s, at(9, 0));
        f.clock().set(at(9, 0).addSecs(segundos));
        auto p = openSaida();

        search(*p, u"5501"_s);
        QCOMPARE(p->ticketArmado(), std::optional<int>(id));
        QCOMPARE(p->vencido(), vencido);
        QCOMPARE(f.dialogs().texts(), vencido ? QStringList{u"Ticket Vencido"_s} : QStringList());
        QVERIFY(gravarEnabled(*p));
        QCOMPARE(child<QLineEdit>(*p, "edtStatusSaida")->text(), u"Pago"_s);
        QCOMPARE(child<QLineEdit>(*p, "edtPagamentoSaida")->text(), u"15/03/2026 09:00:00"_s);
        QCOMPARE(child<QLineEdit>(*p, "edtEntradaSaida")->text(), u"15/03/2026 08:00:00"_s);
        QCOMPARE(child<QLineEdit>(*p, "edtSaida")->text(), f.clock().now().toString(u"dd/MM/yyyy HH:mm"_s));

        f.dialogs().clear();
        prompt.answers = {pedro};
        gravar(*p);
        QCOMPARE(prompt.asked, vencido ? 1 : 0);
        QCOMPARE(f.dialogs().texts(), QStringList{u"Saída registrada com sucesso."_s});
        verifyLeft(id, vencido ? pedro : joana);
        QVERIFY(!child<QGroupBox>(*p, "pnlRegistraSaida")->isVisible());
        QVERIFY(!gravarEnabled(*p));
        QVERIFY(!p->ticketArmado());
        QCOMPARE(child<QLineEdit>(*p, "edtNumeroSaida")->text(), QString());
        QCOMPARE(p->saidaModel()->rowCount(), 1);
        QCOMPARE(p->saidaModel()->at(0).id, id);
    }

    // Vencido e a senha cancelada: nada gravado, nenhum aviso, "Gravar"
    // segue habilitado; a segunda tentativa com a senha grava.
    void expiredPromptCancelled()
    {
        const int id = addTicket(u"5502"_s, at(9, 0));
        auto p = openSaida();
        search(*p, u"5502"_s);
        QVERIFY(p->vencido());
        f.dialogs().clear();

        gravar(*p);
        QCOMPARE(prompt.asked, 1);
        QCOMPARE(f.dialogs().texts(), QStringList());
        verifyUntouched(id);
        QVERIFY(gravarEnabled(*p));
        QVERIFY(child<QGroupBox>(*p, "pnlRegistraSaida")->isVisible());

        prompt.answers = {pedro};
        gravar(*p);
        QCOMPARE(prompt.asked, 2);
        verifyLeft(id, pedro);
    }

    // Pesquisado dentro do prazo, gravado depois dele: o prazo é decidido de
    // novo e a senha é pedida.
    void expiresBetweenSearchAndSave_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::newRow("senha digitada") << true;
        QTest::newRow("senha cancelada") << false;
    }

    void expiresBetweenSearchAndSave()
    {
        QFETCH(bool, answered);
        const int id = addTicket(u"5503"_s, at(9, 50));
        auto p = openSaida();
        search(*p, u"5503"_s);
        QVERIFY(!p->vencido());
        QCOMPARE(f.dialogs().texts(), QStringList());

        f.clock().set(at(10, 5, 1));
        if (answered)
            prompt.answers = {pedro};
        gravar(*p);
        QCOMPARE(prompt.asked, 1);
        if (answered) {
            QCOMPARE(f.dialogs().texts(), (QStringList{u"Ticket Vencido"_s, u"Saída registrada com sucesso."_s}));
            verifyLeft(id, pedro);
        } else {
            QCOMPARE(f.dialogs().texts(), QStringList{u"Ticket Vencido"_s});
            verifyUntouched(id);
            QVERIFY(p->vencido());
            QVERIFY(gravarEnabled(*p));
        }
    }

    void lostRace_data()
    {
        QTest::addColumn<QString>("other");        // o que a outra estação grava
        QTest::addColumn<bool>("duringPassword");  // enquanto a senha é digitada
        QTest::addColumn<QString>("message");
        const QString saiu = u"UPDATE TICKETS SET ESTADO = 3, SAIDA_CONFIRMADO = 1,"
                             u" SAIDA_DATA_HORA = CURRENT_TIMESTAMP"_s;
        const QString saiuText = u"A saída deste ticket já foi registrada! Tecle <ENTER>."_s;
        QTest::newRow("saiu pela catraca") << saiu << false << saiuText;
        QTest::newRow("cancelado") << u"UPDATE TICKETS SET CANCELADO = 1"_s << false
                                   << u"Ticket cancelado em outra estação! Tecle <ENTER>."_s;
        QTest::newRow("saiu pela catraca durante a senha") << saiu << true << saiuText;
        QTest::newRow("caixa fechado") << u"UPDATE INICIA_CAIXA SET FECHADO = 'S'"_s << false
                                       << u"O caixa foi fechado em outra estação! Tecle <ENTER>."_s;
    }

    // Outra estação ou a catraca chegou antes: nada é gravado por cima, a
    // mensagem aparece e o painel volta.
    void lostRace()
    {
        QFETCH(QString, other);
        QFETCH(bool, duringPassword);
        QFETCH(QString, message);
        const int id = addTicket(u"5504"_s, duringPassword ? at(9, 0) : at(9, 55));
        auto p = openSaida();
        search(*p, u"5504"_s);
        QVERIFY(gravarEnabled(*p));
        QCOMPARE(p->vencido(), duringPassword);
        f.dialogs().clear();

        auto station = f.secondStation();
        auto run = [&] { station->Conexao().exec(other); };
        if (duringPassword) {
            prompt.whileAsking = run;
            prompt.answers = {pedro};
        } else {
            run();
        }
        gravar(*p);

        QCOMPARE(f.dialogs().texts(), QStringList{message});
        const db::Row t = ticket(id);
        QVERIFY(t.isNull(u"SAIDA_USUARIO_ID"));
        QVERIFY(t.isNull(u"ID_INICIA"));
        if (other.contains(u"INICIA_CAIXA"_s))   // só a sessão mudou: o ticket segue pago
            verifyUntouched(id);
        QVERIFY(!child<QGroupBox>(*p, "pnlRegistraSaida")->isVisible());
        QVERIFY(!gravarEnabled(*p));
        QVERIFY(!p->ticketArmado());
    }

    void searchKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");       // {id}: a chave do ticket pago
        QTest::addColumn<QString>("afterExit");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nº ticket com zeros") << 0 << u"000{id}"_s << u"{id}"_s << true << u"{id}"_s;
        QTest::newRow("nº ticket de 10 caracteres busca o identificador")
            << 0 << u"1234567890"_s << u"1234567890"_s << true << u"{id}"_s;
        QTest::newRow("identificador") << 1 << u"1234567890"_s << u"1234567890"_s << true << u"1234567890"_s;
        QTest::newRow("nº ticket não numérico") << 0 << u"12A"_s << u"12A"_s << false << u"12A"_s;
        QTest::newRow("ticket aberto") << 1 << u"7001"_s << u"7001"_s << false << u"7001"_s;
        QTest::newRow("ticket já saído") << 1 << u"7003"_s << u"7003"_s << false << u"7003"_s;
        QTest::newRow("ticket cancelado") << 1 << u"7004"_s << u"7004"_s << false << u"7004"_s;
    }

    // Os dois tipos de pesquisa; só tickets pagos, não saídos, não cancelados.
    void searchKinds()
    {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QString, afterExit);
        QFETCH(bool, found);
        QFETCH(QString, shown);
        f.clock().set(at(9, 5));
        const int id = addTicket(u"1234567890"_s, at(9, 0));
        addTicket(u"7001"_s, at(9, 0), 0);
        addTicket(u"7003"_s, at(9, 0), 3);
        addTicket(u"7004"_s, at(9, 0), 1, 1);
        const QString key = QString::number(id);
        typed.replace(u"{id}"_s, key);
        afterExit.replace(u"{id}"_s, key);
        shown.replace(u"{id}"_s, key);

        auto p = openSaida();
        auto* numero = child<QLineEdit>(*p, "edtNumeroSaida");
        child<QComboBox>(*p, "cmbbxPesquisaSaida")->setCurrentIndex(kind);
        numero->setText(typed);
        p->edtNumeroSaidaExit();
        QCOMPARE(numero->text(), afterExit);
        child<QPushButton>(*p, "btbtnPesquisaSaida")->click();
        QCOMPARE(numero->text(), shown);
        QCOMPARE(p->ticketArmado().has_value(), found);
        QCOMPARE(gravarEnabled(*p), found);
        QCOMPARE(f.dialogs().texts(), found ? QStringList() : QStringList{u"Ticket não encontrado"_s});
        if (found)
            QCOMPARE(*p->ticketArmado(), id);
    }

    void searchDisarms_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("vazia") << QString() << QStringList();
        QTest::newRow("só brancos") << u"   "_s << QStringList();
        QTest::newRow("sem resultado") << u"NAOEXISTE"_s << QStringList{u"Ticket não encontrado"_s};
    }

    // Uma pesquisa vazia ou sem resultado desarma o ticket achado antes.
    void searchDisarms()
    {
        QFETCH(QString, second);
        QFETCH(QStringList, messages);
        const int id = addTicket(u"5505"_s, at(9, 55));
        auto p = openSaida();
        search(*p, u"5505"_s);
        QCOMPARE(p->ticketArmado(), std::optional<int>(id));

        search(*p, second);
        QCOMPARE(f.dialogs().texts(), messages);
        QVERIFY(!p->ticketArmado());
        QVERIFY(!gravarEnabled(*p));
        for (const char* name : {"edtStatusSaida", "edtEntradaSaida", "edtPagamentoSaida", "edtSaida"})
            QCOMPARE(child<QLineEdit>(*p, name)->text(), QString());
        p->btbtnGravarSaidaClick();
        verifyUntouched(id);
    }

    // Dois tickets pagos com o mesmo identificador: sai o do pagamento mais
    // recente (mesmo com a chave menor); o outro continua pago.
    void duplicateIdentifierLatestPayment()
    {
        const int recente = addTicket(u"5506"_s, at(9, 50));
        const int antigo = addTicket(u"5506"_s, at(9, 40));
        auto p = openSaida();
        search(*p, u"5506"_s);
        QCOMPARE(p->ticketArmado(), std::optional<int>(recente));
        gravar(*p);
        verifyLeft(recente, joana);
        verifyUntouched(antigo);
    }

    // Sem caixa aberto a pesquisa mostra o ticket, mas "Gravar" fica
    // desabilitado, sem aviso.
    void noCashSession()
    {
        f.db().exec(u"UPDATE INICIA_CAIXA SET FECHADO = 'S'"_s);
        f.dados().CarregaCaixaAberto();
        const int id = addTicket(u"5507"_s, at(9, 55));
        auto p = openSaida();
        search(*p, u"5507"_s);
        QCOMPARE(p->ticketArmado(), std::optional<int>(id));
        QCOMPARE(child<QLineEdit>(*p, "edtStatusSaida")->text(), u"Pago"_s);
        QVERIFY(!gravarEnabled(*p));
        QCOMPARE(f.dialogs().texts(), QStringList());
        p->btbtnGravarSaidaClick();
        verifyUntouched(id);
    }

    // A lista: saídas da sessão carregada e todas desde o começo de ontem
    // (data do servidor), em ordem de saída; "Liberador por" vazio sem usuário.
    void exitList()
    {
        const QString insert = u"INSERT INTO TICKETS (ID, ESTADO, IDENTIFICADOR, SAIDA_CONFIRMADO, CANCELADO,"
                               u" ID_INICIA, SAIDA_USUARIO_ID, SAIDA_DATA_HORA) VALUES (0, 3, :I, :S, :C, :CX, :U, "_s;
        auto add = [&](const QString& ident, const QString& saida, int caixa, const QVariant& usuario,
                       int confirmado = 1, int cancelado = 0) {
            f.db().exec(insert + saida + u")"_s,
                        {{u"I"_s, ident}, {u"S"_s, confirmado}, {u"C"_s, cancelado}, {u"CX"_s, caixa},
                         {u"U"_s, usuario}});
        };
        const QString ontem = u"CAST(DATEADD(-1 DAY TO CURRENT_DATE) AS TIMESTAMP)"_s;
        const int outra = sessao + 100;
        add(u"HOJE"_s, u"CURRENT_TIMESTAMP"_s, outra, joana);
        add(u"ONTEM"_s, ontem, outra, db::null<int>());
        add(u"ANTEONTEM"_s, u"DATEADD(-1 SECOND TO "_s + ontem + u")"_s, outra, joana);
        add(u"DA SESSAO"_s, u"DATEADD(-10 DAY TO CURRENT_TIMESTAMP)"_s, sessao, pedro);
        add(u"CANCELADO"_s, u"CURRENT_TIMESTAMP"_s, sessao, joana, 1, 1);
        add(u"SEM SAIDA"_s, u"CURRENT_TIMESTAMP"_s, sessao, joana, 0);

        SaidaPage p(f.ctx());
        p.abrir();
        const SaidaModel& m = *p.saidaModel();
        QStringList idents, status, liberador;
        for (int r = 0; r < m.rowCount(); ++r) {
            idents << m.index(r, SaidaModel::ColIdentificador).data().toString();
            status << m.index(r, SaidaModel::ColStatus).data().toString();
            liberador << m.index(r, SaidaModel::ColLiberador).data().toString();
        }
        QCOMPARE(idents, (QStringList{u"DA SESSAO"_s, u"ONTEM"_s, u"HOJE"_s}));
        QCOMPARE(status, (QStringList{u"Concluído"_s, u"Concluído"_s, u"Concluído"_s}));
        QCOMPARE(liberador, (QStringList{u"Pedro"_s, QString(), u"Joana"_s}));
        QStringList titles;
        for (int c = 0; c < m.columnCount(); ++c)
            titles << m.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(titles, (QStringList{u"Nº Identificador"_s, u"Status"_s, u"Entrada"_s, u"Pagamento"_s, u"Saída"_s,
                                      u"Liberador por"_s}));
    }

    // --- liberações ---

    // Marcas só em memória; "Liberar" enfileira uma linha por marcado, na
    // ordem dos nomes, com o usuário logado (não quem abriu o caixa) e sem
    // pessoa; mostrar a página de novo desmarca tudo.
    void releaseRows()
    {
        const int saida = addEquipment(u"Cancela Saída"_s, 1);
        const int entrada = addEquipment(u"Cancela Entrada"_s, 0);
        addEquipment(u"Catraca Pedestre"_s, 0);
        addEquipment(u"Antiga"_s, 1, u"0"_s);
        LiberarPage p(f.ctx());
        p.show();
        p.tbshtLiberarShow();
        LiberarModel& m = *p.equipamentoModel();
        QCOMPARE(names(m), (QStringList{u"Cancela Entrada"_s, u"Cancela Saída"_s, u"Catraca Pedestre"_s}));
        QCOMPARE(marks(m), (QList<bool>{false, false, false}));

        // Um clique de verdade na coluna "Selec." marca uma vez; na outra coluna, nada.
        auto* grid = child<QTableView>(p, "dbgrdLiberar");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(m.index(1, 0)).center());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(m.index(2, 1)).center());
        p.dbgrdLiberarCellClick(m.index(0, LiberarModel::ColSelec));
        p.dbgrdLiberarCellClick(m.index(2, LiberarModel::ColSelec));
        p.dbgrdLiberarCellClick(m.index(2, LiberarModel::ColSelec));
        QCOMPARE(marks(m), (QList<bool>{true, true, false}));
        QCOMPARE(m.index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));

        f.dialogs().confirmAnswers = {true};
        f.clock().set(at(11, 30));
        child<QPushButton>(p, "btbtnLiberar")->click();
        QCOMPARE(f.dialogs().records.size(), 2);
        QCOMPARE(f.dialogs().records[0].text, u"Confirma a liberação dos equipamentos selecionados?"_s);
        QCOMPARE(f.dialogs().records[0].caption, u"Tavolim"_s);
        QVERIFY(!f.dialogs().records[0].defaultYes);
        QCOMPARE(f.dialogs().records[1].text, u"Liberação enviada! Tecle <ENTER>."_s);

        const db::Rows rows = f.db().select(
            u"SELECT DATA, EQUIPAMENTO_ID, TIPO_LIBERACAO, USUARIO_ID, PESSOA_ID, EXECUTOU"
            u" FROM LIBERACOES_MANUAIS ORDER BY ID"_s);
        QCOMPARE(int(rows.size()), 2);
        const int equip[] = {entrada, saida};
        const int tipo[] = {0, 1};
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(rows[i].toInt(u"EQUIPAMENTO_ID"), equip[i]);
            QCOMPARE(rows[i].toInt(u"TIPO_LIBERACAO"), tipo[i]);
            QCOMPARE(rows[i].toInt(u"USUARIO_ID"), admin);
            QCOMPARE(rows[i].toInt(u"PESSOA_ID"), 0);
            QCOMPARE(rows[i].toInt(u"EXECUTOU"), 0);
            QCOMPARE(toNaive(rows[i].value(u"DATA").toDateTime()), at(11, 30));
        }
        QCOMPARE(marks(m), (QList<bool>{true, true, false}));
        QCOMPARE(count(u"SELECT COUNT(*) FROM EQUIPAMENTO WHERE ATIVO = '1'"_s), 3);

        p.tbshtLiberarShow();
        QCOMPARE(marks(m), (QList<bool>{false, false, false}));
    }

    void releaseAnswers_data()
    {
        QTest::addColumn<bool>("tick");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("queued");
        QTest::addColumn<QStringList>("messages");
        const QString pergunta = u"Confirma a liberação dos equipamentos selecionados?"_s;
        QTest::newRow("não") << true << false << 0 << QStringList{pergunta};
        QTest::newRow("sim sem marca") << false << true << 0
                                       << QStringList{pergunta, u"Liberação enviada! Tecle <ENTER>."_s};
    }

    void releaseAnswers()
    {
        QFETCH(bool, tick);
        QFETCH(bool, answer);
        QFETCH(int, queued);
        QFETCH(QStringList, messages);
        addEquipment(u"Cancela Entrada"_s, 0);
        LiberarPage p(f.ctx());
        p.tbshtLiberarShow();
        if (tick)
            p.dbgrdLiberarCellClick(p.equipamentoModel()->index(0, LiberarModel::ColSelec));
        f.dialogs().confirmAnswers = {answer};
        p.btbtnLiberarClick();
        QCOMPARE(f.dialogs().texts(), messages);
        QCOMPARE(count(u"SELECT COUNT(*) FROM LIBERACOES_MANUAIS"_s), queued);
    }

    // Uma liberação que falha desfaz as outras do mesmo clique: erro, nada na
    // fila e nenhuma "Liberação enviada".
    void releaseAllOrNothing()
    {
        addEquipment(u"A Entrada"_s, 0);
        const int ruim = addEquipment(u"B Saída"_s, 1);
        f.db().execScript(u"CREATE EXCEPTION TST_LIBERACAO 'liberacao recusada'"_s);
        f.db().execScript(QStringLiteral(
            "CREATE TRIGGER TST_LIBERACAO_BI FOR LIBERACOES_MANUAIS BEFORE INSERT POSITION 10 AS "
            "BEGIN IF (NEW.EQUIPAMENTO_ID = %1) THEN EXCEPTION TST_LIBERACAO; END").arg(ruim));
        LiberarPage p(f.ctx());
        p.tbshtLiberarShow();
        p.dbgrdLiberarCellClick(p.equipamentoModel()->index(0, LiberarModel::ColSelec));
        p.dbgrdLiberarCellClick(p.equipamentoModel()->index(1, LiberarModel::ColSelec));
        f.dialogs().confirmAnswers = {true};
        p.btbtnLiberarClick();
        f.db().execScript(u"DROP TRIGGER TST_LIBERACAO_BI"_s);
        f.db().execScript(u"DROP EXCEPTION TST_LIBERACAO"_s);

        QCOMPARE(f.dialogs().records.size(), 2);
        QCOMPARE(f.dialogs().records[1].call, u"error"_s);
        QVERIFY2(f.dialogs().records[1].text.contains(u"liberacao recusada"_s),
                 qPrintable(f.dialogs().records[1].text));
        QCOMPARE(count(u"SELECT COUNT(*) FROM LIBERACOES_MANUAIS"_s), 0);
        QCOMPARE(marks(*p.equipamentoModel()), (QList<bool>{true, true}));
    }
};

QTEST_MAIN(TestDeskSaida)
#include "test_desk_saida.moc"
