#include "common/KeyState.h"

#include <QDir>
#include <QFile>

bool GetStateK(int Key)
{
    QString suffix;
    switch (Key) {
    case 20: suffix = QStringLiteral("::capslock"); break;
    case 144: suffix = QStringLiteral("::numlock"); break;
    case 145: suffix = QStringLiteral("::scrolllock"); break;
    default: return false;
    }
    const QDir leds(QStringLiteral("/sys/class/leds"));
    for (const QString& name : leds.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        if (!name.endsWith(suffix))
            continue;
        QFile f(leds.filePath(name) + QStringLiteral("/brightness"));
        if (f.open(QIODevice::ReadOnly) && f.readAll().trimmed().toInt() > 0)
            return true;
    }
    return false;
}
