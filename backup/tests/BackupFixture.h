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
    QList<std::pair<int, int>> progressed;   // (tabelas terminadas, total)

    void line(const QString& text) override { lines << text; }
    void progress(int done, int total) override { progressed.append({done, total}); }

    // O backup andou tabela a tabela, sem voltar, até o total anunciado
    // (as linhas "    writing table X" da saída).
    bool progressedThroughEveryTable() const
    {
        int tables = 0;
        for (const QString& l : lines)
            if (l.startsWith(u"gbak: ") && l.mid(5).trimmed().startsWith(u"writing table "))
                ++tables;
        if (tables < 2 || progressed.size() != tables)
            return false;
        for (int i = 0; i < progressed.size(); ++i)
            if (progressed[i] != std::pair<int, int>{i + 1, tables})
                return false;
        return true;
    }
    // A restauração andou pelo arquivo, sem voltar, até o fim dele.
    bool progressedThroughFile() const
    {
        if (progressed.isEmpty() || progressed.last().first != progressed.last().second)
            return false;
        for (int i = 1; i < progressed.size(); ++i)
            if (progressed[i].first < progressed[i - 1].first || progressed[i].second != progressed[0].second)
                return false;
        return true;
    }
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

// Relato que cancela o trabalho na primeira linha do servidor.
struct CancellingReport : CollectingReport {
    bool cancelled() const override { return !lines.isEmpty(); }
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
