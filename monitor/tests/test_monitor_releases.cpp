#include "common/DataIni.h"
#include "monitor/EquipmentLinks.h"
#include "monitor/EquipmentProtocol.h"
#include "monitor/FrameCodec.h"
#include "monitor/MonitorWindow.h"
#include "monitor/ReleaseExecutor.h"
#include "monitor/tests/EquipmentRows.h"
#include "monitor/tests/MonitorFixture.h"
#include "tests/support/EquipmentSimulator.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/TestDatabase.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString kLiberacao = u"01+REON+00+1]7]Acesso liberado}OBRIGADO]"_s;
}

// As liberações manuais que o balcão enfileira, executadas pelo monitor contra
// dois equipamentos simulados no loopback.
class TestMonitorReleases : public QObject {
    Q_OBJECT

    TestDatabase m_tdb;
    EquipmentSimulator m_entrada, m_saida;
    RecordingDialogs m_dialogs;
    FakeClock m_clock{QDateTime(QDate(2026, 3, 15), QTime(10, 20, 30), Qt::UTC)};
    std::unique_ptr<MonitoringTable> m_table;
    std::unique_ptr<EquipmentLinks> m_links;
    std::unique_ptr<ReleaseExecutor> m_exec;
    QStringList m_errors;

    ReleaseExecutor& executor(db::Db& db, int pollMs = 600000)
    {
        m_exec.reset();
        m_links.reset();
        m_table = std::make_unique<MonitoringTable>();
        EquipmentLinks::Options lo;
        lo.reconnectIntervalMs = 600000;
        m_links = std::make_unique<EquipmentLinks>(db, *m_table, lo);
        ReleaseExecutor::Options o;
        o.pollIntervalMs = pollMs;
        o.connectTimeoutMs = 3000;
        m_exec = std::make_unique<ReleaseExecutor>(db, *m_links, m_dialogs, m_clock, o);
        connect(m_exec.get(), &ReleaseExecutor::errorReported, this, [this](const QString& e) { m_errors << e; });
        return *m_exec;
    }

    int equipment(const QString& name, const QString& ip, const QString& port, int entSai)
    {
        return insertEquipment(m_tdb.db(), {name, ip, port, entSai});
    }
    int person(const QString& cracha)
    {
        return int(m_tdb.db().insertReturning(
            u"INSERT INTO PESSOA (ID_PESSOA, NOME, ATIVO, CRACHA) VALUES (0, 'Ana', 1, :C) RETURNING ID_PESSOA"_s,
            {{u"C"_s, cracha}}));
    }
    // Como o balcão enfileira: chave 0, EXECUTOU pelo padrão da coluna.
    int queue(int equipamento, int pessoa, int tipo, int usuario = 1)
    {
        return int(m_tdb.db().insertReturning(
            u"INSERT INTO LIBERACOES_MANUAIS (ID, DATA, EQUIPAMENTO_ID, TIPO_LIBERACAO, USUARIO_ID, PESSOA_ID)"
            " VALUES (0, :D, :E, :T, :U, :P) RETURNING ID"_s,
            {{u"D"_s, m_clock.now()}, {u"E"_s, equipamento}, {u"T"_s, tipo}, {u"U"_s, usuario}, {u"P"_s, pessoa}}));
    }
    int executou(int id)
    {
        auto v = m_tdb.connect();
        return v->selectOne(u"SELECT EXECUTOU FROM LIBERACOES_MANUAIS WHERE ID = :ID"_s, {{u"ID"_s, id}})
            ->toInt(u"EXECUTOU");
    }
    db::Rows logRows()
    {
        auto v = m_tdb.connect();
        return v->select(u"SELECT * FROM LOG_EQUIPAMENTOS ORDER BY ID_LOG"_s);
    }
    int waitBoxes() const
    {
        int n = 0;
        for (const auto& r : m_dialogs.records)
            n += r.call == u"modal" && r.caption == u"AMsgDialog" && r.text == u"Liberação";
        return n;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_tdb.create(u"test_monitor_releases"_s), qPrintable(m_tdb.error()));
        const quint16 base = quint16(2000 + QCoreApplication::applicationPid() % 4000);
        QVERIFY(m_entrada.listen(u"127.0.0.11"_s, base));
        QVERIFY(m_saida.listen(u"127.0.0.12"_s, base));
    }
    void cleanupTestCase()
    {
        m_exec.reset();
        m_links.reset();
        m_tdb.drop();
    }
    void init()
    {
        for (const char16_t* t : {u"LOG_EQUIPAMENTOS", u"LIBERACOES_MANUAIS", u"EQUIPAMENTO", u"PESSOA"})
            m_tdb.db().exec(u"DELETE FROM "_s + QString::fromUtf16(t));
        m_dialogs.clear();
        m_errors.clear();
    }
    void cleanup()
    {
        m_exec.reset();
        m_links.reset();
        for (EquipmentSimulator* s : {&m_entrada, &m_saida}) {
            s->dropConnection();
            s->clearReceived();
        }
    }

    // Uma liberação com pessoa (entrada) e uma do balcão, sem pessoa (saída):
    // cada equipamento recebe o quadro exato, as duas ficam executadas, cada
    // uma com a sua caixa de espera e o seu registro. Uma passada seguinte não
    // manda nada de novo.
    void carriesOutQueuedReleases()
    {
        const int ent = equipment(u"Entrada"_s, m_entrada.address(), m_entrada.portText(), 0);
        const int sai = equipment(u"Saída"_s, m_saida.address(), m_saida.portText(), 1);
        const int ana = person(u"777"_s);
        const int comPessoa = queue(ent, ana, 0, 1);
        const int semPessoa = queue(sai, 0, 1, 2);

        ReleaseExecutor& ex = executor(m_tdb.db());
        ex.ProcessaLiberacoesManuais();
        QVERIFY(m_entrada.waitForFrames(1));
        QVERIFY(m_saida.waitForFrames(1));
        QCOMPARE(m_entrada.received(), QStringList{kLiberacao});
        QCOMPARE(m_saida.received(), QStringList{kLiberacao});
        QCOMPARE(m_entrada.malformed() + m_saida.malformed(), 0);   // STX, tamanho, XOR e ETX conferidos
        QCOMPARE(textoLiberacaoManual(), kLiberacao);
        QCOMPARE(executou(comPessoa), 1);
        QCOMPARE(executou(semPessoa), 1);
        QCOMPARE(waitBoxes(), 2);
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
        QCOMPARE(m_links->clntLiberacao().state(), QAbstractSocket::UnconnectedState);

        const db::Rows log = logRows();
        QCOMPARE(log.size(), 2);
        const struct {
            int equipamento;
            QVariant pessoa;
            int entSai;
            QString identificador;
            int usuario;
        } expected[] = {{ent, ana, 0, u"777"_s, 1}, {sai, QVariant(), 1, QString(), 2}};
        for (int i = 0; i < 2; ++i) {
            const db::Row& r = log[i];
            QCOMPARE(r.value(u"DATA").toDateTime(), m_clock.now());
            QCOMPARE(r.toInt(u"EQUIPAMENTO_ID"), expected[i].equipamento);
            QCOMPARE(r.isNull(u"PESSOA_ID"), expected[i].pessoa.isNull());
            if (!expected[i].pessoa.isNull())
                QCOMPARE(r.toInt(u"PESSOA_ID"), expected[i].pessoa.toInt());
            QCOMPARE(r.toInt(u"ENT_SAI"), expected[i].entSai);
            QCOMPARE(r.text(u"EVENTO"), u"LIBERACAO MANUAL"_s);
            QCOMPARE(r.text(u"IDENTIFICADOR"), expected[i].identificador);
            QVERIFY(!r.isNull(u"IDENTIFICADOR"));
            QCOMPARE(r.toInt(u"RECUSADO"), 0);
            QCOMPARE(r.text(u"MOTIVO_RECUSADO"), QString());
            QCOMPARE(r.toInt(u"USUARIO_ID"), expected[i].usuario);
        }

        ex.ProcessaLiberacoesManuais();
        QTest::qWait(100);
        QCOMPARE(m_entrada.received().size() + m_saida.received().size(), 2);
        QCOMPARE(logRows().size(), 2);
        QCOMPARE(waitBoxes(), 2);
    }

    // Equipamento fora do ar: uma linha no "Log de Erros", e a liberação é
    // marcada e registrada assim mesmo, dentro do prazo da conexão, uma vez só.
    void unreachableEquipmentIsStillMarkedAndLogged()
    {
        QString porta;
        {
            // Uma porta que estava livre; fechado o simulador, ninguém escuta nela.
            EquipmentSimulator desligado;
            QVERIFY(desligado.listen(u"127.0.0.14"_s, m_entrada.port()));
            porta = desligado.portText();
        }
        const int eq = equipment(u"Entrada Desligada"_s, u"127.0.0.14"_s, porta, 0);
        const int id = queue(eq, 0, 0);

        ReleaseExecutor& ex = executor(m_tdb.db());
        QElapsedTimer t;
        t.start();
        ex.ProcessaLiberacoesManuais();
        QVERIFY(t.elapsed() < 3500);
        QCOMPARE(executou(id), 1);
        QCOMPARE(logRows().size(), 1);
        QCOMPARE(logRows()[0].text(u"EVENTO"), u"LIBERACAO MANUAL"_s);
        QCOMPARE(m_errors.size(), 1);
        QCOMPARE(m_errors[0], u"Liberação "_s + QString::number(id) + u" : o equipamento 127.0.0.14:"_s + porta +
                                  u" não conectou; a liberação foi registrada sem ser enviada."_s);

        ex.ProcessaLiberacoesManuais();
        QCOMPARE(logRows().size(), 1);
        QCOMPARE(m_errors.size(), 1);
    }

    // Uma porta que não é inteira deixa a sua liberação pendente (com uma
    // linha de erro só, por mais passadas que haja); uma liberação de
    // equipamento que não existe também espera; as outras saem.
    void brokenRowsStayPendingAndOthersRun()
    {
        const int ruim = equipment(u"Porta Ruim"_s, m_saida.address(), u"12a"_s, 1);
        const int ent = equipment(u"Entrada"_s, m_entrada.address(), m_entrada.portText(), 0);
        const int portaRuim = queue(ruim, 0, 1);
        const int semEquipamento = queue(ent + 1000, 0, 0);
        const int boa = queue(ent, 0, 0);

        ReleaseExecutor& ex = executor(m_tdb.db());
        ex.ProcessaLiberacoesManuais();
        ex.ProcessaLiberacoesManuais();
        QVERIFY(m_entrada.waitForFrames(1));
        QCOMPARE(m_entrada.received(), QStringList{kLiberacao});
        QCOMPARE(executou(boa), 1);
        QCOMPARE(executou(portaRuim), 0);
        QCOMPARE(executou(semEquipamento), 0);
        QCOMPARE(logRows().size(), 1);
        QCOMPARE(m_errors.size(), 1);
        QVERIFY2(m_errors[0].startsWith(u"Liberação "_s + QString::number(portaRuim) + u" : "_s),
                 qPrintable(m_errors[0]));
        QVERIFY(m_errors[0].contains(u"12a"_s));
    }

    // A leitura das pendentes falhando (banco fora do ar) vai uma vez ao log e
    // a espera recomeça; com o banco de volta, a fila anda.
    void failingPendingQueryIsLoggedAndPollingGoesOn()
    {
        const int ent = equipment(u"Entrada"_s, m_entrada.address(), m_entrada.portText(), 0);
        db::Db foraDoAr;   // nunca aberto: cada passada tenta abrir e falha
        ReleaseExecutor& ex = executor(foraDoAr, 30);
        ex.start();
        QTRY_VERIFY_WITH_TIMEOUT(ex.passCount() >= 3, 5000);
        QCOMPARE(m_errors.size(), 1);
        QVERIFY(m_errors[0].startsWith(u"Liberações manuais : "_s));
        QVERIFY(ex.running());

        const int id = queue(ent, 0, 0);
        foraDoAr.open(m_tdb.params());
        QVERIFY(m_entrada.waitForFrames(1, 5000));
        QTRY_COMPARE(executou(id), 1);
        ex.stop();
        m_exec.reset();
        m_links.reset();
    }

    // Enquanto um texto da entrada é tratado (num laço aninhado, como o dos
    // retratos), nenhuma passada se mete no meio; ela sai logo depois.
    void noPassWhileAMessageIsHandled()
    {
        struct Slow : GateMessageHandler {
            std::function<void()> during;
            void messageReceived(EquipmentSocket&, const QString&) override { during(); }
        } handler;
        equipment(u"Entrada"_s, m_entrada.address(), m_entrada.portText(), 0);
        const int sai = equipment(u"Saída"_s, m_saida.address(), m_saida.portText(), 1);
        const int id = queue(sai, 0, 1);
        ReleaseExecutor& ex = executor(m_tdb.db(), 30);
        int duranteTexto = -1;
        handler.during = [&] {
            ex.start();
            QTest::qWait(300);
            duranteTexto = executou(id);
        };
        m_links->setMessageHandler(&handler);
        m_links->reconnect();
        QVERIFY(m_entrada.waitForConnection());
        QVERIFY(m_entrada.send(u"01+REON+000+0]00000000000000012345]05/03/2026 08:09:10]1]0]01"_s));
        QTRY_COMPARE(duranteTexto, 0);
        QVERIFY(m_saida.waitForFrames(1, 5000));
        QTRY_COMPARE(executou(id), 1);
        ex.stop();
        m_links->setMessageHandler(nullptr);
    }

    // A caixa de espera: texto, título e o rótulo contando até fechar sozinha
    // em meio segundo.
    void waitBoxClosesItselfAfterHalfASecond()
    {
        QMessageBox box;
        montaCaixaAguarde(box);
        QCOMPARE(box.objectName(), u"AMsgDialog"_s);
        QCOMPARE(box.windowTitle(), u"Liberação"_s);
        QCOMPARE(box.text(), u"Aguarde a liberação da Cancela."_s);
        QCOMPARE(box.standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        auto* lbl = box.findChild<QLabel*>(u"lbl"_s);
        QVERIFY(lbl);
        QCOMPARE(lbl->text(), u"Aguarde..."_s);
        QElapsedTimer t;
        t.start();
        box.exec();
        QVERIFY2(t.elapsed() >= 450 && t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(lbl->text(), u"Tempo : 5"_s);
    }

    // O que o balcão enfileirou com o monitor parado sai logo depois da
    // partida, pelo executor que a janela liga.
    void releasesQueuedWhileDownRunAtStart()
    {
        const int ent = equipment(u"Entrada"_s, m_entrada.address(), m_entrada.portText(), 0);
        const int id = queue(ent, 0, 0);
        QTemporaryDir dir;
        QVERIFY(writeDataIni(dir.path() + u"/Data.ini"_s, suiteConnection(m_tdb)));
        db::Db janelaDb;
        MonitorWindow w(janelaDb, m_dialogs, m_clock, quietMonitorSettings(dir.path(), 100));
        QVERIFY(w.MyThread().running());
        QCOMPARE(w.MyThread().TimerPoll().interval(), 100);
        QVERIFY(m_entrada.waitForFrames(1, 5000));
        QCOMPARE(m_entrada.received(), QStringList{kLiberacao});
        QTRY_COMPARE(executou(id), 1);
        QTRY_COMPARE(w.statusPanel(Link::Liberacao)->text(), u"Liberação : desconectado"_s);
        w.close();
        QVERIFY(!w.MyThread().running());
    }
};

QTEST_MAIN(TestMonitorReleases)
#include "test_monitor_releases.moc"
