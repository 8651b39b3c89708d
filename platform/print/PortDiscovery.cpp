#include "platform/print/PortDiscovery.h"

#include <QDir>
#include <QProcess>
#include <QSerialPortInfo>
#include <QSysInfo>

#include <algorithm>

namespace print {
namespace {

constexpr int kMaxSerialPorts = 64;

// Ordem natural, para ttyS2 vir antes de ttyS10: a parte sem o número final,
// depois o número.
void naturalSort(QStringList& list)
{
    const auto key = [](const QString& s) {
        qsizetype i = s.size();
        while (i > 0 && s.at(i - 1).isDigit())
            --i;
        return std::pair(s.left(i), s.mid(i).toLongLong());
    };
    std::stable_sort(list.begin(), list.end(),
                     [&key](const QString& a, const QString& b) { return key(a) < key(b); });
}

QStringList systemSerialPorts()
{
    QStringList out;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        out.append(info.systemLocation());
    naturalSort(out);
    return out;
}

QStringList systemUsbPrinters()
{
    const QDir dir(QStringLiteral("/dev/usb"));
    QStringList out;
    for (const QString& name : dir.entryList({QStringLiteral("lp*")}, QDir::System | QDir::Files))
        out.append(dir.filePath(name));
    naturalSort(out);
    return out;
}

QStringList systemCupsQueues()
{
    QProcess p;
    p.start(QStringLiteral("lpstat"), {QStringLiteral("-e")});
    if (!p.waitForStarted(2000) || !p.waitForFinished(2000)) {
        p.kill();
        p.waitForFinished(500);
        return {};
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    QStringList out;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QString name = QString::fromLocal8Bit(line).trimmed();
        if (!name.isEmpty())
            out.append(name);
    }
    return out;
}

} // namespace

PortProviders systemPortProviders()
{
    return {systemSerialPorts, systemUsbPrinters, [] { return QSysInfo::machineHostName(); },
            systemCupsQueues};
}

QStringList discoverPorts(const PortProviders& providers)
{
    QStringList out;
    if (providers.serialPorts)
        out += providers.serialPorts().mid(0, kMaxSerialPorts);
    if (providers.usbPrinters) {
        for (const QString& node : providers.usbPrinters())
            out.append(QStringLiteral("USB:") + node);
    }
    const QString host = providers.hostName ? providers.hostName() : QString();
    out.append(QStringLiteral("LPT1"));
    out.append(QStringLiteral("\\\\%1\\L42").arg(host.isEmpty() ? QStringLiteral("localhost") : host));
    out.append(QStringLiteral("/tmp/teste.txt"));
    out.append(QStringLiteral("TCP:192.168.0.100:9100"));
    if (providers.cupsQueues) {
        for (const QString& q : providers.cupsQueues())
            out.append(QStringLiteral("RAW:") + q);
    }
    return out;
}

} // namespace print
