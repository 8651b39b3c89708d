#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

// Apoio comum dos alvos: a aplicação Qt (uma por processo) e um arquivo de
// trabalho numa pasta temporária própria.
namespace fuzz {

using namespace Qt::Literals::StringLiterals;

inline void ensureApp()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance()
                                       ? nullptr
                                       : new QCoreApplication(argc, argv);
    (void)app;
}

// Caminho de um arquivo da pasta de trabalho (apagada no fim do processo).
inline QString workFile(const QString& name)
{
    // Em memória quando dá: cada gravação do INI termina com um fsync.
    static QTemporaryDir dir(QFileInfo(u"/dev/shm"_s).isWritable() ? u"/dev/shm/fuzz-XXXXXX"_s
                                                                    : QDir::tempPath() + u"/fuzz-XXXXXX"_s);
    return dir.path() + u'/' + name;
}

inline void writeFile(const QString& path, const uint8_t* data, size_t size)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char*>(data), qint64(size));
}

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

}  // namespace fuzz
