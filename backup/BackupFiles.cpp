#include "backup/BackupFiles.h"

#include "common/Clock.h"
#include "common/untBiblioteca.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

QString UltimosCaracteres(int n, const QString& texto)
{
    return n <= 0 ? QString() : texto.right(n);
}

QString AbreviaturaDiaSemana(const QDate& data)
{
    // QDate::dayOfWeek: 1 = segunda ... 7 = domingo.
    static const char* const nomes[] = {"SEG", "TER", "QUA", "QUI", "SEX", "SAB", "DOM"};
    const int d = data.dayOfWeek();
    return d >= 1 && d <= 7 ? QString::fromLatin1(nomes[d - 1]) : QString();
}

QString backupFileName(const QString& databasePath, const QDate& today)
{
    const QFileInfo db(databasePath.trimmed());
    const QString extension =
        db.suffix().compare(u"FDB"_s, Qt::CaseInsensitive) == 0 ? u".fbk"_s : u".gbk"_s;
    const QString name = u"BACKUP-"_s + today.toString(u"ddMMyyyy"_s) + u'-' +
                         AbreviaturaDiaSemana(today) + extension;
    return QString(db.path() + u'/' + name).trimmed();
}

bool isOwnBackupName(const QString& fileName)
{
    static const QRegularExpression own(u"^BACKUP-\\d{8}-[A-Z]{3}\\.(FBK|GBK)$"_s,
                                        QRegularExpression::CaseInsensitiveOption);
    return own.match(fileName).hasMatch();
}

QString restoreTargetName(const QString& chosenBackup)
{
    return UltimosCaracteres(3, chosenBackup).compare(u"FBK"_s, Qt::CaseInsensitive) == 0
               ? u"BDDADOS.fdb"_s
               : u"BDDADOS.gdb"_s;
}

bool sameFolder(const QString& a, const QString& b)
{
    auto canonical = [](const QString& p) {
        const QString c = QFileInfo(p).canonicalFilePath();
        return c.isEmpty() ? QDir::cleanPath(QFileInfo(p).absoluteFilePath()) : c;
    };
    return canonical(a) == canonical(b);
}

QStringList ApagarBackupsAntigos(const QString& pasta, int dias, const QDate& hoje)
{
    QStringList apagados;
    const QDateTime meiaNoite = naiveDateTime(hoje);
    const QDir dir(pasta);
    for (const QString& pattern : {u"*.fbk"_s, u"*.gbk"_s}) {
        const QFileInfoList files = dir.entryInfoList({pattern}, QDir::Files | QDir::Hidden, QDir::Name);
        for (const QFileInfo& f : files) {
            if (!isOwnBackupName(f.fileName()))
                continue;
            if (DifDias(meiaNoite, toNaive(f.lastModified())) > dias && QFile::remove(f.absoluteFilePath()))
                apagados << f.fileName();
        }
    }
    return apagados;
}
