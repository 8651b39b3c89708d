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
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>

#include <exception>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr char kAnswered[] = "quilvexCredenciaisDadas";
constexpr int kMaxSuffix = 999;   // "-2" ... "-999": além disso a foto não é gravada

// Um retrato que não vira foto gravada; a mensagem vai para o "Log de Erros".
struct FotoError {
    QString message;
};

bool isJpeg(const QByteArray& bytes)
{
    if (!bytes.startsWith("\xFF\xD8\xFF"))
        return false;
    return !QImage::fromData(bytes, "JPEG").isNull();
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

CameraClient::~CameraClient() = default;

CameraClient::Answer CameraClient::get(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(m_options.transferTimeoutMs);
    QNetworkReply* reply = m_http->get(request);

    // O pedido inteiro tem o mesmo prazo: uma câmera que pinga bytes não segura a entrada.
    bool esgotou = false;
    QEventLoop loop;
    QTimer prazo;
    prazo.setSingleShot(true);
    connect(&prazo, &QTimer::timeout, reply, [&] {
        esgotou = true;
        reply->abort();
    });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    prazo.start(m_options.transferTimeoutMs);
    if (!reply->isFinished())
        loop.exec();
    prazo.stop();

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
    reply->deleteLater();
    return a;
}

QString CameraClient::grava(const QByteArray& jpeg, qint64 logEquip)
{
    // Sem pasta configurada a foto iria para a raiz do disco: não é gravada.
    const QString pasta = m_caminhoFoto.trimmed();
    if (pasta.isEmpty())
        throw FotoError{u"A pasta das fotos das câmeras (Configurações) está vazia."_s};
    const QDir dir(pasta);
    const QString base = nomeFotoCamera(logEquip, m_clock.now());
    QString nome = base;
    for (int n = 2; QFileInfo::exists(dir.filePath(nome)); ++n) {
        if (n > kMaxSuffix)
            throw FotoError{u"Já existem fotos demais com o nome "_s + base + u'.'};
        nome = base.chopped(4) + u'-' + QString::number(n) + u".jpg"_s;
    }
    const QString caminho = dir.filePath(nome);
    QSaveFile file(caminho);
    if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size() || !file.commit())
        throw FotoError{u"Não foi possível gravar a foto "_s + caminho + u'.'};
    return nome;
}

void CameraClient::ExecutarCamera(int pEquipamento, int pTicket, qint64 pLogEquip)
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
        return;
    }

    for (const db::Row& camera : cameras) {
        const QString ip = camera.text(u"IP_CAMERA");   // como está gravado, brancos inclusive
        const auto falha = [&](const QString& mensagem) {
            Q_EMIT errorLine(u"Camera : "_s + ip);
            Q_EMIT errorLine(mensagem);
        };
        const QUrl url = cameraSnapshotUrl(ip);
        if (url.isEmpty()) {
            falha(u"Endereço de câmera inválido."_s);
            continue;
        }
        const Answer a = get(url);
        if (!a.responded) {
            falha(a.error);   // sem resposta: a próxima câmera ainda é pedida
            continue;
        }
        try {
            if (!isJpeg(a.body))
                throw FotoError{u"A resposta da câmera não é uma imagem JPEG."_s};
            const QString nome = grava(a.body, pLogEquip);
            m_db.action([&](db::Transaction& tx) {
                tx.exec(u"INSERT INTO LOG_CAMERA (ID, LOG_ID, EQUIPAMENTO_ID, NOME_FOTO, TICKET_ID)"
                        " VALUES (0, :LOG_ID, :EQUIPAMENTO_ID, :NOME_FOTO, :TICKET_ID)"_s,
                        {{u"LOG_ID"_s, pLogEquip},
                         {u"EQUIPAMENTO_ID"_s, pEquipamento},
                         {u"NOME_FOTO"_s, nome},
                         {u"TICKET_ID"_s, pTicket}});
            });
        } catch (const FotoError& e) {
            falha(e.message);
        } catch (const db::Error& e) {
            falha(e.text());
        } catch (const std::exception& e) {
            falha(QString::fromUtf8(e.what()));
        }
        if (a.status != 200) {
            Q_EMIT errorLine(u"Camera : "_s + ip);
            Q_EMIT errorLine(QString::number(a.status) + u' ' + a.reason);
            break;
        }
    }
}
