#include "monitor/EquipmentLinks.h"
#include "monitor/EquipmentProtocol.h"
#include "monitor/tests/EquipmentRows.h"
#include "tests/support/EquipmentSimulator.h"
#include "tests/support/TestDatabase.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString kEntradaIp = u"127.0.0.11"_s;
const QString kSaidaIp = u"127.0.0.12"_s;
const QString kOutraIp = u"127.0.0.13"_s;
const QString kEvento = u"01+REON+000+0]00000000000000012345]05/03/2026 08:09:10]1]0]01"_s;

// Guarda cada texto entregue e, se pedido, responde pela mesma conexão.
class RecordingHandler : public GateMessageHandler {
public:
    struct Message {
        Link link;
        QString ip;
        int equipmentId;
        QString payload;
    };
    QList<Message> messages;
    EquipmentLinks* links = nullptr;
    QString reply;
    std::function<void(EquipmentSocket&)> during;

    void messageReceived(EquipmentSocket& socket, const QString& payload) override
    {
        messages.append({socket.link(), socket.target().ip, socket.target().id, payload});
        if (during)
            during(socket);
        if (!reply.isEmpty())
            links->EnviaResposta(reply, socket);
    }
};
}  // namespace

// As conexões com os equipamentos de entrada e saída sobre um banco de teste e
// dois equipamentos simulados no loopback.
class TestMonitorLinks : public QObject {
    Q_OBJECT

    TestDatabase m_tdb;
    EquipmentSimulator m_entrada, m_saida, m_outra;
    std::unique_ptr<MonitoringTable> m_table;
    std::unique_ptr<EquipmentLinks> m_links;
    RecordingHandler m_handler;

    EquipmentLinks& makeLinks(int intervalMs = 600000)
    {
        m_links.reset();
        m_table = std::make_unique<MonitoringTable>();
        EquipmentLinks::Options o;
        o.reconnectIntervalMs = intervalMs;
        o.connectTimeoutMs = 1000;
        o.frameQuietMs = 100;
        m_links = std::make_unique<EquipmentLinks>(m_tdb.db(), *m_table, o);
        m_handler = RecordingHandler();
        m_handler.links = m_links.get();
        m_links->setMessageHandler(&m_handler);
        return *m_links;
    }

    QString ativo(const QString& ip) const
    {
        const auto row = m_table->find(ip);
        return row ? row->ativo : u"(sem linha)"_s;
    }

    int entrance(const QString& name = u"Entrada Principal"_s)
    {
        return insertEquipment(m_tdb.db(), {name, kEntradaIp, m_entrada.portText(), 0, true, 3, 1, 2});
    }
    int exit()
    {
        return insertEquipment(m_tdb.db(), {u"Saída Principal"_s, kSaidaIp, m_saida.portText(), 1, true, 4, 5, 6});
    }

    // Volta manual, e espera as conexões no ar.
    bool connectAll(std::initializer_list<EquipmentSimulator*> sims)
    {
        m_links->reconnect();
        for (EquipmentSimulator* s : sims) {
            if (!s->waitForConnection())
                return false;
            const QString ip = s->address();
            if (!QTest::qWaitFor([&] { return ativo(ip) == u"Sim"; }, 3000))
                return false;
        }
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_tdb.create(u"test_monitor_links"_s), qPrintable(m_tdb.error()));
        const quint16 base = quint16(4000 + QCoreApplication::applicationPid() % 4000);
        QVERIFY(m_entrada.listen(kEntradaIp, base));
        QVERIFY(m_saida.listen(kSaidaIp, base));
        QVERIFY(m_outra.listen(kOutraIp, base));
    }
    void cleanupTestCase()
    {
        m_links.reset();
        m_tdb.drop();
    }
    void init()
    {
        m_tdb.db().exec(u"DELETE FROM EQUIPAMENTO"_s);
        makeLinks();
    }
    void cleanup()
    {
        m_links.reset();
        for (EquipmentSimulator* s : {&m_entrada, &m_saida, &m_outra}) {
            s->dropConnection();
            s->clearReceived();
        }
        QTest::qWait(20);
    }

    // Entrada e saída ativas conectam; cada uma tem a sua linha; a inativa nem
    // conecta nem aparece. Cada volta fecha e reabre, relê o cadastro e mantém
    // RECEBEU, ENVIOU e o recusado.
    void connectsActiveEquipmentAndWritesRows()
    {
        const int idE = entrance();
        const int idS = exit();
        insertEquipment(m_tdb.db(), {u"Entrada Desligada"_s, kOutraIp, m_outra.portText(), 0, false});
        QSignalSpy status(m_links.get(), &EquipmentLinks::statusChanged);
        const int inactiveAccepted = m_outra.connectionCount();

        QVERIFY(connectAll({&m_entrada, &m_saida}));
        QCOMPARE(m_table->rows().size(), 2);
        const MonitoringRow e = *m_table->find(kEntradaIp);
        QCOMPARE(e.equipment.name, u"Entrada Principal"_s);
        QCOMPARE(e.equipment.id, idE);
        QCOMPARE(e.equipment.entSai, 0);
        QCOMPARE(e.equipment.tipoVeiculoId, std::optional<int>(3));
        QCOMPARE(e.equipment.canalVisitante, std::optional<int>(1));
        QCOMPARE(e.equipment.canalFixo, std::optional<int>(2));
        const MonitoringRow s = *m_table->find(kSaidaIp);
        QCOMPARE(s.equipment.id, idS);
        QCOMPARE(s.equipment.entSai, 1);
        QCOMPARE(m_links->clntSaida().target().ip, kSaidaIp);
        QVERIFY(!m_table->find(kOutraIp));
        QTest::qWait(200);
        QCOMPARE(m_outra.connectionCount(), inactiveAccepted);
        const QList<QVariantList> up{{QVariant::fromValue(Link::Entrada), true},
                                     {QVariant::fromValue(Link::Saida), true}};
        QCOMPARE(QList<QVariantList>(status.begin(), status.end()), up);

        m_table->setRecebeu(kEntradaIp, u"recebido"_s);
        m_table->setEnviou(kEntradaIp, u"enviado"_s, u"12345"_s);
        m_tdb.db().exec(u"UPDATE EQUIPAMENTO SET NOME_EQUIPAMENTO = 'Entrada Nova' WHERE ID_EQUIPAMENTO = :ID"_s,
                        {{u"ID"_s, idE}});
        status.clear();
        const int before = m_entrada.connectionCount();
        m_links->reconnect();
        // A conexão que estava no ar cai (desconexão tratada) antes de reabrir.
        QVERIFY(status.size() >= 2);
        QCOMPARE(status.at(0), (QVariantList{QVariant::fromValue(Link::Entrada), false}));
        QVERIFY(m_entrada.waitForNewConnection());
        QVERIFY(m_entrada.connectionCount() > before);
        QTRY_COMPARE(ativo(kEntradaIp), u"Sim"_s);
        const MonitoringRow again = *m_table->find(kEntradaIp);
        QCOMPARE(again.equipment.name, u"Entrada Nova"_s);
        QCOMPARE(again.recebeu, u"recebido"_s);
        QCOMPARE(again.enviou, u"enviado"_s);
        QCOMPARE(again.crachaRecusado, u"12345"_s);
    }

    // Cada texto chega inteiro ao tratador, uma vez, com a conexão que o trouxe,
    // e vai para RECEBEU; a resposta volta como um quadro correto.
    void messageReachesHandlerWhole_data()
    {
        QTest::addColumn<bool>("viaExit");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("payloads");
        QTest::newRow("inteiro") << false << u"whole"_s << QStringList{kEvento};
        QTest::newRow("partido em quatro") << false << u"split"_s << QStringList{kEvento};
        QTest::newRow("dois numa escrita") << false << u"two"_s << QStringList{kEvento, u"01+REON+000+9"_s};
        QTest::newRow("saída, partido") << true << u"split"_s << QStringList{kEvento};
        QTest::newRow("tamanho errado, depois do silêncio") << false << u"wronglength"_s << QStringList{u"abc"_s};
    }
    void messageReachesHandlerWhole()
    {
        QFETCH(bool, viaExit);
        QFETCH(QString, mode);
        QFETCH(QStringList, payloads);
        const int idE = entrance();
        const int idS = exit();
        QVERIFY(connectAll({&m_entrada, &m_saida}));
        EquipmentSimulator& sim = viaExit ? m_saida : m_entrada;
        m_handler.reply = RespostaLiberacao(u"OBRIGADO"_s);

        if (mode == u"whole")
            QVERIFY(sim.send(payloads.at(0)));
        else if (mode == u"split")
            QVERIFY(sim.sendSplit(payloads.at(0), {1, 2, 30}));
        else if (mode == u"two")
            QVERIFY(sim.sendTwo(payloads.at(0), payloads.at(1)));
        else
            QVERIFY(sim.sendRaw(QByteArray::fromHex("0209006162636303")));

        QTRY_COMPARE(m_handler.messages.size(), payloads.size());
        QTest::qWait(150);
        QCOMPARE(m_handler.messages.size(), payloads.size());
        for (int i = 0; i < payloads.size(); ++i) {
            const RecordingHandler::Message& m = m_handler.messages.at(i);
            QCOMPARE(m.payload, payloads.at(i));
            QCOMPARE(m.link, viaExit ? Link::Saida : Link::Entrada);
            QCOMPARE(m.ip, sim.address());
            QCOMPARE(m.equipmentId, viaExit ? idS : idE);
        }
        QCOMPARE(m_table->find(sim.address())->recebeu, payloads.last());
        QVERIFY(sim.waitForFrames(int(payloads.size())));
        for (const QString& r : sim.received())
            QCOMPARE(r, m_handler.reply);
        QCOMPARE(sim.malformed(), 0);
    }

    // O equipamento derruba a conexão: a linha e o status caem na hora, e a
    // volta seguinte reconecta.
    void reconnectsAfterPeerDrops()
    {
        entrance();
        EquipmentLinks& links = makeLinks(800);
        QSignalSpy status(&links, &EquipmentLinks::statusChanged);
        QSignalSpy ticks(&links, &EquipmentLinks::reconnected);
        links.start();
        QVERIFY(ticks.wait(3000));
        QVERIFY(m_entrada.waitForConnection());
        QTRY_COMPARE(ativo(kEntradaIp), u"Sim"_s);
        const int tick = links.reconnectCount();
        const int accepted = m_entrada.connectionCount();
        status.clear();

        m_entrada.dropConnection();
        QTRY_COMPARE_WITH_TIMEOUT(ativo(kEntradaIp), u"Nao"_s, 500);
        QCOMPARE(links.reconnectCount(), tick);   // foi a desconexão, não a volta
        QCOMPARE(status.first(), (QVariantList{QVariant::fromValue(Link::Entrada), false}));

        QVERIFY(m_entrada.waitForNewConnection(3000));
        QVERIFY(m_entrada.connectionCount() > accepted);
        QTRY_COMPARE(ativo(kEntradaIp), u"Sim"_s);
        QVERIFY(links.reconnectCount() > tick);
    }

    // Duas entradas ativas: as duas têm linha, a conexão fica na última por nome.
    void twoEntrancesLastNameStays()
    {
        entrance(u"Entrada A"_s);
        insertEquipment(m_tdb.db(), {u"Entrada B"_s, kOutraIp, m_outra.portText(), 0});
        QVERIFY(connectAll({&m_outra}));
        QCOMPARE(m_table->rows().size(), 2);
        QCOMPARE(m_links->clntEntrada().target().ip, kOutraIp);
        QTest::qWait(200);
        QCOMPARE(ativo(kEntradaIp), u"Nao"_s);
        QTRY_VERIFY(!m_entrada.isConnected());
        QCOMPARE(ativo(kOutraIp), u"Sim"_s);
    }

    // Um NR_PORTA que não é inteiro relata o erro e encerra a volta nessa linha.
    void nonIntegerPortEndsTheTick()
    {
        entrance(u"A Entrada"_s);
        insertEquipment(m_tdb.db(), {u"B Saída"_s, kSaidaIp, u"x1"_s, 1});
        insertEquipment(m_tdb.db(), {u"C Saída"_s, kOutraIp, m_outra.portText(), 1});
        QSignalSpy errors(m_links.get(), &EquipmentLinks::errorReported);
        const int accepted = m_outra.connectionCount();
        QVERIFY(connectAll({&m_entrada}));
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.at(0).at(0).toString(), u"'x1' não é um valor inteiro válido"_s);
        QCOMPARE(m_table->rows().size(), 1);
        QTest::qWait(200);
        QCOMPARE(m_outra.connectionCount(), accepted);
        QVERIFY(!m_table->find(kOutraIp));
    }

    // A volta que vence enquanto um texto é tratado (laço de eventos aninhado)
    // não fecha a conexão no meio: roda uma vez, logo depois, e a resposta
    // escrita antes dela chega inteira.
    void tickDuringMessageRunsRightAfter()
    {
        entrance();
        EquipmentLinks& links = makeLinks(100);
        QVERIFY(connectAll({&m_entrada}));
        int ticksInside = -1;
        int acceptedInside = -1;
        bool upInside = false;
        m_handler.reply = RespostaRecusa(u"TICKET JÁ EXISTE"_s);
        m_handler.during = [&](EquipmentSocket& socket) {
            const int t0 = links.reconnectCount();
            const int a0 = m_entrada.connectionCount();
            links.start();
            QTest::qWait(450);
            links.stop();
            ticksInside = links.reconnectCount() - t0;
            acceptedInside = m_entrada.connectionCount() - a0;
            upInside = socket.isUp();
        };
        const int before = links.reconnectCount();
        QVERIFY(m_entrada.send(kEvento));
        QTRY_COMPARE(m_handler.messages.size(), 1);
        QCOMPARE(ticksInside, 0);
        QCOMPARE(acceptedInside, 0);
        QVERIFY(upInside);
        QCOMPARE(links.reconnectCount(), before + 1);
        QVERIFY(m_entrada.waitForFrames(1));
        QCOMPARE(m_entrada.received(), QStringList{m_handler.reply});
        QCOMPARE(m_entrada.malformed(), 0);
    }

    // Sem conexão no ar, EnviaResposta devolve false e não lança.
    void sendWithoutConnectionFails()
    {
        QVERIFY(!m_links->EnviaResposta(u"x"_s, m_links->clntEntrada()));
    }
};

QTEST_GUILESS_MAIN(TestMonitorLinks)
#include "test_monitor_links.moc"
