#pragma once

#include "backup/BackupJobs.h"
#include "platform/fbsvc/FbService.h"
#include "tests/support/TestDatabase.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

// Apoio comum às suítes do gerenciador de backup.
namespace backuptest {

// Relato síncrono: o trabalho roda na própria thread do teste.
struct CollectingReport : RunReport {
    QStringList lines;
    QStringList notices;
    int steps = 0;
    int finishes = 0;

    void line(const QString& text) override { lines << text; }
    void stepProgress() override { ++steps; }
    void finishProgress() override { ++finishes; }
    void notice(const QString& text) override { notices << text; }

    // Só as linhas do próprio gerenciador (sem a saída do servidor).
    QStringList ownLines() const
    {
        QStringList out;
        for (const QString& l : lines)
            if (!l.startsWith(u"gbak:"))
                out << l;
        return out;
    }
};

// Pasta que o servidor (usuário firebird) também pode gravar.
inline QString makeFolder(const QString& path)
{
    QDir().mkpath(path);
    QFile::setPermissions(path, QFileDevice::Permissions(0x7777));
    return path;
}

inline void writeFile(const QString& path, const QByteArray& content,
                      const QDateTime& modified = QDateTime())
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("não abriu %s", qPrintable(path));
    f.write(content);
    f.flush();   // a gravação pendente mudaria a data de novo no close()
    if (modified.isValid())
        f.setFileTime(modified, QFileDevice::FileModificationTime);
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Arquivos (e pastas, com "/" no fim) abaixo de `root`, em ordem, relativos.
inline QStringList tree(const QString& root)
{
    QStringList out;
    const QDir base(root);
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        out << base.relativeFilePath(p) + (it.fileInfo().isDir() ? u"/" : u"");
    }
    out.sort();
    return out;
}

inline fbsvc::ServiceLogin serviceLogin(const TestDatabase& tdb)
{
    const schema::ServerLogin& s = tdb.server();
    return {s.host, s.port, s.user, s.password};
}

}  // namespace backuptest
