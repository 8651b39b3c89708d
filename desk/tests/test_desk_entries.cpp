// Guichê, página de entradas: a lista de veículos no pátio, a recarga, a
// entrada manual com o ticket impresso e a edição de um ticket aberto.

#include "core/tests/CoreFixture.h"
#include "core/tests/PrintFixture.h"
#include "desk/untControleEntradas.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

QDateTime at(int h, int m, int day = 15)
{
    return QDateTime(QDate(2026, 3, day), QTime(h, m), Qt::UTC);
}

struct NovoTicket {
    QString identificador;
    int estado = 0;
    QDateTime entrada = at(8, 0);
    QVariant tipo = {};            // nulo: o tipo padrão da suíte
    int saidaConfirmado = 0;
    int cancelado = 0;
    QVariant equipamento = db::null<int>();
    QVariant usuario = db::null<int>();
    QVariant veiculo = db::null<int>();
};

} // namespace

class TestDeskEntries : public QObject {
    Q_OBJECT

    CoreFixture f;
    int carro = 0;   // "Carro" vem antes de "Moto" na lista dos tipos
    int moto = 0;
    int admin = 0;

    int addTicket(db::Db& db, const NovoTicket& t)
    {
        return int(db.insertReturning(
            u"INSERT INTO TICKETS (ID, ESTADO, IDENTIFICADOR, ENTRADA_DATA_HORA, TIPO_VEICULO_ID,"
            u" SAIDA_CONFIRMADO, CANCELADO, ENTRADA_EQUIP_ID, ENTRADA_USUARIO_ID, VEICULO_ID)"
            u" VALUES (0, :E, :I, :D, :T, :S, :C, :Q, :U, :V) RETURNING ID"_s,
            {{u"E"_s, t.estado}, {u"I"_s, t.identificador}, {u"D"_s, t.entrada},
             {u"T"_s, t.tipo.isNull() ? QVariant(carro) : t.tipo}, {u"S"_s, t.saidaConfirmado},
             {u"C"_s, t.cancelado}, {u"Q"_s, t.equipamento}, {u"U"_s, t.usuario}, {u"V"_s, t.veiculo}}));
    }
    int addTicket(const NovoTicket& t) { return addTicket(f.db(), t); }

    int count(const QString& sql, const db::Binds& binds = {})
    {
        return (*f.db().selectOne(sql, binds))[0].toInt();
    }

    std::unique_ptr<TfrmControleEntradas> openDesk(int refreshMs = 3600000)
    {
        auto w = std::make_unique<TfrmControleEntradas>(f.ctx(), refreshMs);
        w->show();
        return w;
    }

    static void pageEntradas(TfrmControleEntradas& w)
    {
        w.findChild<QToolButton*>(u"dxTileBar1dxTileBarItem1"_s)->click();
    }

    template <class T>
    static T* child(TfrmControleEntradas& w, const char* name)
    {
        T* c = w.findChild<T*>(QString::fromLatin1(name));
        if (!c)
            qFatal("controle %s não existe", name);
        return c;
    }

    static void selectTicket(TfrmControleEntradas& w, int id)
    {
        auto* grid = child<QTableView>(w, "dbgrdEntrada");
        const EntradaModel* m = w.entradaModel();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->at(r).id == id) {
                grid->setCurrentIndex(m->index(r, 0));
                return;
            }
        QFAIL("ticket fora da lista");
    }

    static std::optional<int> currentTicket(TfrmControleEntradas& w)
    {
        const QModelIndex cur = child<QTableView>(w, "dbgrdEntrada")->currentIndex();
        if (!cur.isValid())
            return std::nullopt;
        return w.entradaModel()->at(cur.row()).id;
    }

    static QStringList identifiers(const EntradaModel& m)
    {
        QStringList out;
        for (const EntradaRow& r : m.rows())
            out << r.identificador;
        return out;
    }

    // Nova Entrada preenchida e gravada.
    static void gravar(TfrmControleEntradas& w, const QString& placa, const QString& identificador,
                       int tipoIndex = 0)
    {
        child<QPushButton>(w, "btbtnEntrada")->click();
        child<QComboBox>(w, "cmbbxTipo")->setCurrentIndex(tipoIndex);
        child<QLineEdit>(w, "edtPlaca")->setText(placa);
        auto* ident = child<QLineEdit>(w, "edtIdentificador");
        if (!ident->isReadOnly())
            ident->setText(identificador);
        child<QPushButton>(w, "btbtnGravarEntrada")->click();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(f.create(u"test_desk_entries"_s), qPrintable(f.error()));
        f.loginAdmin();
        admin = f.dados().pCodUsuario.toInt();
        moto = int(f.db().insertReturning(
            u"INSERT INTO TIPOS_VEICULO (ID_TIPO, DESCRICAO) VALUES (0, 'Moto') RETURNING ID_TIPO"_s));
        carro = int(f.db().insertReturning(
            u"INSERT INTO TIPOS_VEICULO (ID_TIPO, DESCRICAO) VALUES (0, 'Carro') RETURNING ID_TIPO"_s));
        printfixture::writeStationIni(f);
    }

    void cleanupTestCase() { f.drop(); }

    void init()
    {
        f.db().exec(u"DELETE FROM LOG_CAMERA"_s);
        f.db().exec(u"DELETE FROM TICKETS"_s);
        f.db().exec(u"DELETE FROM VEICULO"_s);
        f.dados().pGeraIdentificadorAutomatico = u"N"_s;
        f.dialogs().clear();
        f.printSink().clear();
        f.printSink().failures.clear();
        f.printSink().duringPrint = nullptr;
        f.clock().set(at(10, 0));
    }

    // Abrir o guichê: nenhuma página até um bloco; os blocos das páginas
    // que ainda não existem ficam desabilitados; a sessão de caixa é lida.
    void opensWithoutPage()
    {
        const int caixa = int(f.db().insertReturning(
            u"INSERT INTO INICIA_CAIXA (ID_INICIA, DATA_INICIOU, SALDO_ABERTURA, FECHADO, USUARIO_ID)"
            u" VALUES (0, :D, 50, 'N', :U) RETURNING ID_INICIA"_s,
            {{u"D"_s, at(7, 30)}, {u"U"_s, admin}}));
        auto w = openDesk();
        QCOMPARE(w->windowTitle(), u"CONTROLE DE VEÍCULOS"_s);
        QCOMPARE(w->modulo(), 12);
        QVERIFY(!child<QWidget>(*w, "pgcntrlDados")->isVisible());
        QVERIFY(child<QToolButton>(*w, "dxTileBar1dxTileBarItem1")->isEnabled());
        QCOMPARE(f.dados().pIDCaixa, caixa);
        QCOMPARE(f.dados().pCaixaAberto, u"S"_s);
        QCOMPARE(f.dados().pDataCaixaAberto, u"15/03/2026 07:30:00"_s);
        pageEntradas(*w);
        QVERIFY(child<QWidget>(*w, "pgcntrlDados")->isVisible());
        f.db().exec(u"DELETE FROM INICIA_CAIXA"_s);
    }

    // Cada bloco mostra a sua página do guichê.
    void tilesShowTheirPages_data()
    {
        QTest::addColumn<QString>("tile");
        QTest::addColumn<QString>("page");
        QTest::newRow("Entradas") << u"dxTileBar1dxTileBarItem1"_s << u"tbshtEntrada"_s;
        QTest::newRow("Pagamentos") << u"dxTileBar1dxTileBarItem2"_s << u"tbshtPagamento"_s;
        QTest::newRow("Saídas") << u"dxTileBar1dxTileBarItem3"_s << u"tbshtSaida"_s;
        QTest::newRow("Caixa") << u"dxTileBar1dxTileBarItem4"_s << u"tbshtCaixa"_s;
        QTest::newRow("Liberar") << u"dxTileBar1dxTileBarItem5"_s << u"tbshtLiberar"_s;
        QTest::newRow("Venda") << u"dxTileBar1dxTileBarItem6"_s << u"tbshtVenda"_s;
    }
    void tilesShowTheirPages()
    {
        QFETCH(QString, tile);
        QFETCH(QString, page);
        auto w = openDesk();
        auto* button = w->findChild<QToolButton*>(tile);
        QVERIFY(button);
        QVERIFY(button->isEnabled());
        auto* convenios = w->findChild<QComboBox*>(u"cmbbxConvenio"_s);
        QVERIFY(convenios);
        convenios->addItem(u"de uma pesquisa anterior"_s);
        button->click();
        // "Pagamentos" esvazia a lista de convênios; os outros blocos não mexem nela.
        QCOMPARE(convenios->count() == 0, page == u"tbshtPagamento");
        auto* pages = w->findChild<QTabWidget*>(u"pgcntrlDados"_s);
        QVERIFY(pages->isVisible());
        QCOMPARE(pages->currentWidget()->objectName(), page);
        if (page == u"tbshtPagamento")
            QCOMPARE(w->findChild<QTabWidget*>(u"pgctrnlPagamento"_s)->currentWidget()->objectName(),
                     u"tbshPagTicket"_s);
    }

    // Exatamente os tickets presentes: não cancelados e (abertos, pagos ou
    // sem saída confirmada); um por foto; sem tipo conhecido fora.
    void listShowsPresentTickets()
    {
        addTicket({u"ABERTO"_s, 0, at(8, 0), {}, 0, 0, db::null<int>(), admin});
        addTicket({u"PAGO"_s, 1, at(8, 1)});
        addTicket({u"SAIU"_s, 3, at(8, 2), {}, 1});
        addTicket({u"SEMSAIDA"_s, 3, at(8, 3), {}, 0});
        addTicket({u"CANCELADO"_s, 0, at(8, 4), {}, 0, 1});
        addTicket({u"SEMTIPO"_s, 0, at(8, 5), 999});
        const int totem = addTicket({u"TOTEM"_s, 0, at(8, 6), moto, 0, 0, 3});
        for (int log : {71, 72})
            f.db().exec(u"INSERT INTO LOG_CAMERA (ID, LOG_ID, TICKET_ID) VALUES (0, :L, :T)"_s,
                        {{u"L"_s, log}, {u"T"_s, totem}});

        auto w = openDesk();
        pageEntradas(*w);
        const EntradaModel& m = *w->entradaModel();
        QCOMPARE(identifiers(m), (QStringList{u"ABERTO"_s, u"PAGO"_s, u"SEMSAIDA"_s, u"TOTEM"_s, u"TOTEM"_s}));
        QCOMPARE(m.at(0).pStatus(), u"Aberto"_s);
        QCOMPARE(m.at(1).pStatus(), u"Pago"_s);
        QCOMPARE(m.at(2).pStatus(), QString());
        QCOMPARE(m.at(0).pTipoEntrada(), u"Manual"_s);
        QCOMPARE(m.at(3).pTipoEntrada(), u"Totem"_s);
        QCOMPARE(m.at(0).nomeUsuario, f.dados().pNomeUsuario);
        QCOMPARE(m.at(1).nomeUsuario, QString());
        QCOMPARE(m.at(3).descricao, u"Moto"_s);
        QCOMPARE(m.at(3).logId, 71);
        QCOMPARE(m.at(4).logId, 72);
        QCOMPARE(m.data(m.index(0, EntradaModel::ColEntrada), Qt::DisplayRole).toString(), u"15/03/2026 08:00"_s);

        // O clique na foto abre o visualizador com o evento da linha clicada.
        QString pLog;
        f.dialogs().modalHandler = [&](QDialog& d) {
            pLog = d.property("pLog").toString();
            return int(QDialog::Rejected);
        };
        w->dbgrdEntradaCellClick(m.index(4, EntradaModel::ColFoto));
        QCOMPARE(pLog, u"72"_s);
        QCOMPARE(f.dialogs().records.size(), 1);
        QCOMPARE(f.dialogs().records[0].caption, u"frmVisualizadorFotoCamera"_s);
        f.dialogs().modalHandler = nullptr;
        QList<int> shown;
        w->setPhotoViewer([&](QWidget*, int logId) { shown << logId; });
        w->dbgrdEntradaCellClick(m.index(4, EntradaModel::ColFoto));
        w->dbgrdEntradaCellClick(m.index(0, EntradaModel::ColFoto));   // sem foto
        w->dbgrdEntradaCellClick(m.index(3, EntradaModel::ColPlaca));
        QCOMPARE(shown, QList<int>{72});
    }

    // A recarga mantém o ticket corrente e a rolagem, mesmo quando entra um
    // ticket acima dele; um corrente que saiu não passa para outro.
    void reloadKeepsCurrentTicket()
    {
        QList<int> ids;
        for (int i = 0; i < 60; ++i)
            ids << addTicket({u"T%1"_s.arg(i), 0, at(9, 0).addSecs(60 * i)});
        auto w = openDesk();
        w->resize(1060, 500);
        pageEntradas(*w);
        auto* grid = child<QTableView>(*w, "dbgrdEntrada");
        QCOMPARE(currentTicket(*w), std::optional<int>(ids[0]));   // a primeira carga: a primeira linha

        selectTicket(*w, ids[40]);
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum() / 2);
        const int scroll = grid->verticalScrollBar()->value();
        QVERIFY(scroll > 0);

        auto other = f.secondStation();
        addTicket(other->Conexao(), {u"ANTES"_s, 0, at(6, 0)});   // entra no topo da lista
        w->AtualizaEntradas();
        QCOMPARE(w->entradaModel()->rowCount(), 61);
        QCOMPARE(w->entradaModel()->at(0).identificador, u"ANTES"_s);
        QCOMPARE(currentTicket(*w), std::optional<int>(ids[40]));
        QCOMPARE(grid->verticalScrollBar()->value(), scroll);

        other->Conexao().exec(u"UPDATE TICKETS SET ESTADO = 3, SAIDA_CONFIRMADO = 1 WHERE ID = :ID"_s,
                              {{u"ID"_s, ids[40]}});
        w->AtualizaEntradas();
        QCOMPARE(w->entradaModel()->rowCount(), 60);
        QCOMPARE(currentTicket(*w), std::nullopt);
    }

    // O temporizador só recarrega depois que a página foi carregada, e só
    // quando a contagem mudou.
    void refreshTimer()
    {
        addTicket({u"PRIMEIRO"_s});
        auto w = openDesk(20);
        QVERIFY(w->refreshActive());
        QTest::qWait(80);
        QVERIFY(!w->entradaCarregada());
        QCOMPARE(w->entradaModel()->rowCount(), 0);

        pageEntradas(*w);
        QCOMPARE(w->entradaModel()->rowCount(), 1);
        auto other = f.secondStation();
        addTicket(other->Conexao(), {u"SEGUNDO"_s});
        QTRY_COMPARE(w->entradaModel()->rowCount(), 2);

        // Mesma contagem: a lista fica como está (a troca não aparece).
        other->Conexao().exec(u"UPDATE TICKETS SET IDENTIFICADOR = 'TROCADO' WHERE IDENTIFICADOR = 'SEGUNDO'"_s);
        QTest::qWait(80);
        QCOMPARE(identifiers(*w->entradaModel()), (QStringList{u"PRIMEIRO"_s, u"SEGUNDO"_s}));
    }

    // Banco fora do ar: várias recargas falham e só a primeira mostra a
    // caixa; quando o banco volta a recarga se recupera sozinha (a conexão é
    // reaberta), e uma nova queda mostra uma nova caixa.
    void refreshOutageShowsOneBox()
    {
        addTicket({u"ANTES"_s});
        auto w = openDesk();
        pageEntradas(*w);
        QCOMPARE(w->entradaModel()->rowCount(), 1);
        const db::ConnectionParams good = f.db().params();
        db::ConnectionParams down = good;
        down.host = u"127.0.0.1"_s;
        down.port = 1;   // ninguém escuta: o servidor "caiu"
        auto fallDown = [&] {
            QVERIFY_THROWS_EXCEPTION(db::Error, f.db().open(down));
        };

        fallDown();
        for (int i = 0; i < 4; ++i)
            w->AtualizaEntradas();
        QCOMPARE(f.dialogs().records.size(), 1);
        QCOMPARE(f.dialogs().records.first().call, u"error"_s);

        f.db().open(good);   // o servidor voltou
        addTicket(f.secondStation()->Conexao(), {u"DEPOIS"_s});
        w->AtualizaEntradas();
        QCOMPARE(w->entradaModel()->rowCount(), 2);
        QCOMPARE(f.dialogs().records.size(), 1);

        fallDown();
        w->AtualizaEntradas();
        w->AtualizaEntradas();
        QCOMPARE(f.dialogs().records.size(), 2);
        f.db().open(good);
    }

    // A sessão da estação derrubada no servidor: a próxima recarga reabre a
    // conexão e segue, sem caixa nenhuma.
    void refreshReconnectsAfterKilledSession()
    {
        addTicket({u"ANTES"_s});
        auto w = openDesk();
        pageEntradas(*w);
        const int id = f.db().selectOne(u"SELECT CURRENT_CONNECTION AS ID FROM RDB$DATABASE"_s)->toInt(u"ID");
        auto other = f.secondStation();
        other->Conexao().exec(u"DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :ID"_s, {{u"ID"_s, id}});
        addTicket(other->Conexao(), {u"DEPOIS"_s});
        w->AtualizaEntradas();
        QVERIFY2(f.dialogs().records.isEmpty(), qPrintable(f.dialogs().lastText()));
        QCOMPARE(w->entradaModel()->rowCount(), 2);
    }

    void newEntry_data()
    {
        QTest::addColumn<QString>("placa");
        QTest::addColumn<bool>("veiculoConhecido");
        QTest::addColumn<bool>("comVeiculo");
        QTest::newRow("placa nova") << u"ABC1D23"_s << false << true;
        QTest::newRow("placa conhecida") << u"XYZ9876"_s << true << true;
        QTest::newRow("sem placa") << QString() << false << false;
        QTest::newRow("placa em branco") << u"   "_s << false << false;
    }

    // A entrada grava o ticket (e o veículo novo), volta o painel, recarrega
    // a lista e só então imprime o ticket.
    void newEntry()
    {
        QFETCH(QString, placa);
        QFETCH(bool, veiculoConhecido);
        QFETCH(bool, comVeiculo);
        int conhecido = 0;
        if (veiculoConhecido)
            conhecido = int(f.db().insertReturning(
                u"INSERT INTO VEICULO (ID, PLACA, TIPO_VEICULO_ID) VALUES (0, :P, :T) RETURNING ID"_s,
                {{u"P"_s, placa}, {u"T"_s, carro}}));
        f.clock().set(at(11, 25));
        auto w = openDesk();
        pageEntradas(*w);

        bool checked = false;
        f.printSink().duringPrint = [&] {
            checked = true;
            QVERIFY(!child<QGroupBox>(*w, "pnlEntrada")->isVisibleTo(w.get()));
            QCOMPARE(w->ticketEmEdicao(), std::nullopt);
            QCOMPARE(identifiers(*w->entradaModel()), QStringList{u"4711"_s});
        };
        gravar(*w, placa, u"4711"_s, 1);   // "Moto"
        QVERIFY(checked);
        QCOMPARE(f.dialogs().texts(), QStringList());

        const db::Rows rows = f.db().select(u"SELECT * FROM TICKETS"_s);
        QCOMPARE(int(rows.size()), 1);
        const db::Row& t = rows.front();
        QCOMPARE(t.toInt(u"ESTADO"), 0);
        QCOMPARE(t.text(u"IDENTIFICADOR"), u"4711"_s);
        QCOMPARE(t.value(u"ENTRADA_DATA_HORA").toDateTime().toString(u"dd/MM/yyyy HH:mm:ss"_s),
                 u"15/03/2026 11:25:00"_s);
        QCOMPARE(t.toInt(u"ENTRADA_USUARIO_ID"), admin);
        QVERIFY(t.isNull(u"ENTRADA_EQUIP_ID"));
        QCOMPARE(t.toInt(u"TIPO_VEICULO_ID"), moto);
        QCOMPARE(t.toInt(u"CANCELADO"), 0);
        QCOMPARE(t.toInt(u"SAIDA_CONFIRMADO"), 0);
        QCOMPARE(t.toDouble(u"PAGTO_VALOR"), 0.0);
        const db::Rows veiculos = f.db().select(u"SELECT * FROM VEICULO"_s);
        if (!comVeiculo) {
            QVERIFY(t.isNull(u"VEICULO_ID"));
            QCOMPARE(int(veiculos.size()), 0);
        } else {
            QCOMPARE(int(veiculos.size()), 1);
            const db::Row& v = veiculos.front();
            QCOMPARE(t.toInt(u"VEICULO_ID"), v.toInt(u"ID"));
            QCOMPARE(v.text(u"PLACA"), placa);
            if (veiculoConhecido) {
                QCOMPARE(v.toInt(u"ID"), conhecido);
                QCOMPARE(v.toInt(u"TIPO_VEICULO_ID"), carro);   // o tipo do veículo não muda
            } else {
                QCOMPARE(v.toInt(u"TIPO_VEICULO_ID"), moto);
                QCOMPARE(v.toInt(u"CRIACAO_USU_ID"), admin);
                QCOMPARE(v.value(u"CRIACAO_DATA").toDateTime().time(), QTime(11, 25));
            }
        }

        QCOMPARE(f.printSink().documents.size(), 1);
        const QStringList markup = f.printSink().last().markup;
        QVERIFY2(markup.contains(u"</fn>Identificador : 4711"_s), qPrintable(markup.join(u'\n')));
        QVERIFY(markup.contains(u"</fn>Ticket        : "_s + t.text(u"ID")));
        QVERIFY(markup.contains(u"</fn>Hora Entrada  : 11:25"_s));
        QVERIFY(markup.contains(u"</fn>Placa Veiculo : "_s + (comVeiculo ? placa : QString())));
        QCOMPARE(w->entradaModel()->at(0).placa, comVeiculo ? placa : QString());
    }

    void validation_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("saved");
        QTest::newRow("vazio") << QString() << TfrmControleEntradas::informeIdentificadorText() << QString();
        QTest::newRow("brancos") << u"   "_s << TfrmControleEntradas::informeIdentificadorText() << QString();
        QTest::newRow("de um ticket aberto") << u"500"_s << TfrmControleEntradas::identificadorCadastradoText()
                                             << QString();
        QTest::newRow("zeros à esquerda de um aberto") << u"000500"_s
                                                       << TfrmControleEntradas::identificadorCadastradoText()
                                                       << QString();
        QTest::newRow("de um ticket pago") << u"600"_s << QString() << u"600"_s;
        QTest::newRow("de um ticket que saiu") << u"700"_s << QString() << u"700"_s;
        QTest::newRow("zeros à esquerda") << u"00042"_s << QString() << u"42"_s;
    }

    // Textos da validação: nada gravado, nada impresso, foco no identificador.
    void validation()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, saved);
        addTicket({u"500"_s, 0});
        addTicket({u"600"_s, 1});
        addTicket({u"700"_s, 3, at(8, 0), {}, 1});
        auto w = openDesk();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        pageEntradas(*w);
        child<QPushButton>(*w, "btbtnEntrada")->click();
        auto* ident = child<QLineEdit>(*w, "edtIdentificador");
        ident->setFocus();
        ident->setText(typed);
        // Gravar com o foco no identificador: a saída do campo corre antes.
        w->btbtnGravarEntradaClick();

        if (message.isEmpty()) {
            QCOMPARE(f.dialogs().texts(), QStringList());
            QCOMPARE(count(u"SELECT COUNT(*) FROM TICKETS WHERE IDENTIFICADOR = :I AND ESTADO = 0"_s,
                           {{u"I"_s, saved}}), 1);
            return;
        }
        QCOMPARE(f.dialogs().texts(), QStringList{message});
        QCOMPARE(f.dialogs().records.last().call, u"info"_s);
        QCOMPARE(count(u"SELECT COUNT(*) FROM TICKETS"_s), 3);
        QCOMPARE(f.printSink().documents.size(), 0);
        QVERIFY(child<QGroupBox>(*w, "pnlEntrada")->isVisible());
        QVERIFY(ident->hasFocus());
    }

    // Identificador automático: a caixa não se edita; o sorteio se repete
    // enquanto um ticket presente (não cancelado, sem saída) tem o número.
    void automaticIdentifier()
    {
        f.dados().pGeraIdentificadorAutomatico = u"S"_s;
        addTicket({u"10111"_s, 0});
        addTicket({u"10222"_s, 1});
        addTicket({u"10333"_s, 3, at(8, 0), {}, 1});
        addTicket({u"10444"_s, 0, at(8, 0), {}, 0, 1});
        QList<quint32> draws{111, 222, 333};
        int drawn = 0;
        auto w = openDesk();
        w->setIdentifierSource([&] { ++drawn; return draws.isEmpty() ? 7u : draws.takeFirst(); });
        pageEntradas(*w);
        child<QPushButton>(*w, "btbtnEntrada")->click();
        auto* ident = child<QLineEdit>(*w, "edtIdentificador");
        QCOMPARE(ident->text(), u"(Gerado automaticamente)"_s);
        QVERIFY(ident->isReadOnly());
        QCOMPARE(ident->focusPolicy(), Qt::NoFocus);

        gravar(*w, QString(), QString());
        QCOMPARE(drawn, 3);
        QCOMPARE(count(u"SELECT COUNT(*) FROM TICKETS WHERE IDENTIFICADOR = '10333'"_s), 2);

        draws = {444};   // só um ticket cancelado tem o número
        drawn = 0;
        gravar(*w, QString(), QString());
        QCOMPARE(drawn, 1);
        QCOMPARE(count(u"SELECT COUNT(*) FROM TICKETS WHERE IDENTIFICADOR = '10444'"_s), 2);

        // Sorteio sempre ocupado: não fica preso, sorteia no máximo seis vezes.
        draws = {111, 111, 111, 111, 111, 111, 111, 111};
        drawn = 0;
        gravar(*w, QString(), QString());
        QCOMPARE(drawn, 6);
        QCOMPARE(f.dialogs().texts(), QStringList());
    }

    // Editar: só um ticket ainda aberto no banco se abre; a gravação troca só
    // tipo e veículo; um ticket pago por outra estação enquanto estava aberto
    // no painel não é alterado (nem o veículo novo fica gravado).
    void editIsGuardedByState()
    {
        const int aberto = addTicket({u"ED1"_s, 0, at(8, 0)});
        const int pagoDepois = addTicket({u"ED2"_s, 0, at(8, 5)});
        const int outro = addTicket({u"ED3"_s, 0, at(8, 10)});
        auto w = openDesk();
        pageEntradas(*w);
        auto* panel = child<QGroupBox>(*w, "pnlEntrada");

        // A grade ainda diz "Aberto", mas outra estação já pagou.
        auto other = f.secondStation();
        other->Conexao().exec(u"UPDATE TICKETS SET ESTADO = 1 WHERE ID = :ID"_s, {{u"ID"_s, outro}});
        selectTicket(*w, outro);
        w->dbgrdEntradaDblClick();
        QVERIFY(!panel->isVisible());
        QCOMPARE(w->ticketEmEdicao(), std::nullopt);
        QCOMPARE(w->entradaModel()->at(2).pStatus(), u"Pago"_s);   // recarregada

        selectTicket(*w, aberto);
        w->dbgrdEntradaDblClick();
        QVERIFY(panel->isVisible());
        QCOMPARE(w->ticketEmEdicao(), std::optional<int>(aberto));
        QCOMPARE(child<QLineEdit>(*w, "edtStatus")->text(), u"Aberto"_s);
        QCOMPARE(child<QLineEdit>(*w, "edtEntrada")->text(), u"15/03/2026 08:00"_s);
        QCOMPARE(child<QLineEdit>(*w, "edtIdentificador")->text(), u"ED1"_s);
        QCOMPARE(child<QComboBox>(*w, "cmbbxTipo")->currentText(), u"Carro"_s);
        child<QComboBox>(*w, "cmbbxTipo")->setCurrentIndex(1);
        child<QLineEdit>(*w, "edtPlaca")->setText(u"EDT0001"_s);
        child<QPushButton>(*w, "btbtnGravarEntrada")->click();
        QCOMPARE(f.dialogs().texts(), QStringList());
        QVERIFY(!panel->isVisible());
        auto t = f.db().selectOne(u"SELECT T.*, V.PLACA FROM TICKETS T LEFT JOIN VEICULO V ON V.ID = T.VEICULO_ID"
                                  u" WHERE T.ID = :ID"_s, {{u"ID"_s, aberto}});
        QCOMPARE(t->toInt(u"TIPO_VEICULO_ID"), moto);
        QCOMPARE(t->text(u"PLACA"), u"EDT0001"_s);
        QCOMPARE(t->text(u"IDENTIFICADOR"), u"ED1"_s);
        QCOMPARE(t->toInt(u"ESTADO"), 0);
        QCOMPARE(t->value(u"ENTRADA_DATA_HORA").toDateTime().time(), QTime(8, 0));
        QCOMPARE(f.printSink().documents.size(), 0);

        // Aberto no painel, pago por outra estação antes do "Gravar".
        selectTicket(*w, pagoDepois);
        w->dbgrdEntradaDblClick();
        QCOMPARE(w->ticketEmEdicao(), std::optional<int>(pagoDepois));
        child<QComboBox>(*w, "cmbbxTipo")->setCurrentIndex(1);
        child<QLineEdit>(*w, "edtPlaca")->setText(u"NOVA999"_s);
        other->Conexao().exec(u"UPDATE TICKETS SET ESTADO = 1 WHERE ID = :ID"_s, {{u"ID"_s, pagoDepois}});
        child<QPushButton>(*w, "btbtnGravarEntrada")->click();
        // A mensagem diz o que a outra estação fez.
        QCOMPARE(f.dialogs().texts(), QStringList{u"Ticket já pago em outra estação! Tecle <ENTER>."_s});
        QVERIFY(!panel->isVisible());
        QCOMPARE(w->ticketEmEdicao(), std::nullopt);
        t = f.db().selectOne(u"SELECT * FROM TICKETS WHERE ID = :ID"_s, {{u"ID"_s, pagoDepois}});
        QCOMPARE(t->toInt(u"TIPO_VEICULO_ID"), carro);
        QVERIFY(t->isNull(u"VEICULO_ID"));
        QCOMPARE(count(u"SELECT COUNT(*) FROM VEICULO WHERE PLACA = 'NOVA999'"_s), 0);
    }

    // Falha da impressora: o ticket já está gravado, o painel já voltou, e a
    // falha aparece na caixa de erro.
    void printFailureAfterCommit()
    {
        f.printSink().failures << u"Porta RAW:Balcao indisponível"_s;
        auto w = openDesk();
        pageEntradas(*w);
        gravar(*w, u"FAL0001"_s, u"900"_s);
        QCOMPARE(f.dialogs().texts(), QStringList{u"Porta RAW:Balcao indisponível"_s});
        QCOMPARE(f.dialogs().records.last().call, u"error"_s);
        QCOMPARE(count(u"SELECT COUNT(*) FROM TICKETS WHERE IDENTIFICADOR = '900' AND ESTADO = 0"_s), 1);
        QCOMPARE(count(u"SELECT COUNT(*) FROM VEICULO WHERE PLACA = 'FAL0001'"_s), 1);
        QVERIFY(!child<QGroupBox>(*w, "pnlEntrada")->isVisible());
        QCOMPARE(w->ticketEmEdicao(), std::nullopt);
        QCOMPARE(identifiers(*w->entradaModel()), QStringList{u"900"_s});

        // O próximo "Gravar" é uma entrada nova, não a edição do ticket de antes.
        gravar(*w, QString(), u"901"_s);
        QCOMPARE(count(u"SELECT COUNT(*) FROM TICKETS"_s), 2);
    }

    // "Imprimir Cupom" escolhe o documento pelo estado de agora no banco.
    void printCurrentRow()
    {
        const int aberto = addTicket({u"IMP1"_s, 0, at(8, 0)});
        const int pago = addTicket({u"IMP2"_s, 0, at(8, 5)});
        auto w = openDesk();
        pageEntradas(*w);
        f.db().exec(u"UPDATE TICKETS SET ESTADO = 1, PAGTO_DATA_HORA = :P, PAGTO_VALOR = 5, HORA_SAIR = '09:20',"
                    u" TIPO_PAGAMENTO = 0 WHERE ID = :ID"_s,
                    {{u"P"_s, at(9, 5)}, {u"ID"_s, pago}});

        selectTicket(*w, aberto);
        child<QPushButton>(*w, "btbtnImprimirEntrada")->click();
        selectTicket(*w, pago);   // a grade ainda mostra "Aberto"
        child<QPushButton>(*w, "btbtnImprimirEntrada")->click();
        QCOMPARE(f.printSink().documents.size(), 2);
        QVERIFY(f.printSink().documents[0].markup.contains(u"</fn>Identificador : IMP1"_s));
        const QString recibo = f.printSink().documents[1].markup.join(u'\n');
        QVERIFY2(recibo.contains(u"N. Ticket"_s) && recibo.contains(u"IMP2"_s), qPrintable(recibo));
        QVERIFY(!recibo.contains(u"Identificador :"_s));
    }
};

QTEST_MAIN(TestDeskEntries)
#include "test_desk_entries.moc"
