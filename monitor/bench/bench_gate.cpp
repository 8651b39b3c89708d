// Tempo de resposta das catracas: do envio do evento pelo equipamento
// simulado até a chegada do quadro de resposta nele.
//
//  1. saída enquanto a câmera da entrada demora 1,5 s por retrato;
//  2. entrada (ticket de visitante e crachá) com a câmera respondendo logo,
//     num banco com muitos tickets e pessoas.
//
//   bench_gate [--tickets N] [--pessoas N] [--amostras N]
#include "common/Clock.h"
#include "monitor/CameraClient.h"
#include "monitor/EquipmentLinks.h"
#include "monitor/GateService.h"
#include "monitor/MonitoringTable.h"
#include "monitor/tests/EquipmentRows.h"
#include "platform/db/Db.h"
#include "tests/support/CameraServer.h"
#include "tests/support/EquipmentSimulator.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

template <class P>
bool waitFor(P pred, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

QString evento(qint64 numero, const QDateTime& quando, const QString& canal)
{
    return u"01+REON+000+0]"_s + QString::number(numero).rightJustified(20, u'0') + u']' +
           quando.toString(u"dd/MM/yyyy HH:mm:ss"_s) + u"]1]0]"_s + canal;
}

// Mede cada envio até a resposta correspondente (as respostas de um
// equipamento chegam na ordem dos envios).
struct Timing {
    QList<qint64> sentAt;
    QList<double> latencies;   // ms
    QElapsedTimer clock;
    int answered = 0;
    QObject context;   // a ligação com o simulador acaba junto com a medida

    explicit Timing(EquipmentSimulator& sim)
    {
        clock.start();
        QObject::connect(&sim, &EquipmentSimulator::frameReceived, &context, [this](const QString&) {
            if (answered < sentAt.size())
                latencies.append((clock.nsecsElapsed() - sentAt.at(answered++)) / 1e6);
        });
    }
    void send(EquipmentSimulator& sim, const QString& text)
    {
        sentAt.append(clock.nsecsElapsed());
        sim.send(text);
    }
};

double percentile(QList<double> v, double p)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    const qsizetype i = qMin<qsizetype>(v.size() - 1, qsizetype(p / 100.0 * double(v.size()) + 0.999999) - 1);
    return v.at(qMax<qsizetype>(0, i));
}

void report(const char* name, const QList<double>& v)
{
    std::printf("%-44s n=%4lld  p50=%8.2f ms  p99=%8.2f ms  máx=%8.2f ms\n", name, (long long)v.size(),
                percentile(v, 50), percentile(v, 99), v.isEmpty() ? 0.0 : *std::max_element(v.begin(), v.end()));
    std::fflush(stdout);
}

// Um EXECUTE BLOCK que devolve uma linha (o driver não aceita bloco sem saída).
void block(db::Db& db, const QString& sql)
{
    db.action([&](db::Transaction& tx) { tx.select(sql); });
}

void fill(db::Db& db, int tickets, int pessoas)
{
    QElapsedTimer t;
    t.start();
    db.exec(u"INSERT INTO CLASSIFICACAO_PESSOA (ID, DESCRICAO) VALUES (1, 'MENSALISTA')"_s);
    block(db, u"EXECUTE BLOCK RETURNS (N INTEGER) AS DECLARE I INTEGER = 0; BEGIN"
            " WHILE (I < "_s + QString::number(pessoas) + u") DO BEGIN"
            "  INSERT INTO PESSOA (ID_PESSOA, NOME, ATIVO, CRACHA, ID_CLASSIFICACAO)"
            "   VALUES (0, 'PESSOA ' || :I, 1, 100000 + :I, 1);"
            "  I = I + 1; END N = I; SUSPEND; END"_s);
    block(db, u"EXECUTE BLOCK RETURNS (N INTEGER) AS DECLARE I INTEGER = 0; DECLARE P INTEGER; BEGIN"
            " FOR SELECT ID_PESSOA FROM PESSOA INTO :P DO BEGIN"
            "  INSERT INTO CONTA_RECEBER (ID, PESSOA_ID, VENCIMENTO, VALOR, QUITADO, ALTERACAO_USU_ID, ALTERACAO_DATA)"
            "   VALUES (0, :P, DATE '2025-01-10', 100, 1, 1, TIMESTAMP '2025-01-01 00:00:00');"
            "  INSERT INTO CONTA_RECEBER (ID, PESSOA_ID, VENCIMENTO, VALOR, QUITADO, ALTERACAO_USU_ID, ALTERACAO_DATA)"
            "   VALUES (0, :P, DATE '2025-02-10', 100, 1, 1, TIMESTAMP '2025-01-01 00:00:00');"
            " END N = 0; SUSPEND; END"_s);
    // Cinco anos de sessões de caixa fechadas e a aberta.
    block(db, u"EXECUTE BLOCK RETURNS (N INTEGER) AS DECLARE I INTEGER = 0; BEGIN"
              " WHILE (I < 5000) DO BEGIN"
              "  INSERT INTO INICIA_CAIXA (ID_INICIA, DATA_INICIOU, SALDO_ABERTURA, FECHADO, USUARIO_ID)"
              "   VALUES (0, DATEADD(-:I * 8 HOUR TO TIMESTAMP '2026-03-01 00:00:00'), 0, 'S', 1);"
              "  I = I + 1; END"
              " INSERT INTO INICIA_CAIXA (ID_INICIA, DATA_INICIOU, SALDO_ABERTURA, FECHADO, USUARIO_ID)"
              "  VALUES (0, TIMESTAMP '2026-03-01 08:00:00', 0, 'N', 1);"
              " N = I; SUSPEND; END"_s);
    std::printf("%d pessoas em %.1f s\n", pessoas, t.elapsed() / 1000.0);
    // Tickets antigos, quase todos já saídos; 1 em 100 ainda no pátio, 1 em 100 pago.
    block(db, u"EXECUTE BLOCK RETURNS (N INTEGER) AS DECLARE I INTEGER = 0; BEGIN"
            " WHILE (I < "_s + QString::number(tickets) + u") DO BEGIN"
            "  INSERT INTO TICKETS (ID, ESTADO, IDENTIFICADOR, ENTRADA_DATA_HORA, ENTRADA_EQUIP_ID, TIPO_VEICULO_ID,"
            "   PAGTO_DATA_HORA, SAIDA_DATA_HORA, SAIDA_CONFIRMADO)"
            "   VALUES (0, IIF(MOD(:I, 100) = 0, 0, IIF(MOD(:I, 100) = 1, 1, 3)), 5000000 + :I,"
            "   DATEADD(-:I SECOND TO TIMESTAMP '2026-03-01 00:00:00'), 1, 3,"
            "   IIF(MOD(:I, 100) = 0, NULL, DATEADD(-:I + 600 SECOND TO TIMESTAMP '2026-03-01 00:00:00')),"
            "   IIF(MOD(:I, 100) < 2, NULL, DATEADD(-:I + 900 SECOND TO TIMESTAMP '2026-03-01 00:00:00')),"
            "   IIF(MOD(:I, 100) < 2, 0, 1));"
            "  I = I + 1; END N = I; SUSPEND; END"_s);
    std::printf("%d tickets em %.1f s\n", tickets, t.elapsed() / 1000.0);
    std::fflush(stdout);
}

}  // namespace

// Os equipamentos e a câmera simulados, e quem manda os eventos, rodam numa
// linha de execução própria, como aparelhos de fora: o que o monitor faz na
// sua não os segura.
class Driver : public QThread {
public:
    int tickets = 0, pessoas = 0, amostras = 0;
    QSemaphore listening, monitorReady;
    QString entradaIp, saidaIp, entradaPort, saidaPort, cameraAddress;
    bool ok = false;

protected:
    void run() override
    {
        EquipmentSimulator entrada, saida;
        CameraServer camera;
        ok = entrada.listen(u"127.0.0.21"_s, 4300) && saida.listen(u"127.0.0.22"_s, 4300) && camera.listen(6300);
        entradaIp = entrada.address();
        saidaIp = saida.address();
        entradaPort = entrada.portText();
        saidaPort = saida.portText();
        cameraAddress = camera.address();
        listening.release();
        if (ok) {
            monitorReady.acquire();
            if (entrada.waitForConnection() && saida.waitForConnection())
                scenarios(entrada, saida, camera);
            else
                std::fprintf(stderr, "o monitor não conectou aos equipamentos\n");
        }
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }

    void scenarios(EquipmentSimulator& entrada, EquipmentSimulator& saida, CameraServer& camera)
    {
        ::wait(200);
        QRandomGenerator rng(2026);
        const QDateTime agora = QDateTime::currentDateTime();

        const auto serie = [&](const char* nome, EquipmentSimulator& sim, auto&& texto) {
            Timing t(sim);
            for (int i = 0; i < amostras; ++i) {
                t.send(sim, texto(i));
                waitFor([&] { return t.answered == t.sentAt.size(); }, 10000);
                ::wait(5);
            }
            report(nome, t.latencies);
        };
        // 0. A saída sozinha (também aquece o cache do servidor para as buscas ao acaso).
        serie("saída sozinha, ticket do banco", saida,
              [&](int) { return evento(5000000 + rng.bounded(tickets), agora, u"1"_s); });

        // 1. Saída enquanto a câmera da entrada demora 1,5 s.
        {
            camera.setDelayMs(1500);
            Timing tEntrada(entrada), tSaida(saida);
            const int ciclos = qMax(4, amostras / 5);
            qint64 visitante = 9000000;
            for (int c = 0; c < ciclos; ++c) {
                tEntrada.send(entrada, evento(++visitante, agora, u"1"_s));
                for (int k = 0; k < 5; ++k) {
                    ::wait(k == 0 ? 100 : 300);
                    tSaida.send(saida, evento(5000000 + rng.bounded(tickets), agora, u"1"_s));
                }
                waitFor([&] { return tEntrada.answered == tEntrada.sentAt.size()
                                     && tSaida.answered == tSaida.sentAt.size(); }, 10000);
            }
            // BENCH_DETALHE: cada saída, com a sua posição no ciclo da entrada.
            if (qEnvironmentVariableIsSet("BENCH_DETALHE"))
                for (qsizetype i = 0; i < tSaida.latencies.size(); ++i)
                    if (tSaida.latencies[i] > 20)
                        std::printf("  saída %lld (ciclo %lld, posição %lld): %.1f ms\n", (long long)i,
                                    (long long)(i / 5), (long long)(i % 5), tSaida.latencies[i]);
            report("saída, câmera da entrada com 1,5 s", tSaida.latencies);
            report("entrada, câmera com 1,5 s", tEntrada.latencies);
        }

        // 2. Entrada com a câmera respondendo logo: visitante novo e crachá.
        camera.setDelayMs(0);
        serie("entrada, visitante novo, câmera rápida", entrada,
              [&](int i) { return evento(9500000 + i, agora, u"1"_s); });
        serie("entrada, crachá, câmera rápida", entrada,
              [&](int) { return evento(100000 + rng.bounded(pessoas), agora, u"2"_s); });
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Driver driver;
    driver.tickets = 1000000;
    driver.pessoas = 10000;
    driver.amostras = 200;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--tickets")
            driver.tickets = args[i + 1].toInt();
        else if (args[i] == u"--pessoas")
            driver.pessoas = args[i + 1].toInt();
        else if (args[i] == u"--amostras")
            driver.amostras = args[i + 1].toInt();
    }

    TestDatabase tdb;
    if (!tdb.create(u"bench_gate"_s)) {
        std::fprintf(stderr, "%s\n", qPrintable(tdb.error()));
        return 1;
    }
    db::Db& db = tdb.db();
    fill(db, driver.tickets, driver.pessoas);
    // BENCH_MANTER=<segundos>: o banco cheio fica esse tempo à disposição (para
    // conferir os planos das consultas com o isql) e é apagado sem medir nada.
    if (const int manter = qEnvironmentVariableIntValue("BENCH_MANTER"); manter > 0) {
        std::printf("banco: %s/BDDADOS.FDB por %d s\n", qPrintable(tdb.folder()), manter);
        std::fflush(stdout);
        QThread::sleep(manter);
        tdb.drop();
        return 0;
    }

    driver.start();
    driver.listening.acquire();
    if (!driver.ok) {
        std::fprintf(stderr, "não foi possível escutar no loopback\n");
        driver.wait();
        return 1;
    }
    const int idEntrada = insertEquipment(db, {u"Entrada"_s, driver.entradaIp, driver.entradaPort, 0});
    insertEquipment(db, {u"Saída"_s, driver.saidaIp, driver.saidaPort, 1});
    const int cam = int(db.insertReturning(
        u"INSERT INTO CAMERA (ID_CAMERA, DESCRICAO_CAMERA, IP_CAMERA, ATIVO) VALUES (0, 'Cam', :IP, '1')"
        " RETURNING ID_CAMERA"_s,
        {{u"IP"_s, driver.cameraAddress}}));
    db.exec(u"INSERT INTO EQUIPAMENTO_CAMERA (EQUIPAMENTO_ID, CAMERA_ID) VALUES (:E, :C)"_s,
            {{u"E"_s, idEntrada}, {u"C"_s, cam}});
    db.exec(u"UPDATE CONFIGURACAO SET TEMPO_MAXIMO_SAIDA_TICKET = 15"_s);
    QTemporaryDir fotos;
    // O monitor numa conexão própria, como em produção.
    std::unique_ptr<db::Db> monitorDb = tdb.connect();
    {
        SystemClock clock;
        MonitoringTable table;
        EquipmentLinks::Options lo;
        lo.reconnectIntervalMs = 3600000;
        EquipmentLinks links(*monitorDb, table, lo);
        QObject::connect(&links, &EquipmentLinks::errorReported,
                         [](const QString& e) { std::fprintf(stderr, "erro: %s\n", qPrintable(e)); });
        CameraClient cameras(*monitorDb, clock, CameraCredentials{u"admin"_s, QString()}, {2000});
        cameras.setCaminhoFoto(fotos.path());
        QObject::connect(&cameras, &CameraClient::errorLine,
                         [](const QString& e) { std::fprintf(stderr, "câmera: %s\n", qPrintable(e)); });
        // Como o monitor: os retratos sem esperar, a resposta no fim deles.
        GateService gate(*monitorDb, links, table, clock,
                         GateService::AsyncSnapshots([&](int eq, int ticket, qint64 log, std::function<void()> done) {
                             cameras.tirarRetratos(eq, ticket, log, std::move(done));
                         }));
        links.setMessageHandler(&gate);
        links.reconnect();
        driver.monitorReady.release();
        app.exec();
        driver.wait();
        links.setMessageHandler(nullptr);
    }
    monitorDb.reset();
    tdb.drop();
    return 0;
}
