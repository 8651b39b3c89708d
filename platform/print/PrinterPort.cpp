#include "platform/print/PrinterPort.h"

#include "platform/print/PrintError.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSerialPort>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTcpSocket>

#include <cerrno>
#include <fcntl.h>
#include <future>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace print {

struct PrinterPort::Impl {
    Kind kind = Kind::File;
    QString notation;
    QString target;
    QString host;
    quint16 port = 9100;
    qint32 baud = 9600;

    PortOptions options;
    bool open = false;
    bool failed = false; // o último envio falhou: fechar sem esperar o resto sair
    int fd = -1;
    std::unique_ptr<QTcpSocket> socket;
    std::unique_ptr<QSerialPort> serial;
    QString lpPath;

    QString where() const
    {
        switch (kind) {
        case Kind::Tcp: return host + u':' + QString::number(port);
        case Kind::Cups: return host.isEmpty() ? target : host + u'/' + target;
        default: return target;
        }
    }
};

namespace {

const int kDefaultTcpPort = 9100;

QString seconds(int ms)
{
    return QString::number((ms + 999) / 1000);
}

QString errnoText(int e)
{
    switch (e) {
    case ENOENT: return QStringLiteral("não encontrado");
    case EACCES:
    case EPERM: return QStringLiteral("permissão negada");
    case EBUSY: return QStringLiteral("dispositivo ocupado");
    case ENXIO:
    case ENODEV: return QStringLiteral("dispositivo desconectado");
    case EIO: return QStringLiteral("erro de entrada e saída");
    case EROFS: return QStringLiteral("sistema de arquivos somente leitura");
    case EISDIR: return QStringLiteral("é uma pasta");
    case ENOTDIR: return QStringLiteral("caminho inválido");
    case ENOSPC: return QStringLiteral("sem espaço em disco");
    case EPIPE: return QStringLiteral("conexão encerrada");
    default: return QStringLiteral("erro %1 do sistema").arg(e);
    }
}

QString socketErrorText(QAbstractSocket::SocketError e, int timeoutMs, const QString& fallback)
{
    switch (e) {
    case QAbstractSocket::ConnectionRefusedError: return QStringLiteral("conexão recusada");
    case QAbstractSocket::HostNotFoundError: return QStringLiteral("endereço não encontrado");
    case QAbstractSocket::SocketTimeoutError:
        return QStringLiteral("tempo esgotado (%1 s)").arg(seconds(timeoutMs));
    case QAbstractSocket::NetworkError: return QStringLiteral("rede inacessível");
    case QAbstractSocket::RemoteHostClosedError: return QStringLiteral("conexão encerrada pela impressora");
    default: return fallback;
    }
}

QString serialErrorText(QSerialPort::SerialPortError e, const QString& fallback)
{
    switch (e) {
    case QSerialPort::DeviceNotFoundError: return QStringLiteral("porta não encontrada");
    case QSerialPort::PermissionError: return QStringLiteral("permissão negada ou porta em uso");
    case QSerialPort::OpenError: return QStringLiteral("porta já aberta");
    case QSerialPort::TimeoutError: return QStringLiteral("tempo esgotado");
    case QSerialPort::ResourceError: return QStringLiteral("porta desconectada");
    default: return fallback;
    }
}

[[noreturn]] void sendFailed(const QString& where, const QString& reason, qint64 sent, qint64 total)
{
    throw PrintError(QStringLiteral("Falha ao enviar para a impressora %1: %2 (%3 de %4 bytes enviados).")
                         .arg(where, reason)
                         .arg(sent)
                         .arg(total));
}

int parseNumber(const QString& s, int min, int max, bool* ok)
{
    const int v = s.toInt(ok);
    if (*ok && (v < min || v > max))
        *ok = false;
    return v;
}

bool isLocalHost(const QString& host)
{
    return host == u"." || host.compare(u"localhost", Qt::CaseInsensitive) == 0
        || host.startsWith(u"127.") || host == u"::1"
        || host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
}

// Resolve um nome dentro do prazo (QHostInfo::fromName sozinho pode demorar
// o quanto o resolvedor quiser). A consulta que passar do prazo termina sozinha.
QHostAddress resolve(const QString& host, int timeoutMs, QString* error)
{
    QHostAddress addr;
    if (addr.setAddress(host))
        return addr;
    auto promise = std::make_shared<std::promise<QHostInfo>>();
    std::future<QHostInfo> result = promise->get_future();
    std::thread([promise, host] { promise->set_value(QHostInfo::fromName(host)); }).detach();
    if (result.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready) {
        *error = socketErrorText(QAbstractSocket::SocketTimeoutError, timeoutMs, {});
        return {};
    }
    const QHostInfo info = result.get();
    for (const QHostAddress& a : info.addresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a;
    }
    if (!info.addresses().isEmpty())
        return info.addresses().first();
    *error = socketErrorText(QAbstractSocket::HostNotFoundError, timeoutMs, {});
    return {};
}

} // namespace

PrinterPort::PrinterPort() : d(std::make_unique<Impl>()) {}
PrinterPort::PrinterPort(PrinterPort&&) noexcept = default;
PrinterPort& PrinterPort::operator=(PrinterPort&&) noexcept = default;

PrinterPort::~PrinterPort()
{
    if (d)
        close();
}

PrinterPort PrinterPort::fromNotation(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        throw PrintError(QStringLiteral("Porta da impressora não informada."));

    PrinterPort p;
    Impl& d = *p.d;
    d.notation = t;
    const auto invalid = [&t](const QString& what) {
        throw PrintError(QStringLiteral("%1: %2").arg(what, t));
    };

    if (t.startsWith(u"TCP:", Qt::CaseInsensitive)) {
        d.kind = Kind::Tcp;
        QString rest = t.mid(4).trimmed();
        QString portText;
        if (rest.startsWith(u'[')) {                       // [IPv6]:porta
            const qsizetype end = rest.indexOf(u']');
            if (end < 0)
                invalid(QStringLiteral("Endereço de impressora inválido"));
            portText = rest.mid(end + 1);
            rest = rest.mid(1, end - 1);
            if (!portText.isEmpty() && !portText.startsWith(u':'))
                invalid(QStringLiteral("Endereço de impressora inválido"));
            portText = portText.mid(1);
        } else if (rest.count(u':') == 1) {
            portText = rest.section(u':', 1);
            rest = rest.section(u':', 0, 0);
        }
        d.host = rest.trimmed();
        if (d.host.isEmpty())
            invalid(QStringLiteral("Endereço de impressora inválido"));
        d.target = d.host;
        d.port = kDefaultTcpPort;
        if (!portText.trimmed().isEmpty()) {
            bool ok = false;
            d.port = quint16(parseNumber(portText.trimmed(), 1, 65535, &ok));
            if (!ok)
                invalid(QStringLiteral("Porta TCP inválida"));
        }
        return p;
    }

    if (t.startsWith(u"RAW:", Qt::CaseInsensitive)) {
        d.kind = Kind::Cups;
        d.target = t.mid(4).trimmed();
        if (d.target.isEmpty())
            invalid(QStringLiteral("Fila de impressão não informada"));
        return p;
    }

    if (t.startsWith(u"\\\\") || t.startsWith(u"//")) {
        const QStringList parts = t.mid(2).split(QRegularExpression(QStringLiteral("[\\\\/]")));
        if (parts.size() != 2 || parts[0].trimmed().isEmpty() || parts[1].trimmed().isEmpty())
            invalid(QStringLiteral("Compartilhamento de impressora inválido"));
        d.kind = Kind::Cups;
        d.target = parts[1].trimmed();
        if (!isLocalHost(parts[0].trimmed()))
            d.host = parts[0].trimmed();
        return p;
    }

    if (t.startsWith(u"USB:", Qt::CaseInsensitive)) {
        d.kind = Kind::Device;
        const QString node = t.mid(4).trimmed();
        if (node.isEmpty())
            invalid(QStringLiteral("Dispositivo USB não informado"));
        d.target = node.startsWith(u'/') ? node : QStringLiteral("/dev/usb/") + node;
        return p;
    }

    static const QRegularExpression lpt(QStringLiteral("^LPT([1-9]):?$"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (const auto m = lpt.match(t); m.hasMatch()) {
        d.kind = Kind::Device;
        d.target = QStringLiteral("/dev/lp%1").arg(m.captured(1).toInt() - 1);
        return p;
    }

    static const QRegularExpression com(QStringLiteral("^COM([0-9]+)(?::([^:]*))?:?$"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tty(QStringLiteral("^(/dev/(?:tty[^:]*|pts/[0-9]+))(?::(.*))?$"));
    auto serial = [&](const QString& node, const QString& baudText) {
        d.kind = Kind::Serial;
        d.target = node;
        if (!baudText.trimmed().isEmpty()) {
            bool ok = false;
            d.baud = parseNumber(baudText.trimmed(), 1, 4000000, &ok);
            if (!ok)
                invalid(QStringLiteral("Velocidade da porta serial inválida"));
        }
    };
    if (const auto m = com.match(t); m.hasMatch()) {
        const int n = m.captured(1).toInt();
        if (n < 1)
            invalid(QStringLiteral("Porta serial inválida"));
        serial(QStringLiteral("/dev/ttyS%1").arg(n - 1), m.captured(2));
        return p;
    }
    if (const auto m = tty.match(t); m.hasMatch()) {
        serial(m.captured(1), m.captured(2));
        return p;
    }

    d.kind = t.startsWith(u"/dev/") ? Kind::Device : Kind::File;
    d.target = t;
    return p;
}

PrinterPort::Kind PrinterPort::kind() const { return d->kind; }
QString PrinterPort::notation() const { return d->notation; }
QString PrinterPort::target() const { return d->target; }
QString PrinterPort::host() const { return d->host; }
quint16 PrinterPort::tcpPort() const { return d->port; }
qint32 PrinterPort::baudRate() const { return d->baud; }
bool PrinterPort::isOpen() const { return d->open; }

void PrinterPort::open(const PortOptions& options)
{
    close();
    d->options = options;
    switch (d->kind) {
    case Kind::Tcp: {
        QString error;
        const QDeadlineTimer deadline(options.connectTimeoutMs);
        const QHostAddress addr = resolve(d->host, options.connectTimeoutMs, &error);
        if (addr.isNull())
            throw PrintError(QStringLiteral("Não foi possível conectar à impressora %1: %2.")
                                 .arg(d->where(), error));
        d->socket = std::make_unique<QTcpSocket>();
        d->socket->connectToHost(addr, d->port, QIODevice::WriteOnly);
        if (!d->socket->waitForConnected(int(qMax<qint64>(1, deadline.remainingTime())))) {
            const QString reason = socketErrorText(d->socket->error(), options.connectTimeoutMs,
                                                   d->socket->errorString());
            d->socket->abort();
            d->socket.reset();
            throw PrintError(
                QStringLiteral("Não foi possível conectar à impressora %1: %2.").arg(d->where(), reason));
        }
        break;
    }
    case Kind::Cups: {
        const QString program = options.lpProgram;
        d->lpPath = program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
        if (d->lpPath.isEmpty() || !QFileInfo(d->lpPath).isExecutable())
            throw PrintError(QStringLiteral("O comando %1 do CUPS não foi encontrado.").arg(program));
        break;
    }
    case Kind::Device:
    case Kind::File: {
        int flags = O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
        if (d->kind == Kind::File)
            flags |= O_APPEND | O_CREAT;
        const QByteArray path = QFile::encodeName(d->target);
        int fd;
        do {
            fd = ::open(path.constData(), flags, 0666);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            const int e = errno;
            throw PrintError(QStringLiteral("Não foi possível abrir %1 %2: %3.")
                                 .arg(d->kind == Kind::File ? QStringLiteral("o arquivo")
                                                            : QStringLiteral("a porta"),
                                      d->target, errnoText(e)));
        }
        d->fd = fd;
        break;
    }
    case Kind::Serial: {
        d->serial = std::make_unique<QSerialPort>();
        QSerialPort& s = *d->serial;
        s.setPortName(d->target);
        bool ok = s.open(QIODevice::WriteOnly);
        ok = ok && s.setBaudRate(d->baud) && s.setDataBits(QSerialPort::Data8)
            && s.setParity(QSerialPort::NoParity) && s.setStopBits(QSerialPort::OneStop)
            && s.setFlowControl(QSerialPort::NoFlowControl);
        if (!ok) {
            const QString reason = serialErrorText(s.error(), s.errorString());
            d->serial.reset();
            throw PrintError(
                QStringLiteral("Não foi possível abrir a porta serial %1: %2.").arg(d->target, reason));
        }
        break;
    }
    }
    d->open = true;
}

void PrinterPort::write(const QByteArray& data)
{
    if (!d->open)
        throw PrintError(QStringLiteral("A porta da impressora %1 não está aberta.").arg(d->where()));
    const int timeoutMs = d->options.writeTimeoutMs;
    const QDeadlineTimer deadline(timeoutMs);
    const qint64 total = data.size();
    d->failed = true; // até o envio terminar
    const QString timeout = QStringLiteral("tempo esgotado (%1 s)").arg(seconds(timeoutMs));

    switch (d->kind) {
    case Kind::Tcp:
    case Kind::Serial: {
        QIODevice* dev = d->kind == Kind::Tcp ? static_cast<QIODevice*>(d->socket.get())
                                              : static_cast<QIODevice*>(d->serial.get());
        const auto pending = [&]() -> qint64 { return dev->bytesToWrite(); };
        const auto failure = [&]() -> QString {
            if (d->socket)
                return socketErrorText(d->socket->error(), timeoutMs, d->socket->errorString());
            return serialErrorText(d->serial->error(), d->serial->errorString());
        };
        if (dev->write(data) != total)
            sendFailed(d->where(), failure(), 0, total);
        while (pending() > 0) {
            if (deadline.hasExpired())
                sendFailed(d->where(), timeout, total - pending(), total);
            if (!dev->waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime())))) {
                if (pending() == 0)
                    break;
                const bool timedOut = deadline.hasExpired();
                sendFailed(d->where(), timedOut ? timeout : failure(), total - pending(), total);
            }
        }
        break;
    }
    case Kind::Cups: {
        QStringList args;
        if (!d->host.isEmpty())
            args << QStringLiteral("-h") << d->host;
        args << QStringLiteral("-d") << d->target << QStringLiteral("-o") << QStringLiteral("raw");
        QProcess lp;
        lp.start(d->lpPath, args);
        if (!lp.waitForStarted(d->options.connectTimeoutMs))
            throw PrintError(QStringLiteral("O comando %1 do CUPS não pôde ser executado.").arg(d->lpPath));
        lp.write(data);
        lp.closeWriteChannel();
        if (!lp.waitForFinished(int(qMax<qint64>(1, deadline.remainingTime())))) {
            lp.kill();
            lp.waitForFinished(1000);
            throw PrintError(QStringLiteral("A fila %1 não aceitou o trabalho: %2.").arg(d->where(), timeout));
        }
        if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
            QString reason = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
            if (reason.isEmpty())
                reason = QStringLiteral("código de saída %1").arg(lp.exitCode());
            throw PrintError(QStringLiteral("A fila %1 não aceitou o trabalho: %2.").arg(d->where(), reason));
        }
        break;
    }
    case Kind::Device:
    case Kind::File: {
        qint64 sent = 0;
        while (sent < total) {
            const ssize_t n = ::write(d->fd, data.constData() + sent, size_t(total - sent));
            if (n > 0) {
                sent += n;
                continue;
            }
            const int e = n < 0 ? errno : EIO;
            if (e == EINTR)
                continue;
            if (e != EAGAIN && e != EWOULDBLOCK)
                sendFailed(d->where(), errnoText(e), sent, total);
            if (deadline.hasExpired())
                sendFailed(d->where(), timeout, sent, total);
            pollfd pfd{d->fd, POLLOUT, 0};
            ::poll(&pfd, 1, int(qMax<qint64>(1, deadline.remainingTime())));
        }
        break;
    }
    }
    d->failed = false;
}

void PrinterPort::close() noexcept
{
    if (d->socket) {
        if (!d->failed) {
            d->socket->disconnectFromHost();
            if (d->socket->state() != QAbstractSocket::UnconnectedState)
                d->socket->waitForDisconnected(1000);
        }
        d->socket->abort();
        d->socket.reset();
    }
    if (d->serial) {
        // O que não saiu é descartado, ou o fechamento esperaria a porta esvaziar.
        if (d->failed)
            d->serial->clear(QSerialPort::Output);
        d->serial->close();
        d->serial.reset();
    }
    if (d->fd >= 0) {
        ::close(d->fd);
        d->fd = -1;
    }
    d->open = false;
    d->failed = false;
}

void PrinterPort::send(const QString& notation, const QByteArray& data, const PortOptions& options)
{
    PrinterPort port = fromNotation(notation);
    port.open(options);
    port.write(data);
    port.close();
}

} // namespace print
