#include "common/DataIni.h"
#include "common/IniFile.h"
#include "monitor/CameraClient.h"
#include "monitor/MonitorWindow.h"
#include "monitor/tests/MonitorFixture.h"
#include "monitor/tests/EquipmentRows.h"
#include "tests/support/CameraServer.h"
#include "tests/support/EquipmentSimulator.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString kUser = u"admin"_s;
const QString kPassword = u"segredo"_s;
constexpr qint64 kLog = 4321;
const QString kBase = u"4321-15032026102030"_s;   // chave do evento e o relógio do teste
}  // namespace

// Os retratos das câmeras de um evento de entrada, contra câmeras simuladas
// em 127.0.0.1 e um banco de teste.
class TestMonitorCameras : public QObject {
    Q_OBJECT

    TestDatabase m_tdb;
    CameraServer m_cam, m_cam2;
    FakeClock m_clock{QDateTime(QDate(2026, 3, 15), QTime(10, 20, 30), Qt::UTC)};
    std::unique_ptr<QTemporaryDir> m_fotos;
    std::unique_ptr<CameraClient> m_client;
    QStringList m_lines;

    CameraClient& client(const QString& password = kPassword, int timeoutMs = 2000)
    {
        m_client = std::make_unique<CameraClient>(m_tdb.db(), m_clock, CameraCredentials{kUser, password},
                                                  CameraClient::Options{timeoutMs});
        m_client->setCaminhoFoto(m_fotos->path());
        connect(m_client.get(), &CameraClient::errorLine, this, [this](const QString& l) { m_lines << l; });
        return *m_client;
    }
    int equipment()
    {
        return insertEquipment(m_tdb.db(), {u"Entrada"_s, u"127.0.0.11"_s, u"4100"_s, 0});
    }
    // Câmera ligada ao equipamento; inativa de propósito: ATIVO não conta.
    int camera(int equipamento, const QString& ip)
    {
        const int id = int(m_tdb.db().insertReturning(
            u"INSERT INTO CAMERA (ID_CAMERA, DESCRICAO_CAMERA, IP_CAMERA, ATIVO) VALUES (0, 'Cam', :IP, '0')"
            " RETURNING ID_CAMERA"_s,
            {{u"IP"_s, ip}}));
        m_tdb.db().exec(u"INSERT INTO EQUIPAMENTO_CAMERA (EQUIPAMENTO_ID, CAMERA_ID) VALUES (:E, :C)"_s,
                        {{u"E"_s, equipamento}, {u"C"_s, id}});
        return id;
    }
    QStringList files() const { return QDir(m_fotos->path()).entryList(QDir::Files, QDir::Name); }
    QByteArray fileBytes(const QString& name) const
    {
        QFile f(m_fotos->path() + u'/' + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    db::Rows logRows()
    {
        auto v = m_tdb.connect();
        return v->select(u"SELECT LOG_ID, EQUIPAMENTO_ID, NOME_FOTO, TICKET_ID FROM LOG_CAMERA ORDER BY ID"_s);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_tdb.create(u"test_monitor_cameras"_s), qPrintable(m_tdb.error()));
        const quint16 base = quint16(6000 + QCoreApplication::applicationPid() % 3000);
        QVERIFY(m_cam.listen(base));
        QVERIFY(m_cam2.listen(base));
        QVERIFY(!CameraServer::sampleJpeg().isEmpty());
    }
    void cleanupTestCase()
    {
        m_client.reset();
        m_tdb.drop();
    }
    void init()
    {
        for (const char16_t* t : {u"LOG_CAMERA", u"EQUIPAMENTO_CAMERA", u"CAMERA", u"EQUIPAMENTO"})
            m_tdb.db().exec(u"DELETE FROM "_s + QString::fromUtf16(t));
        for (CameraServer* s : {&m_cam, &m_cam2}) {
            s->clear();
            s->setMode(CameraServer::Mode::Jpeg);
            s->setCredentials(kUser, kPassword);
        }
        m_fotos = std::make_unique<QTemporaryDir>();
        m_lines.clear();
    }
    void cleanup() { m_client.reset(); }

    // O JPEG é gravado como veio, com o nome do evento e da hora; LOG_CAMERA
    // leva o evento, o equipamento, o nome e o ticket. O pedido vai ao
    // caminho do retrato com as credenciais da instalação.
    void snapshotIsSavedUnchanged()
    {
        const int eq = equipment();
        camera(eq, m_cam.address());
        const QByteArray jpeg = CameraServer::sampleJpeg() + QByteArray("\x00\x01", 2);   // bytes a mais ficam
        m_cam.setJpeg(jpeg);

        client().ExecutarCamera(eq, 55, kLog);
        QVERIFY2(m_lines.isEmpty(), qPrintable(m_lines.join(u'\n')));
        QCOMPARE(files(), QStringList{kBase + u".jpg"_s});
        QCOMPARE(fileBytes(kBase + u".jpg"_s), jpeg);
        const db::Rows rows = logRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].toInt64(u"LOG_ID"), kLog);
        QCOMPARE(rows[0].toInt(u"EQUIPAMENTO_ID"), eq);
        QCOMPARE(rows[0].text(u"NOME_FOTO"), kBase + u".jpg"_s);
        QCOMPARE(rows[0].toInt(u"TICKET_ID"), 55);
        QVERIFY(!m_cam.requests().isEmpty());
        const CameraServer::Request& r = m_cam.requests().last();
        QCOMPARE(r.method, QByteArray("GET"));
        QCOMPARE(r.target, QByteArray("/cgi-bin/snapshot.cgi?channel=1"));
        QCOMPARE(r.authorization, "Basic " + QByteArray("admin:segredo").toBase64());
        QCOMPARE(m_cam.authorizedCount(), 1);

        // Equipamento sem câmera: nada.
        m_client->ExecutarCamera(eq + 1, 0, kLog + 1);
        QCOMPARE(logRows().size(), 1);
        QVERIFY(m_lines.isEmpty());
    }

    // Sem esperar: tirarRetratos volta antes da resposta das câmeras, que vêm
    // uma depois da outra pelo laço de eventos; `done` só quando a última foto
    // já tem a sua linha em LOG_CAMERA. Um cliente destruído no meio não chama `done`.
    void snapshotsRunWithoutBlocking()
    {
        const int eq = equipment();
        camera(eq, m_cam.address());
        camera(eq, m_cam2.address());
        m_cam.setDelayMs(300);
        m_cam2.setDelayMs(300);
        const auto restore = qScopeGuard([this] {
            m_cam.setDelayMs(0);
            m_cam2.setDelayMs(0);
        });
        CameraClient& c = client();
        int done = 0;
        qsizetype linhasNoFim = -1;
        QElapsedTimer t;
        t.start();
        c.tirarRetratos(eq, 7, kLog, [&] {
            ++done;
            linhasNoFim = qsizetype(logRows().size());
        });
        QVERIFY(t.elapsed() < 250);
        QCOMPARE(done, 0);
        QCOMPARE(c.pendingJobs(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(done, 1, 5000);
        QVERIFY(t.elapsed() >= 600);   // uma câmera depois da outra
        QCOMPARE(linhasNoFim, 2);
        QVERIFY2(m_lines.isEmpty(), qPrintable(m_lines.join(u'\n')));
        QCOMPARE(m_cam.authorizedCount(), 1);
        QCOMPARE(m_cam2.authorizedCount(), 1);
        QCOMPARE(c.pendingJobs(), 0);

        c.tirarRetratos(eq, 8, kLog + 1, [&] { ++done; });
        QTRY_VERIFY(m_cam.authorizedCount() == 2);
        m_client.reset();
        QTest::qWait(500);
        QCOMPARE(done, 1);
        QCOMPARE(logRows().size(), size_t(2));
    }

    // Fotos do mesmo evento no mesmo segundo não se sobrescrevem: "-2", "-3"...
    // Um IP_CAMERA com brancos no fim é pedido sem eles.
    void sameSecondGetsASuffix()
    {
        const int eq = equipment();
        camera(eq, m_cam.address());
        camera(eq, m_cam2.address() + u"  "_s);
        m_cam2.setJpeg(CameraServer::sampleJpeg() + "x");
        CameraClient& c = client();
        c.ExecutarCamera(eq, 0, kLog);
        c.ExecutarCamera(eq, 0, kLog);
        QVERIFY2(m_lines.isEmpty(), qPrintable(m_lines.join(u'\n')));
        const QStringList names{kBase + u".jpg"_s, kBase + u"-2.jpg"_s, kBase + u"-3.jpg"_s, kBase + u"-4.jpg"_s};
        QStringList sorted = names;
        sorted.sort();
        QCOMPARE(files(), sorted);
        QCOMPARE(fileBytes(names[0]), m_cam.jpeg());
        QCOMPARE(fileBytes(names[1]), m_cam2.jpeg());
        QCOMPARE(fileBytes(names[3]), m_cam2.jpeg());
        QStringList logged;
        for (const db::Row& r : logRows())
            logged << r.text(u"NOME_FOTO");
        QCOMPARE(logged, names);
    }

    // Falhas da primeira câmera: as linhas do "Log de Erros", nenhuma foto
    // nem linha dela. Sem resposta ou resposta que não é JPEG, a segunda câmera
    // ainda é pedida; uma situação diferente de 200 encerra o evento.
    void cameraFailures_data()
    {
        QTest::addColumn<QString>("case_");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("status");   // vazio: nenhuma linha de situação
        QTest::addColumn<bool>("secondAsked");
        const QString notJpeg = u"A resposta da câmera não é uma imagem JPEG."_s;
        QTest::newRow("credenciais erradas") << u"auth"_s << notJpeg << u"401 Unauthorized"_s << false;
        QTest::newRow("erro 500") << u"500"_s << notJpeg << u"500 Internal Server Error"_s << false;
        QTest::newRow("não é JPEG") << u"html"_s << notJpeg << QString() << true;
        QTest::newRow("começo de JPEG, sem imagem") << u"broken"_s << notJpeg << QString() << true;
        QTest::newRow("lenta") << u"slow"_s << u"Tempo esgotado esperando a câmera."_s << QString() << true;
        QTest::newRow("recusada") << u"refused"_s << u"Conexão recusada pela câmera."_s << QString() << true;
    }
    void cameraFailures()
    {
        QFETCH(QString, case_);
        QFETCH(QString, message);
        QFETCH(QString, status);
        QFETCH(bool, secondAsked);
        QString ip = m_cam.address() + u"  "_s;   // reportado como está gravado
        if (case_ == u"refused") {
            CameraServer fechada;
            QVERIFY(fechada.listen(m_cam.port()));
            ip = fechada.address();
        }
        if (case_ == u"500")
            m_cam.setMode(CameraServer::Mode::ServerError);
        else if (case_ == u"html")
            m_cam.setMode(CameraServer::Mode::NotJpeg);
        else if (case_ == u"broken")
            m_cam.setMode(CameraServer::Mode::BrokenJpeg);
        else if (case_ == u"slow")
            m_cam.setMode(CameraServer::Mode::Slow);
        const int eq = equipment();
        camera(eq, ip);
        camera(eq, m_cam2.address());

        CameraClient& c = client(case_ == u"auth" ? u"errada"_s : kPassword, 600);
        QElapsedTimer t;
        t.start();
        c.ExecutarCamera(eq, 0, kLog);
        QVERIFY(t.elapsed() < 3000);

        QStringList expected{u"Camera : "_s + ip, message};
        if (!status.isEmpty())
            expected << u"Camera : "_s + ip << status;
        QCOMPARE(m_lines, expected);
        QCOMPARE(m_cam2.authorizedCount(), secondAsked ? 1 : 0);
        QCOMPARE(files(), secondAsked ? QStringList{kBase + u".jpg"_s} : QStringList());
        QCOMPARE(int(logRows().size()), secondAsked ? 1 : 0);
        if (case_ == u"auth") {   // as credenciais vão uma vez só por pedido
            QCOMPARE(m_cam.authorizedCount(), 0);
            QVERIFY(m_cam.requests().size() <= 2);
        }
    }

    // Pasta das fotos vazia (seria a raiz do disco) ou inexistente: as duas
    // linhas, nenhum arquivo, nenhuma linha em LOG_CAMERA.
    void photoFolderUnusable_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("vazia") << QString();
        QTest::newRow("só brancos") << u"   "_s;
        QTest::newRow("inexistente") << u"/nao/existe/fotos"_s;
    }
    void photoFolderUnusable()
    {
        QFETCH(QString, folder);
        const int eq = equipment();
        camera(eq, m_cam.address());
        CameraClient& c = client();
        c.setCaminhoFoto(folder);
        c.ExecutarCamera(eq, 0, kLog);
        QCOMPARE(m_lines.size(), 2);
        QCOMPARE(m_lines[0], u"Camera : "_s + m_cam.address());
        if (folder.trimmed().isEmpty())
            QCOMPARE(m_lines[1], u"A pasta das fotos das câmeras (Configurações) está vazia."_s);
        else
            QCOMPARE(m_lines[1], u"Não foi possível gravar a foto /nao/existe/fotos/"_s + kBase + u".jpg."_s);
        QVERIFY(!QFile::exists(u"/"_s + kBase + u".jpg"_s));
        QVERIFY(!QFile::exists(QDir::current().filePath(kBase + u".jpg"_s)));
        QVERIFY(files().isEmpty());
        QCOMPARE(int(logRows().size()), 0);
    }

    // O endereço sai só de host[:porta]; qualquer outra coisa no cadastro é recusada.
    void snapshotUrl_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("url");
        const QString path = u"/cgi-bin/snapshot.cgi?channel=1"_s;
        QTest::newRow("host e porta") << u" 192.168.0.20:8080 "_s << u"http://192.168.0.20:8080"_s + path;
        QTest::newRow("só host") << u"camera1"_s << u"http://camera1"_s + path;
        QTest::newRow("vazio") << QString() << QString();
        QTest::newRow("usuário") << u"x@10.0.0.1"_s << QString();
        QTest::newRow("caminho") << u"10.0.0.1/a?b"_s << QString();
        QTest::newRow("porta ruim") << u"10.0.0.1:99999"_s << QString();
    }
    void snapshotUrl()
    {
        QFETCH(QString, ip);
        QFETCH(QString, url);
        QCOMPARE(cameraSnapshotUrl(ip).toString(), url);
    }

    // A janela do monitor dá ao cliente as credenciais do seu Data.ini e a
    // pasta das fotos de CONFIGURACAO, lida ao aparecer.
    void monitorWindowWiresCredentialsAndFolder()
    {
        m_cam.setCredentials(u"operador"_s, u"outra"_s);
        const int eq = equipment();
        camera(eq, m_cam.address());
        m_tdb.db().exec(u"UPDATE CONFIGURACAO SET CAMINHO_FOTO_CAMERA = :P"_s, {{u"P"_s, m_fotos->path()}});
        QTemporaryDir programa;
        const QString ini = programa.path() + u"/Data.ini"_s;
        QVERIFY(writeDataIni(ini, suiteConnection(m_tdb)));
        QVERIFY(IniFile(ini).write(u"CAMERA_IP", {{u"usuario"_s, u"operador"_s},
                                                  {u"senha"_s, Encrypt(u"outra"_s, DataIniScrambler::Key)}}));
        RecordingDialogs dialogs;
        db::Db janelaDb;
        MonitorWindow w(janelaDb, dialogs, m_clock, quietMonitorSettings(programa.path()));
        w.show();
        QCOMPARE(w.camera().caminhoFoto(), m_fotos->path());
        w.camera().ExecutarCamera(eq, 0, kLog);
        QCOMPARE(files(), QStringList{kBase + u".jpg"_s});
        QCOMPARE(m_cam.authorizedCount(), 1);
        QVERIFY(w.mmLogErro()->toPlainText().isEmpty());
        m_tdb.db().exec(u"UPDATE CONFIGURACAO SET CAMINHO_FOTO_CAMERA = NULL"_s);
    }

    // Pela janela do monitor, de ponta a ponta: a resposta da entrada chega ao
    // equipamento só depois que a foto e a sua linha em LOG_CAMERA existem; a
    // câmera lenta não segura a janela enquanto isso.
    void monitorWindowRepliesAfterTheSnapshot()
    {
        EquipmentSimulator entrada;
        QVERIFY(entrada.listen(u"127.0.0.13"_s, quint16(4200 + QCoreApplication::applicationPid() % 3000)));
        const int eq = insertEquipment(m_tdb.db(), {u"Entrada"_s, entrada.address(), entrada.portText(), 0});
        camera(eq, m_cam.address());
        m_cam.setDelayMs(400);
        const auto restore = qScopeGuard([this] {
            m_cam.setDelayMs(0);
            m_tdb.db().exec(u"UPDATE CONFIGURACAO SET CAMINHO_FOTO_CAMERA = NULL"_s);
        });
        m_tdb.db().exec(u"UPDATE CONFIGURACAO SET CAMINHO_FOTO_CAMERA = :P"_s, {{u"P"_s, m_fotos->path()}});
        QTemporaryDir programa;
        const QString ini = programa.path() + u"/Data.ini"_s;
        QVERIFY(writeDataIni(ini, suiteConnection(m_tdb)));
        QVERIFY(IniFile(ini).write(u"CAMERA_IP", u"senha", Encrypt(kPassword, DataIniScrambler::Key)));
        RecordingDialogs dialogs;
        db::Db janelaDb;
        MonitorWindow w(janelaDb, dialogs, m_clock, quietMonitorSettings(programa.path()));
        w.show();
        w.links().reconnect();
        QVERIFY(entrada.waitForConnection());
        QTRY_VERIFY(w.links().clntEntrada().isUp());

        qsizetype linhasNaResposta = -1;
        connect(&entrada, &EquipmentSimulator::frameReceived, this,
                [&] { linhasNaResposta = qsizetype(logRows().size()); });
        QElapsedTimer t;
        t.start();
        QVERIFY(entrada.send(u"01+REON+000+0]00000000000000004321]15/03/2026 10:20:30]1]0]1"_s));
        // Enquanto a câmera demora, a janela segue atendendo (nenhum laço aninhado).
        QTRY_VERIFY(w.camera().pendingJobs() == 1);
        QVERIFY(entrada.received().isEmpty());
        QVERIFY(entrada.waitForFrames(1, 5000));
        QVERIFY(t.elapsed() >= 400);
        QCOMPARE(entrada.received()[0], u"01+REON+00+1]7]Acesso liberado}ACESSO LIBERADO]"_s);
        QCOMPARE(linhasNaResposta, 1);
        QCOMPARE(files().size(), 1);
        QVERIFY2(w.mmLogErro()->toPlainText().isEmpty(), qPrintable(w.mmLogErro()->toPlainText()));
        for (const char16_t* t : {u"LOG_CAMERA", u"LOG_EQUIPAMENTOS", u"TICKETS"})
            m_tdb.db().exec(u"DELETE FROM "_s + QString::fromUtf16(t));
    }

    // [CAMERA_IP] do Data.ini: usuário "admin" quando ausente, senha embaralhada.
    void credentialsFromDataIni_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("user");
        QTest::newRow("sem seção") << QString() << QString() << u"admin"_s;
        QTest::newRow("só a senha") << QString() << u"s3nha"_s << u"admin"_s;
        QTest::newRow("usuário e senha") << u"operador"_s << u"s3nha"_s << u"operador"_s;
    }
    void credentialsFromDataIni()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, senha);
        QFETCH(QString, user);
        const QString path = m_fotos->path() + u"/Data.ini"_s;
        IniFile ini(path);
        QVERIFY(ini.write(u"FIREBIRD", u"Server", u"localhost"_s));
        if (!usuario.isEmpty())
            QVERIFY(ini.write(u"CAMERA_IP", u"usuario", usuario));
        if (!senha.isEmpty()) {
            const QString stored = Encrypt(senha, DataIniScrambler::Key);
            QVERIFY(stored != senha);
            QVERIFY(ini.write(u"CAMERA_IP", u"senha", stored));
        }
        const CameraCredentials c = readCameraCredentials(path);
        QCOMPARE(c.user, user);
        QCOMPARE(c.password, senha);
    }
};

QTEST_MAIN(TestMonitorCameras)
#include "test_monitor_cameras.moc"
