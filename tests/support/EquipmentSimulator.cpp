#include "tests/support/EquipmentSimulator.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

EquipmentSimulator::EquipmentSimulator(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &EquipmentSimulator::accept);
}

EquipmentSimulator::~EquipmentSimulator()
{
    if (m_client)
        m_client->abort();
}

bool EquipmentSimulator::listen(const QString& loopbackAddress, quint16 firstPort)
{
    const QHostAddress host(loopbackAddress);
    if (!host.isLoopback() || host.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    for (quint16 port = qMax<quint16>(firstPort, 1000); port <= 9999; ++port) {
        if (m_server->listen(host, port)) {
            m_address = loopbackAddress;
            m_port = port;
            return true;
        }
    }
    return false;
}

void EquipmentSimulator::accept()
{
    while (QTcpSocket* s = m_server->nextPendingConnection()) {
        ++m_accepted;
        m_client = s;
        // Cada conexão tem o seu resto de bytes; a resposta que chega por uma
        // conexão já substituída também conta.
        auto buffer = std::make_shared<QByteArray>();
        connect(s, &QTcpSocket::readyRead, this, [this, s, buffer] { consume(*buffer, s->readAll()); });
        connect(s, &QTcpSocket::disconnected, this, [this, s, buffer] {
            if (s->isOpen())   // fechada por aqui mesmo: nada mais a ler
                consume(*buffer, s->readAll());
            s->deleteLater();
        });
    }
}

bool EquipmentSimulator::isConnected() const
{
    return m_client && m_client->state() == QAbstractSocket::ConnectedState;
}

bool EquipmentSimulator::waitForConnection(int timeoutMs)
{
    return QTest::qWaitFor([this] { return isConnected(); }, timeoutMs);
}

bool EquipmentSimulator::waitForNewConnection(int timeoutMs)
{
    const int before = m_accepted;
    return QTest::qWaitFor([this, before] { return m_accepted > before && isConnected(); }, timeoutMs);
}

void EquipmentSimulator::dropConnection()
{
    if (m_client) {
        m_client->disconnectFromHost();
        m_client = nullptr;
    }
}

QByteArray EquipmentSimulator::frame(const QString& text)
{
    const QByteArray payload = text.toLatin1();
    QByteArray out;
    out.append('\x02');
    out.append(char(payload.size() & 0xFF));
    out.append(char((payload.size() >> 8) & 0xFF));
    out.append(payload);
    char x = char(out.at(1) ^ out.at(2));
    for (const char b : payload)
        x = char(x ^ b);
    out.append(x);
    out.append('\x03');
    return out;
}

bool EquipmentSimulator::sendRaw(const QByteArray& bytes)
{
    if (!isConnected())
        return false;
    if (m_client->write(bytes) != bytes.size())
        return false;
    m_client->flush();
    return true;
}

bool EquipmentSimulator::send(const QString& text)
{
    return sendRaw(frame(text));
}

bool EquipmentSimulator::sendSplit(const QString& text, const QList<int>& cuts, int pauseMs)
{
    const QByteArray f = frame(text);
    int from = 0;
    QList<int> ends = cuts;
    ends.append(int(f.size()));
    for (const int end : ends) {
        if (end <= from || end > f.size())
            return false;
        if (!sendRaw(f.mid(from, end - from)))
            return false;
        from = end;
        if (end < f.size())
            QTest::qWait(pauseMs);
    }
    return true;
}

bool EquipmentSimulator::sendTwo(const QString& first, const QString& second)
{
    return sendRaw(frame(first) + frame(second));
}

void EquipmentSimulator::consume(QByteArray& buffer, const QByteArray& bytes)
{
    buffer.append(bytes);
    // Estrito: o quadro tem de começar no primeiro byte e fechar onde o tamanho diz.
    while (!buffer.isEmpty()) {
        if (buffer.at(0) != '\x02') {
            ++m_malformed;
            buffer.clear();
            return;
        }
        if (buffer.size() < 3)
            return;
        const int length = uchar(buffer.at(1)) | (uchar(buffer.at(2)) << 8);
        if (buffer.size() < length + 5)
            return;
        char x = char(buffer.at(1) ^ buffer.at(2));
        for (int i = 0; i < length; ++i)
            x = char(x ^ buffer.at(3 + i));
        if (buffer.at(3 + length) != x || buffer.at(4 + length) != '\x03') {
            ++m_malformed;
            buffer.clear();
            return;
        }
        m_received.append(QString::fromLatin1(buffer.mid(3, length)));
        buffer.remove(0, length + 5);
        Q_EMIT frameReceived(m_received.last());
    }
}

bool EquipmentSimulator::waitForFrames(int count, int timeoutMs)
{
    return QTest::qWaitFor([this, count] { return m_received.size() >= count; }, timeoutMs);
}

void EquipmentSimulator::clearReceived()
{
    m_received.clear();
    m_malformed = 0;
}
