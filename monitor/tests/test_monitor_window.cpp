#include "common/DataIni.h"
#include "common/IniFile.h"
#include "monitor/MonitorWindow.h"
#include "monitor/tests/EquipmentRows.h"
#include "schema/DatabaseCreator.h"
#include "schema/DatabaseUpgrade.h"
#include "tests/support/EquipmentSimulator.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// A janela do monitor: partida pelo Data.ini da pasta do programa, a caixa de
// falha de conexão, os painéis de status e a área de notificação.
class TestMonitorWindow : public QObject {
    Q_OBJECT

    TestDatabase m_tdb;
    QTemporaryDir m_programDir;
    RecordingDialogs m_dialogs;
    FakeClock m_clock{QDateTime(QDate(2026, 3, 15), QTime(10, 20, 30), Qt::UTC)};
    EquipmentSimulator m_entrada;
    std::unique_ptr<db::Db> m_db;
    bool m_tray = false;

    DataIniConnection good() const
    {
        DataIniConnection c;
        c.server = u"localhost"_s;
        c.database = m_tdb.folder();
        c.user = m_tdb.server().user;
        c.password = m_tdb.server().password;
        return c;
    }
    QString dataIni() const { return m_programDir.path() + u"/Data.ini"_s; }

    std::unique_ptr<MonitorWindow> window(std::function<void(db::Db&)> afterConnect = {})
    {
        MonitorSettings s;
        s.afterConnect = std::move(afterConnect);
        s.programDir = m_programDir.path();
        s.programFile = QCoreApplication::applicationFilePath();
        s.reconnectIntervalMs = 600000;
        s.connectTimeoutMs = 1000;
        s.trayAvailable = [this] { return m_tray; };
        m_db = std::make_unique<db::Db>();
        return std::make_unique<MonitorWindow>(*m_db, m_dialogs, m_clock, s);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_tdb.create(u"test_monitor_window"_s), qPrintable(m_tdb.error()));
        QVERIFY(m_programDir.isValid());
        QVERIFY(m_entrada.listen(u"127.0.0.11"_s, quint16(5000 + QCoreApplication::applicationPid() % 4000)));
        m_tdb.db().exec(u"UPDATE CONFIGURACAO SET CAMINHO_FOTO_CAMERA = '/srv/fotos'"_s);
    }
    void cleanupTestCase() { m_tdb.drop(); }
    void init()
    {
        m_dialogs.clear();
        m_tray = false;
        m_tdb.db().exec(u"DELETE FROM EQUIPAMENTO"_s);
        QVERIFY(writeDataIni(dataIni(), good()));
        QApplication::setQuitOnLastWindowClosed(true);
    }

    // Data.ini bom: conecta sem caixa; título, botão e pasta das fotos.
    void startsConnected()
    {
        auto w = window();
        QVERIFY(w->conectado());
        QVERIFY(m_dialogs.records.isEmpty());
        const QString data =
            QFileInfo(QCoreApplication::applicationFilePath()).lastModified().toString(u"dd/MM/yyyy HH:mm:ss"_s);
        QCOMPARE(w->windowTitle(), u"Duvovaz Idorirevuzivur 1.0"_s + QString(30, u' ') + data);
        QCOMPARE(w->findChild<QPushButton*>(u"btbtnInicia"_s)->text(), u"Iniciar Serviço"_s);
        QVERIFY(w->links().tmrVerificaStatus().isActive());
        QCOMPARE(w->links().tmrVerificaStatus().interval(), 600000);
        w->show();
        QCOMPARE(w->pCaminhoFoto(), u"/srv/fotos"_s);
        QVERIFY(w->isMaximized());
        // Sem equipamento ativo, "Iniciar Serviço" não conecta nada.
        w->findChild<QPushButton*>(u"btbtnInicia"_s)->click();
        QTest::qWait(50);
        QCOMPARE(w->Tabela().rowCount(), 0);
        for (Link l : {Link::Entrada, Link::Saida, Link::Liberacao})
            QVERIFY(w->statusPanel(l)->text().isEmpty());
        QVERIFY(w->mmLogErro()->toPlainText().isEmpty());
    }

    // Depois da conexão da partida o banco é atualizado (o que o programa põe
    // em afterConnect); uma falha ali vai ao "Log de Erros" e a partida segue.
    void upgradeAfterConnecting()
    {
        m_tdb.db().execScript(u"DROP INDEX IX_LOG_CAMERA_TICKET"_s);
        auto w = window([](db::Db& conexao) { schema::upgradeDatabase(conexao); });
        QVERIFY(w->conectado());
        QVERIFY(m_tdb.db().selectOne(u"SELECT 1 AS ACHOU FROM RDB$INDICES"
                                     u" WHERE RDB$INDEX_NAME = 'IX_LOG_CAMERA_TICKET'"_s));
        QVERIFY(w->mmLogErro()->toPlainText().isEmpty());
        w.reset();   // a janela usa a conexão que a próxima substitui

        int chamadas = 0;
        auto falha = window([&](db::Db& conexao) {
            ++chamadas;
            QVERIFY(conexao.isOpen());
            throw schema::CreatorError(u"Falha ao atualizar o banco de dados (teste)"_s);
        });
        QCOMPARE(chamadas, 1);
        QVERIFY(falha->conectado());
        QVERIFY(m_dialogs.records.isEmpty());
        QVERIFY2(falha->mmLogErro()->toPlainText().contains(u"Falha ao atualizar o banco de dados (teste)"_s),
                 qPrintable(falha->mmLogErro()->toPlainText()));
    }

    // Toda falha de conexão dá a mesma caixa, fica no "Log de Erros" e a
    // partida continua (o temporizador segue ligado).
    void connectionFailure_data()
    {
        QTest::addColumn<QString>("case_");
        QTest::newRow("sem Data.ini") << u"missing"_s;
        QTest::newRow("senha errada") << u"password"_s;
        QTest::newRow("pasta errada") << u"folder"_s;
        QTest::newRow("usuário não hexadecimal") << u"hex"_s;
    }
    void connectionFailure()
    {
        QFETCH(QString, case_);
        DataIniConnection c = good();
        QFile::remove(dataIni());
        if (case_ == u"password") {
            c.password += u"x"_s;
            QVERIFY(writeDataIni(dataIni(), c));
        } else if (case_ == u"folder") {
            c.database += u"/nada"_s;
            QVERIFY(writeDataIni(dataIni(), c));
        } else if (case_ == u"hex") {
            QVERIFY(writeDataIni(dataIni(), c));
            IniFile(dataIni()).write(u"FIREBIRD", u"User", u"XYZ!"_s);
        }
        auto w = window();
        QVERIFY(!w->conectado());
        QCOMPARE(m_dialogs.texts(), QStringList{u"Ocorreu uma Falha na conexão com o Banco de Dados!"_s});
        QCOMPARE(m_dialogs.records.at(0).call, u"info"_s);
        QVERIFY(w->mmLogErro()->toPlainText().startsWith(
            u"15/03/2026 10:20:30 Ocorreu uma Falha na conexão com o Banco de Dados!"_s));
        QVERIFY(w->links().tmrVerificaStatus().isActive());
    }

    // "Iniciar Serviço" abre as conexões; o painel 0 e a grade seguem a entrada.
    void statusPanelsFollowTheConnection()
    {
        insertEquipment(m_tdb.db(), {u"Entrada"_s, m_entrada.address(), m_entrada.portText(), 0});
        auto w = window();
        w->show();
        w->findChild<QPushButton*>(u"btbtnInicia"_s)->click();
        QVERIFY(m_entrada.waitForConnection());
        QTRY_COMPARE(w->statusPanel(Link::Entrada)->text(), u"Entrada : conectado"_s);
        QCOMPARE(w->Tabela().rowCount(), 1);
        QCOMPARE(w->Tabela().index(0, MonitoringTable::ColAtivo).data().toString(), u"Sim"_s);
        QVERIFY(w->statusPanel(Link::Saida)->text().isEmpty());
        m_entrada.dropConnection();
        QTRY_COMPARE(w->statusPanel(Link::Entrada)->text(), u"Entrada : desconectado"_s);
        QCOMPARE(w->Tabela().index(0, MonitoringTable::ColAtivo).data().toString(), u"Nao"_s);
        w->setLinkStatus(Link::Liberacao, true);
        QCOMPARE(w->statusPanel(Link::Liberacao)->text(), u"Liberação : conectado"_s);
    }

    // A janela liga o serviço da catraca às conexões: o ticket lido na
    // entrada recebe a sua resposta, a grade mostra o que foi e veio, e o
    // evento fica em LOG_EQUIPAMENTOS.
    void entranceEventGetsItsReply()
    {
        m_tdb.db().exec(u"DELETE FROM TICKETS"_s);
        m_tdb.db().exec(u"DELETE FROM LOG_EQUIPAMENTOS"_s);
        insertEquipment(m_tdb.db(), {u"Entrada"_s, m_entrada.address(), m_entrada.portText(), 0, true, 3, 1, 2});
        auto w = window();
        w->show();
        w->findChild<QPushButton*>(u"btbtnInicia"_s)->click();
        QVERIFY(m_entrada.waitForConnection());
        QTRY_COMPARE(w->Tabela().index(0, MonitoringTable::ColAtivo).data().toString(), u"Sim"_s);
        m_entrada.clearReceived();
        const QString evento = u"01+REON+000+0]00000000000000004711]15/03/2026 10:20:30]1]0]1"_s;
        QVERIFY(m_entrada.send(evento));
        QVERIFY(m_entrada.waitForFrames(1));
        const QString resposta = u"01+REON+00+1]7]Acesso liberado}ACESSO LIBERADO]"_s;
        QCOMPARE(m_entrada.received().first(), resposta);
        QCOMPARE(w->Tabela().index(0, MonitoringTable::ColRecebeu).data().toString(), evento);
        QCOMPARE(w->Tabela().index(0, MonitoringTable::ColEnviou).data().toString(), resposta);
        const auto v = m_tdb.connect();
        QCOMPARE(v->select(u"SELECT ID FROM TICKETS WHERE IDENTIFICADOR = '4711' AND ESTADO = 0"_s).size(), size_t(1));
        QCOMPARE(v->select(u"SELECT ID_LOG FROM LOG_EQUIPAMENTOS"_s).size(), size_t(1));
        m_entrada.dropConnection();
    }

    // Com área de notificação, "Minimizar" esconde a janela e mostra o ícone;
    // sem ela, só minimiza (a janela escondida não teria como voltar).
    void minimiseAndRestore_data()
    {
        QTest::addColumn<bool>("tray");
        QTest::newRow("com bandeja") << true;
        QTest::newRow("sem bandeja") << false;
    }
    void minimiseAndRestore()
    {
        QFETCH(bool, tray);
        m_tray = tray;
        auto w = window();
        w->show();
        QVERIFY(!w->CtiPrincipal()->isVisible());
        QCOMPARE(w->SairdaAplicao1()->text(), u"Sair da Aplicação"_s);

        w->findChild<QPushButton*>(u"Button1"_s)->click();
        QCOMPARE(w->isVisible(), !tray);
        QCOMPARE(w->isMinimized(), !tray);
        QCOMPARE(w->CtiPrincipal()->isVisible(), tray);
        QCOMPARE(QApplication::quitOnLastWindowClosed(), !tray);
        QCOMPARE(w->SairdaAplicao1()->text(), tray ? u"Sair da Aplicação"_s : u"Minimizar para a bandeja"_s);

        w->findChild<QAction*>(u"RestaurarAplicao1"_s)->trigger();
        QVERIFY(w->isVisible());
        QVERIFY(!w->isMinimized());
        QVERIFY(!w->CtiPrincipal()->isVisible());
        QVERIFY(QApplication::quitOnLastWindowClosed());
        QCOMPARE(w->SairdaAplicao1()->text(), u"Minimizar para a bandeja"_s);

        // O duplo clique no ícone alterna.
        w->CtiPrincipalDblClick();
        QVERIFY(!w->isVisible());
        QVERIFY(w->CtiPrincipal()->isVisible());
        w->CtiPrincipalDblClick();
        QVERIFY(w->isVisible());
        QVERIFY(!w->CtiPrincipal()->isVisible());
    }

    // "Sair da Aplicação" fecha a janela, mesmo escondida, e encerra o programa.
    void exitEndsTheProgram()
    {
        m_tray = true;
        auto w = window();
        w->show();
        w->HideApplication();
        QSignalSpy encerrar(w.get(), &MonitorWindow::encerrar);
        w->SairdaAplicao1()->trigger();
        QCOMPARE(encerrar.size(), 1);
        QVERIFY(!w->links().tmrVerificaStatus().isActive());
    }
};

QTEST_MAIN(TestMonitorWindow)
#include "test_monitor_window.moc"
