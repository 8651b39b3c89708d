#include "monitor/CameraClient.h"

#include "common/Clock.h"
#include "common/DataIni.h"
#include "common/IniFile.h"
#include "common/untBiblioteca.h"
#include "platform/db/Db.h"

#include <QAuthenticator>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr char kAnswered[] = "quilvexCredenciaisDadas";
constexpr int kMaxSuffix = 999;   // "-2" ... "-999": além disso a foto não é gravada

// A foto gravada (nome sem a pasta) ou o motivo de não ter sido. Roda na linha
// de execução das fotos: só usa o que recebe.
struct FotoGravada {
    QString nome;
    QString erro;
};

const QString kNaoEJpeg = u"A resposta da câmera não é uma imagem JPEG."_s;

// Começa como JPEG: o resto (a imagem inteira) é conferido na linha das fotos.
bool pareceJpeg(const QByteArray& bytes)
{
    return bytes.startsWith("\xFF\xD8\xFF");
}

// Confere a imagem (decodificá-la leva milissegundos, fora da linha principal)
// e grava. Sem pasta configurada a foto iria para a raiz do disco: não é gravada.
FotoGravada gravaFoto(const QByteArray& jpeg, const QString& pasta, const QString& base)
{
    if (QImage::fromData(jpeg, "JPEG").isNull())
        return {{}, kNaoEJpeg};
    if (pasta.isEmpty())
        return {{}, u"A pasta das fotos das câmeras (Configurações) está vazia."_s};
    const QDir dir(pasta);
    QString nome = base;
    for (int n = 2; QFileInfo::exists(dir.filePath(nome)); ++n) {
        if (n > kMaxSuffix)
            return {{}, u"Já existem fotos demais com o nome "_s + base + u'.'};
        nome = base.chopped(4) + u'-' + QString::number(n) + u".jpg"_s;
    }
    const QString caminho = dir.filePath(nome);
    QSaveFile file(caminho);
    if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size() || !file.commit())
        return {{}, u"Não foi possível gravar a foto "_s + caminho + u'.'};
    return {nome, {}};
}

QString semResposta(QNetworkReply::NetworkError e)
{
    switch (e) {
    case QNetworkReply::ConnectionRefusedError: return u"Conexão recusada pela câmera."_s;
    case QNetworkReply::HostNotFoundError: return u"Câmera não encontrada na rede."_s;
    case QNetworkReply::RemoteHostClosedError: return u"A câmera fechou a conexão sem responder."_s;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: return u"Tempo esgotado esperando a câmera."_s;
    default: return {};
    }
}
}  // namespace

CameraCredentials readCameraCredentials(const QString& dataIniPath)
{
    const IniFile ini(dataIniPath);
    CameraCredentials c;
    const QString user = ini.read(u"CAMERA_IP", u"usuario");
    if (!user.isEmpty())
        c.user = user;
    c.password = Decrypt(ini.read(u"CAMERA_IP", u"senha"), DataIniScrambler::Key);
    return c;
}

QUrl cameraSnapshotUrl(const QString& ipCamera)
{
    // Só host[:porta]: nada de usuário, caminho ou consulta vindos do cadastro.
    static const QRegularExpression hostPort(u"^([A-Za-z0-9.-]+)(?::([0-9]{1,5}))?$"_s);
    const QRegularExpressionMatch m = hostPort.match(Alltrim(ipCamera));
    if (!m.hasMatch())
        return {};
    QUrl url;
    url.setScheme(u"http"_s);
    url.setHost(m.captured(1));
    if (m.hasCaptured(2)) {
        const int port = m.captured(2).toInt();
        if (port < 1 || port > 65535)
            return {};
        url.setPort(port);
    }
    url.setPath(u"/cgi-bin/snapshot.cgi"_s);
    url.setQuery(u"channel=1"_s);
    return url.isValid() ? url : QUrl();
}

QString nomeFotoCamera(qint64 logEquip, const QDateTime& quando)
{
    return Alltrim(QString::number(logEquip)) + u'-' + quando.toString(u"ddMMyyyyHHmmss"_s) + u".jpg"_s;
}

CameraClient::CameraClient(db::Db& db, Clock& clock, CameraCredentials credentials, Options options,
                           QObject* parent)
    : QObject(parent),
      m_db(db),
      m_clock(clock),
      m_credentials(std::move(credentials)),
      m_options(options),
      m_http(new QNetworkAccessManager(this))
{
    m_fotos.setObjectName(u"FotosCamera"_s);
    m_escritor = new QObject;
    m_escritor->moveToThread(&m_fotos);
    m_fotos.start();
    m_http->setObjectName(u"NetHTTPClient1"_s);
    m_http->setProxy(QNetworkProxy::NoProxy);
    // NetHTTPClient1AuthEvent: uma resposta por pedido; a segunda recusa encerra o pedido.
    connect(m_http, &QNetworkAccessManager::authenticationRequired, this,
            [this](QNetworkReply* reply, QAuthenticator* auth) {
                if (reply->property(kAnswered).toBool())
                    return;
                reply->setProperty(kAnswered, true);
                auth->setUser(m_credentials.user);
                auth->setPassword(m_credentials.password);
            });
}

// Os retratos de um evento: uma câmera por vez, cada pedido levado pelo laço
// de eventos até a resposta ou o prazo.
class CameraClient::Job : public QObject {
public:
    Job(CameraClient& client, int equipamento, int ticket, qint64 log, db::Rows cameras,
        std::function<void()> done)
        : QObject(&client),
          m_client(client),
          m_equipamento(equipamento),
          m_ticket(ticket),
          m_log(log),
          m_cameras(std::move(cameras)),
          m_done(std::move(done))
    {
        m_prazo.setSingleShot(true);
        // O pedido inteiro tem o mesmo prazo: uma câmera que pinga bytes não segura a entrada.
        connect(&m_prazo, &QTimer::timeout, this, [this] {
            m_esgotou = true;
            if (m_reply)
                m_reply->abort();   // emite finished
        });
    }

    ~Job() override
    {
        m_client.m_jobs.removeOne(this);
        if (m_reply) {
            m_reply->disconnect(this);
            m_reply->abort();
            m_reply->deleteLater();
        }
    }

    void next()
    {
        while (m_index < m_cameras.size()) {
            const QString ip = m_cameras[m_index].text(u"IP_CAMERA");   // como está gravado, brancos inclusive
            const QUrl url = cameraSnapshotUrl(ip);
            if (url.isEmpty()) {
                m_client.falha(ip, u"Endereço de câmera inválido."_s);
                ++m_index;
                continue;
            }
            m_esgotou = false;
            m_reply = m_client.startGet(url);
            connect(m_reply, &QNetworkReply::finished, this, &Job::replyFinished);
            m_prazo.start(m_client.m_options.transferTimeoutMs);
            if (m_reply && m_reply->isFinished())
                replyFinished();
            return;
        }
        finish();
    }

private:
    void replyFinished()
    {
        if (!m_reply)
            return;
        m_prazo.stop();
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        m_answer = answerOf(reply, m_esgotou);
        reply->deleteLater();
        const QString ip = m_cameras[m_index].text(u"IP_CAMERA");
        if (!m_answer.responded) {
            m_client.falha(ip, m_answer.error);   // sem resposta: a próxima câmera ainda é pedida
            advance(true);
            return;
        }
        if (!pareceJpeg(m_answer.body)) {
            m_client.falha(ip, kNaoEJpeg);
            advance(m_client.statusSegue(ip, m_answer));
            return;
        }
        // A conferência da imagem e a gravação (que espera o disco) vão para
        // a linha de execução das fotos; a resposta volta por photoWritten.
        const QString pasta = m_client.m_caminhoFoto.trimmed();
        m_client.escreveFoto(m_id, m_answer.body, pasta, nomeFotoCamera(m_log, m_client.m_clock.now()));
    }

public:
    quint64 id() const { return m_id; }

    void photoWritten(const QString& nome, const QString& erro)
    {
        const QString ip = m_cameras[m_index].text(u"IP_CAMERA");
        if (erro.isEmpty())
            m_client.registraFoto(ip, nome, m_equipamento, m_ticket, m_log);
        else
            m_client.falha(ip, erro);
        advance(m_client.statusSegue(ip, m_answer));
    }

private:
    void advance(bool seguir)
    {
        m_index = seguir ? m_index + 1 : m_cameras.size();
        next();
    }

    void finish()
    {
        std::function<void()> done = std::move(m_done);
        m_done = nullptr;
        m_client.m_jobs.removeOne(this);
        deleteLater();
        if (done)
            done();
    }

    CameraClient& m_client;
    int m_equipamento;
    int m_ticket;
    qint64 m_log;
    db::Rows m_cameras;
    std::function<void()> m_done;
    std::size_t m_index = 0;
    QPointer<QNetworkReply> m_reply;
    QTimer m_prazo;
    bool m_esgotou = false;
    Answer m_answer;
    quint64 m_id = ++m_client.m_lastJobId;
};

CameraClient::~CameraClient()
{
    // Antes do gerenciador de rede: cada pedido em curso é abandonado sem aviso.
    const QList<Job*> jobs = m_jobs;
    qDeleteAll(jobs);
    // A foto que estiver sendo gravada termina; as que esperavam, não.
    m_fotos.quit();
    m_fotos.wait();
    delete m_escritor;
}

void CameraClient::escreveFoto(quint64 job, const QByteArray& jpeg, const QString& pasta, const QString& base)
{
    // O cliente só é destruído depois que a linha das fotos parou: `this` vale
    // enquanto a gravação roda; o aviso a um cliente já destruído não é entregue.
    QMetaObject::invokeMethod(
        m_escritor,
        [this, job, jpeg, pasta, base] {
            const FotoGravada g = gravaFoto(jpeg, pasta, base);
            QMetaObject::invokeMethod(
                this, [this, job, g] { photoWritten(job, g.nome, g.erro); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void CameraClient::photoWritten(quint64 job, const QString& nome, const QString& erro)
{
    const auto it = std::find_if(m_jobs.cbegin(), m_jobs.cend(), [job](const Job* j) { return j->id() == job; });
    if (it != m_jobs.cend())
        (*it)->photoWritten(nome, erro);
    // Senão o pedido já foi abandonado: a foto fica, sem linha em LOG_CAMERA.
}

QNetworkReply* CameraClient::startGet(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(m_options.transferTimeoutMs);
    return m_http->get(request);
}

CameraClient::Answer CameraClient::answerOf(QNetworkReply* reply, bool esgotou)
{
    Answer a;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (esgotou) {
        a.error = semResposta(QNetworkReply::TimeoutError);
    } else if (status.isValid()) {
        a.responded = true;
        a.status = status.toInt();
        a.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        a.body = reply->readAll();
    } else {
        a.error = semResposta(reply->error());
        if (a.error.isEmpty())
            a.error = reply->errorString();
    }
    return a;
}

void CameraClient::falha(const QString& ip, const QString& mensagem)
{
    Q_EMIT errorLine(u"Camera : "_s + ip);
    Q_EMIT errorLine(mensagem);
}

bool CameraClient::statusSegue(const QString& ip, const Answer& a)
{
    if (a.status == 200)
        return true;
    Q_EMIT errorLine(u"Camera : "_s + ip);
    Q_EMIT errorLine(QString::number(a.status) + u' ' + a.reason);
    return false;
}

void CameraClient::registraFoto(const QString& ip, const QString& nome, int pEquipamento, int pTicket,
                                qint64 pLogEquip)
{
    try {
        m_db.action([&](db::Transaction& tx) {
            tx.exec(u"INSERT INTO LOG_CAMERA (ID, LOG_ID, EQUIPAMENTO_ID, NOME_FOTO, TICKET_ID)"
                    " VALUES (0, :LOG_ID, :EQUIPAMENTO_ID, :NOME_FOTO, :TICKET_ID)"_s,
                    {{u"LOG_ID"_s, pLogEquip},
                     {u"EQUIPAMENTO_ID"_s, pEquipamento},
                     {u"NOME_FOTO"_s, nome},
                     {u"TICKET_ID"_s, pTicket}});
        });
    } catch (const db::Error& e) {
        falha(ip, e.text());
    } catch (const std::exception& e) {
        falha(ip, QString::fromUtf8(e.what()));
    }
}

void CameraClient::tirarRetratos(int pEquipamento, int pTicket, qint64 pLogEquip, std::function<void()> done)
{
    db::Rows cameras;
    try {
        m_db.ensureOpen();
        cameras = m_db.select(
            u"SELECT C.ID_CAMERA, C.IP_CAMERA FROM CAMERA C"
            " JOIN EQUIPAMENTO_CAMERA EC ON C.ID_CAMERA = EC.CAMERA_ID"
            " WHERE EC.EQUIPAMENTO_ID = :EQUIPAMENTO ORDER BY C.ID_CAMERA"_s,
            {{u"EQUIPAMENTO"_s, pEquipamento}});
    } catch (const db::Error& e) {
        Q_EMIT errorLine(u"Camera : "_s + e.text());
        cameras.clear();
    }
    if (cameras.empty()) {
        if (done)
            done();
        return;
    }
    auto* job = new Job(*this, pEquipamento, pTicket, pLogEquip, std::move(cameras), std::move(done));
    m_jobs.append(job);
    job->next();
}

void CameraClient::ExecutarCamera(int pEquipamento, int pTicket, qint64 pLogEquip)
{
    bool terminou = false;
    QEventLoop loop;
    tirarRetratos(pEquipamento, pTicket, pLogEquip, [&] {
        terminou = true;
        loop.quit();
    });
    if (!terminou)
        loop.exec();
}
