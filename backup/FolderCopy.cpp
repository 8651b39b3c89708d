#include "backup/FolderCopy.h"

#include "backup/BackupFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::Literals::StringLiterals;

namespace {

QString copyError(const QString& source, const QString& target, const QString& reason)
{
    return u"Não foi possível copiar %1 para %2: %3"_s.arg(QDir::toNativeSeparators(source),
                                                          QDir::toNativeSeparators(target), reason);
}

bool isInside(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder + u'/');
}

}  // namespace

CopyResult copyFileReplacing(const QString& source, const QString& target,
                             std::optional<QFileDevice::Permissions> permissions)
{
    CopyResult result;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        result.fail(copyError(source, target, in.errorString()));
        return result;
    }
    // QSaveFile grava num temporário ao lado do destino e troca os nomes no commit().
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        result.fail(copyError(source, target, out.errorString()));
        return result;
    }
    // Permissões do arquivo provisório, que o commit() leva ao destino: um
    // arquivo restrito nunca fica aberto a outros, nem por um instante.
    if (permissions && !out.setPermissions(*permissions)) {
        out.cancelWriting();
        result.fail(copyError(source, target, out.errorString()));
        return result;
    }
    QByteArray chunk;
    while (!in.atEnd()) {
        chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            result.fail(copyError(source, target, in.errorString()));
            return result;
        }
        if (out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            result.fail(copyError(source, target, out.errorString()));
            return result;
        }
    }
    if (!out.commit()) {
        result.fail(copyError(source, target, out.errorString()));
        return result;
    }
    if (!permissions)
        QFile::setPermissions(target, in.permissions());
    result.copied = 1;
    return result;
}

CopyResult copyFolderInto(const QString& source, const QString& destination)
{
    CopyResult result;
    const QFileInfo sourceInfo(source);
    const QString sourceRoot = sourceInfo.canonicalFilePath();
    if (sourceRoot.isEmpty() || !sourceInfo.isDir()) {
        result.fail(u"Pasta não encontrada: %1"_s.arg(QDir::toNativeSeparators(source)));
        return result;
    }
    const QString targetRoot =
        QDir::cleanPath(QFileInfo(destination).absoluteFilePath() + u'/' + QFileInfo(sourceRoot).fileName());
    if (sameFolder(sourceRoot, targetRoot))
        return result;

    // A lista vem inteira antes da primeira cópia, sem a pasta de destino
    // quando ela fica dentro da origem: nem as cópias anteriores nem a que
    // está sendo feita entram nela (destino = origem: só a subpasta da cópia).
    const QString destinationRoot = QFileInfo(destination).canonicalFilePath();
    const QString excluded = !destinationRoot.isEmpty() && destinationRoot != sourceRoot &&
                                     isInside(destinationRoot, sourceRoot)
                                 ? destinationRoot
                                 : targetRoot;
    QStringList folders;
    QStringList files;
    QDirIterator it(sourceRoot, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (isInside(path, excluded) || isInside(info.canonicalFilePath(), excluded))
            continue;
        (info.isDir() ? folders : files) << path.mid(sourceRoot.size());
    }

    folders.sort();
    files.sort();
    if (!QDir().mkpath(targetRoot)) {
        result.fail(u"Não foi possível criar a pasta %1"_s.arg(QDir::toNativeSeparators(targetRoot)));
        return result;
    }
    for (const QString& rel : std::as_const(folders)) {
        if (!QDir().mkpath(targetRoot + rel))
            result.fail(u"Não foi possível criar a pasta %1"_s.arg(QDir::toNativeSeparators(targetRoot + rel)));
    }
    for (const QString& rel : std::as_const(files)) {
        const CopyResult one = copyFileReplacing(sourceRoot + rel, targetRoot + rel);
        result.copied += one.copied;
        if (!one.ok)
            result.fail(one.firstError);
    }
    return result;
}
