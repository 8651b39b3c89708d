#include "tests/support/CameraServer.h"

#include <QBuffer>
#include <QHostAddress>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

CameraServer::CameraServer(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &CameraServer::accept);
    setCredentials(QStringLiteral("admin"), QString());
    m_jpeg = sampleJpeg();
}

CameraServer::~CameraServer() = default;

bool CameraServer::listen(quint16 firstPort)
{
    for (quint16 port = qMax<quint16>(firstPort, 1000); port <= 9999; ++port) {
        if (m_server->listen(QHostAddress::LocalHost, port)) {
            m_port = port;
            return true;
        }
    }
    return false;
}

QString CameraServer::address() const
{
    return QStringLiteral("127.0.0.1:") + QString::number(m_port);
}

void CameraServer::setCredentials(const QString& user, const QString& password)
{
    m_expectedAuth = "Basic " + (user + u':' + password).toUtf8().toBase64();
}

void CameraServer::clear()
{
    m_requests.clear();
    m_authorized = 0;
}

QByteArray CameraServer::sampleJpeg()
{
    static const QByteArray bytes = [] {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        return out;
    }();
    return bytes;
}

void CameraServer::accept()
{
    while (QTcpSocket* s = m_server->nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        connect(s, &QTcpSocket::readyRead, this, [this, s, buffer] {
            buffer->append(s->readAll());
            serve(s, *buffer);
        });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }
}

void CameraServer::serve(QTcpSocket* socket, QByteArray& buffer)
{
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;   // cabeçalhos ainda chegando
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    buffer.clear();
    Request r;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    r.method = first.value(0);
    r.target = first.value(1);
    for (const QByteArray& line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "authorization")
            r.authorization = line.mid(colon + 1).trimmed();
    }
    m_requests.append(r);

    const auto reply = [socket](const QByteArray& status, const QByteArray& type, const QByteArray& body,
                                const QByteArray& extra = {}) {
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type +
                      "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + extra +
                      "Connection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    };
    if (r.authorization != m_expectedAuth) {
        reply("401 Unauthorized", "text/html", "<html>401</html>",
              "WWW-Authenticate: Basic realm=\"camera\"\r\n");
        return;
    }
    ++m_authorized;
    if (m_delayMs > 0 && m_mode != Mode::Slow) {
        QTimer::singleShot(m_delayMs, socket, [this, socket] { answer(socket); });
        return;
    }
    answer(socket);
}

void CameraServer::answer(QTcpSocket* socket)
{
    const auto reply = [socket](const QByteArray& status, const QByteArray& type, const QByteArray& body) {
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type +
                      "\r\nContent-Length: " + QByteArray::number(body.size()) +
                      "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    };
    switch (m_mode) {
    case Mode::Jpeg: reply("200 OK", "image/jpeg", m_jpeg); break;
    case Mode::ServerError: reply("500 Internal Server Error", "text/plain", "falha interna"); break;
    case Mode::NotJpeg: reply("200 OK", "text/html", "<html>nada</html>"); break;
    case Mode::BrokenJpeg: reply("200 OK", "image/jpeg", QByteArray("\xFF\xD8\xFF\xE0") + QByteArray(64, 'x')); break;
    case Mode::Slow: break;   // nunca responde
    }
}
