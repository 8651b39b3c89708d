#pragma once

// Leitura dos arquivos exportados nas suítes: entradas de ZIP (minizip) e
// programas do poppler.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <QFile>

#include <minizip/unzip.h>

namespace outputtest {

// Conteúdo de uma entrada do arquivo compactado; vazio se não existe.
inline QByteArray zipEntry(const QString& zipPath, const QString& name, bool* found = nullptr)
{
    if (found)
        *found = false;
    unzFile zip = unzOpen64(QFile::encodeName(zipPath).constData());
    if (!zip)
        return {};
    QByteArray out;
    if (unzLocateFile(zip, name.toUtf8().constData(), 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buf[65536];
        int n;
        while ((n = unzReadCurrentFile(zip, buf, sizeof buf)) > 0)
            out.append(buf, n);
        if (unzCloseCurrentFile(zip) == UNZ_OK && n == 0 && found)
            *found = true;
    }
    unzClose(zip);
    return out;
}

inline QStringList zipNames(const QString& zipPath)
{
    QStringList names;
    unzFile zip = unzOpen64(QFile::encodeName(zipPath).constData());
    if (!zip)
        return names;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        char name[1024];
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK)
            names.append(QString::fromUtf8(name));
    }
    unzClose(zip);
    return names;
}

// Saída de um programa (stdout); vazio se não rodou.
inline QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace outputtest
