#include "backup/BackupJobs.h"

#include "backup/BackupFiles.h"
#include "backup/FolderCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

using namespace Qt::Literals::StringLiterals;

namespace {

struct FolderCopyTexts {
    QString notFound;
    QString success;
    QString error;
};

void copyOneFolder(const QString& source, const QString& destination, const FolderCopyTexts& texts,
                   RunReport& report)
{
    if (source.isEmpty())
        return;
    if (!QFileInfo(source).isDir() || destination.isEmpty() || !QFileInfo(destination).isDir()) {
        report.line(QString());
        report.line(texts.notFound);
        return;
    }
    const CopyResult result = copyFolderInto(source, destination);
    report.line(result.ok ? texts.success : texts.error + result.firstError);
}

FolderCopyTexts localTexts(int n)
{
    const QString local = u"Local "_s + QString::number(n);
    return {u"Backup "_s + local + u" : Caminho não encontrado."_s,
            local + u" : Backup realizado com sucesso."_s,
            local + u" : Houve um erro na cópia dos arquivos."_s};
}

// Troca de nome que substitui o destino existente de uma vez (rename do sistema).
bool renameReplacing(const QString& from, const QString& to)
{
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(from).toStdString()),
                            std::filesystem::path(QFile::encodeName(to).toStdString()), ec);
    return !ec;
}

}  // namespace

void copyConfiguredFolders(const BackupSettings& s, RunReport& report)
{
    copyOneFolder(s.xmlSaidaCaminho, s.xmlSaidaSalvar,
                  {u"Backup XML Saída : Caminho não encontrado."_s, u"XML Saída : Backup realizado com sucesso."_s,
                   u"XML Saída : Houve um erro na cópia dos arquivos."_s},
                  report);
    copyOneFolder(s.xmlEntradaCaminho, s.xmlEntradaSalvar,
                  {u"Backup XML Entrada : Caminho não encontrado."_s,
                   u"XML Entrada : Backup realizado com sucesso."_s,
                   u"XML Entrada : Houve um erro na cópia dos arquivos."_s},
                  report);
    for (int i = 0; i < 4; ++i)
        copyOneFolder(s.comumCaminho[i], s.comumSalvar, localTexts(i + 1), report);
}

void runBackup(const BackupRequest& request, RunReport& report)
{
    const BackupSettings& s = request.settings;
    const QString database = s.servidor.trimmed();
    const QString destination = s.backup.trimmed();

    if (database.isEmpty() || destination.isEmpty()) {
        if (!s.automatico) {
            report.line(u"Você precisa configurar o gerenciador de backup primeiro!"_s);
            return;
        }
    } else if (!QFileInfo(database).isFile() || request.iniciou) {
        report.line(u"Banco de dados não encontrado! Verifique as configurações."_s);
    } else {
        fbsvc::FbService service;
        service.attach(request.login);

        const QString backupFile = backupFileName(database, request.today);
        report.stepProgress();
        service.backup(database, backupFile,
                       fbsvc::BackupOption::IgnoreLimbo | fbsvc::BackupOption::NonTransportable,
                       [&](const QString& l) { report.line(l); });

        // Destino = pasta do banco: o backup já está onde deve ficar.
        const QFileInfo backupInfo(backupFile);
        if (!sameFolder(backupInfo.absolutePath(), destination)) {
            const QString target = QDir(destination).filePath(backupInfo.fileName());
            if (copyFileReplacing(backupFile, target).ok)
                QFile::remove(backupFile);
            else
                report.notice(u"Erro ao copiar o backup para o local de destino."_s);
        }
        service.detach();
        report.finishProgress();
        if (s.apagaBkp)
            ApagarBackupsAntigos(destination, s.diasApagaBkp, request.today);
        report.line(u"Banco de Dados : Backup realizado com sucesso."_s);
    }
    copyConfiguredFolders(s, report);
}

void runRestore(const QString& chosenBackup, const QString& programFolder,
                const fbsvc::ServiceLogin& login, RunReport& report)
{
    if (chosenBackup.isEmpty()) {
        report.notice(u"Backup não encontrado! Tecle <ENTER>."_s);
        return;
    }
    const QString targetName = restoreTargetName(chosenBackup);
    const QString target = QDir(programFolder).filePath(targetName);
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        const QString old = QDir(programFolder).filePath(u"BDDADOS.old"_s);
        if (!renameReplacing(target, old))
            throw BackupError(u"Não foi possível renomear %1 para BDDADOS.old."_s.arg(targetName));
    }

    fbsvc::FbService service;
    service.attach(login);
    service.restore(chosenBackup, target, fbsvc::RestoreMode::CreateNew,
                    [&](const QString& l) { report.line(l); });
    service.detach();
    report.finishProgress();
    report.notice(u"Restauração realizada com sucesso...!"_s);
}
