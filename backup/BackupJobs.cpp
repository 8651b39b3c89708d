#include "backup/BackupJobs.h"

#include "common/ServerErrors.h"

#include "backup/BackupFiles.h"
#include "backup/FolderCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace {

// O backup é o banco inteiro: legível só pelo dono.
constexpr QFileDevice::Permissions kBackupFilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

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

// Falha da restauração com os arquivos como estavam: no quadro e na caixa de erro.
[[noreturn]] void failRestore(const QString& reason, RunReport& report)
{
    const QString text = u"Restauração não realizada: "_s + reason + u"\nNenhum arquivo foi alterado."_s;
    report.line(QString());
    for (const QString& l : text.split(u'\n'))
        report.line(l);
    throw BackupError(text);
}

}  // namespace

// Entre uma pasta e outra: o cancelamento para as cópias que faltam.
static void stopIfCancelled(RunReport& report)
{
    if (!report.cancelled())
        return;
    const QString text = u"Cópia das pastas cancelada."_s;
    report.line(QString());
    report.line(text);
    throw RunCancelled(text);
}

void copyConfiguredFolders(const BackupSettings& s, RunReport& report)
{
    stopIfCancelled(report);
    copyOneFolder(s.xmlSaidaCaminho, s.xmlSaidaSalvar,
                  {u"Backup XML Saída : Caminho não encontrado."_s, u"XML Saída : Backup realizado com sucesso."_s,
                   u"XML Saída : Houve um erro na cópia dos arquivos."_s},
                  report);
    stopIfCancelled(report);
    copyOneFolder(s.xmlEntradaCaminho, s.xmlEntradaSalvar,
                  {u"Backup XML Entrada : Caminho não encontrado."_s,
                   u"XML Entrada : Backup realizado com sucesso."_s,
                   u"XML Entrada : Houve um erro na cópia dos arquivos."_s},
                  report);
    for (int i = 0; i < 4; ++i) {
        stopIfCancelled(report);
        copyOneFolder(s.comumCaminho[i], s.comumSalvar, localTexts(i + 1), report);
    }
}

bool GbakProgress::feed(const QString& line)
{
    QStringView text(line);
    if (!text.startsWith(u"gbak:"))
        return false;
    text = text.mid(5);
    // Com recuo: "gbak:writing table constraints" é um título, não uma tabela.
    const bool indented = !text.isEmpty() && text.front().isSpace();
    text = text.trimmed();
    if (indented && text.startsWith(u"writing table ")) {
        ++m_total;
        return true;
    }
    if (text.endsWith(u" records written")) {
        bool number = false;
        text.left(text.indexOf(u' ')).toLongLong(&number);
        if (!number)
            return false;
        m_done = m_total > 0 ? qMin(m_done + 1, m_total) : m_done + 1;
        return true;
    }
    return false;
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
        GbakProgress tabelas;
        service.setCancelCheck([&report] { return report.cancelled(); });
        try {
            service.backup(database, backupFile,
                           fbsvc::BackupOption::IgnoreLimbo | fbsvc::BackupOption::NonTransportable,
                           [&](const QString& l) {
                               report.line(l);
                               if (tabelas.feed(l) && tabelas.done() > 0)
                                   report.progress(tabelas.done(), tabelas.total());
                           });
        } catch (const fbsvc::FbCancelled&) {
            // O servidor já apaga o arquivo que o gbak deixou pela metade; o
            // que ele terminou depois do pedido também sai.
            QFile::remove(backupFile);
            QString text = u"Backup cancelado: nenhuma cópia nova do banco foi gravada."_s;
            if (QFileInfo::exists(backupFile))
                text = u"Backup cancelado. Não foi possível apagar %1."_s.arg(backupFile);
            report.line(QString());
            report.line(text);
            throw RunCancelled(text);
        }

        // Destino = pasta do banco: o backup já está onde deve ficar.
        const QFileInfo backupInfo(backupFile);
        if (!sameFolder(backupInfo.absolutePath(), destination)) {
            const QString target = QDir(destination).filePath(backupInfo.fileName());
            if (copyFileReplacing(backupFile, target, kBackupFilePermissions).ok)
                QFile::remove(backupFile);
            else
                report.notice(u"Erro ao copiar o backup para o local de destino."_s);
        }
        // O backup que fica ao lado do banco também é só do dono (quando dá:
        // o arquivo é do usuário do servidor).
        if (QFileInfo::exists(backupFile))
            QFile::setPermissions(backupFile, kBackupFilePermissions);
        service.detach();
        report.finishProgress();
        if (s.apagaBkp)
            ApagarBackupsAntigos(destination, s.diasApagaBkp, request.today);
        report.line(u"Banco de Dados : Backup realizado com sucesso."_s);
    }
    copyConfiguredFolders(s, report);
}

namespace {

// A restauração não segue, e os arquivos estão como antes dela.
class RestoreRefused : public BackupError {
public:
    explicit RestoreRefused(const QString& text) : BackupError(text) {}
};

// Recusa restaurar sobre um banco que alguém está usando: trocar o arquivo de
// nome não tira as conexões dele, que seguiriam gravando no arquivo renomeado.
void refuseIfInUse(const fbsvc::ServiceLogin& login, const QString& path, const QString& name)
{
    if (!QFileInfo::exists(path))
        return;
    const int n = fbsvc::otherAttachments(login, path);
    if (n > 0)
        throw RestoreRefused(
            u"O banco de dados %1 está em uso (%2). Feche o sistema em todas as estações e tente de novo."_s
                .arg(name, n == 1 ? u"1 conexão aberta"_s : u"%1 conexões abertas"_s.arg(n)));
}

// Nome livre para guardar o banco anterior: BDDADOS.old, ou, quando ele já
// existe, BDDADOS-aaaammdd-hhmmss.old (com -2, -3... se preciso).
QString freeOldName(const QDir& folder, const QDateTime& now)
{
    auto taken = [&](const QString& name) {
        const QFileInfo info(folder.filePath(name));
        return info.exists() || info.isSymLink();
    };
    if (!taken(u"BDDADOS.old"_s))
        return u"BDDADOS.old"_s;
    const QString stamp = u"BDDADOS-"_s + now.toString(u"yyyyMMdd-HHmmss"_s);
    QString name = stamp + u".old"_s;
    for (int i = 2; taken(name); ++i)
        name = stamp + u'-' + QString::number(i) + u".old"_s;
    return name;
}

}  // namespace

QString restoreTemporaryName(const QString& targetName)
{
    return targetName + u".restaurando"_s;
}

void runRestore(const QString& chosenBackup, const QString& programFolder, const fbsvc::ServiceLogin& login,
                const QDateTime& now, RunReport& report)
{
    if (chosenBackup.isEmpty()) {
        report.notice(u"Backup não encontrado! Tecle <ENTER>."_s);
        return;
    }
    const QDir folder(programFolder);
    const QString targetName = restoreTargetName(chosenBackup);
    const QString target = folder.filePath(targetName);
    const QString temporary = folder.filePath(restoreTemporaryName(targetName));
    bool ownTemporary = false;

    try {
        // O banco é restaurado sob um nome provisório; o atual só sai do lugar
        // depois de o servidor confirmar a restauração inteira.
        refuseIfInUse(login, target, targetName);
        if (QFileInfo::exists(temporary) || QFileInfo(temporary).isSymLink()) {
            // Sobra de uma restauração interrompida (ou outra em andamento).
            refuseIfInUse(login, temporary, restoreTemporaryName(targetName));
            if (!QFile::remove(temporary))
                throw RestoreRefused(u"Não foi possível apagar %1, que sobrou de uma restauração anterior."_s.arg(
                    restoreTemporaryName(targetName)));
        }
        {
            fbsvc::FbService service;
            service.attach(login);
            ownTemporary = true;
            // O servidor não conta as tabelas vazias na restauração: o
            // progresso é o quanto do arquivo ele já recebeu.
            service.setCancelCheck([&report] { return report.cancelled(); });
            service.setInputProgress([&](qint64 sent, qint64 total) {
                report.progress(int(sent / 1024), int(qMax<qint64>(total / 1024, 1)));
            });
            service.restore(chosenBackup, temporary, fbsvc::RestoreMode::CreateNew,
                            [&](const QString& l) { report.line(l); });
            service.detach();
        }

        // Alguém pode ter aberto o banco durante a restauração.
        refuseIfInUse(login, target, targetName);
        QString aside;
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
            aside = freeOldName(folder, now);
            // QFile::rename nunca substitui um arquivo existente.
            if (!QFile::rename(target, folder.filePath(aside)))
                throw RestoreRefused(u"Não foi possível renomear %1 para %2."_s.arg(targetName, aside));
        }
        if (!QFile::rename(temporary, target)) {
            if (!aside.isEmpty() && !QFile::rename(folder.filePath(aside), target))
                throw BackupError(
                    u"Restauração não concluída: não foi possível pôr o banco restaurado (%1) no lugar de %2, "
                    u"e o banco anterior ficou como %3."_s.arg(restoreTemporaryName(targetName), targetName, aside));
            throw RestoreRefused(
                u"Não foi possível renomear %1 para %2."_s.arg(restoreTemporaryName(targetName), targetName));
        }
        ownTemporary = false;
        if (!aside.isEmpty())
            report.line(u"Banco anterior guardado como %1."_s.arg(aside));
    } catch (const RestoreRefused& e) {
        if (ownTemporary)
            QFile::remove(temporary);
        failRestore(e.text(), report);
    } catch (const fbsvc::FbCancelled&) {
        if (ownTemporary)
            QFile::remove(temporary);
        const QString text = u"Restauração cancelada. Nenhum arquivo foi alterado."_s;
        report.line(QString());
        report.line(text);
        throw RunCancelled(text);
    } catch (const BackupError& e) {
        report.line(QString());
        report.line(e.text());
        throw;
    } catch (const std::exception& e) {
        if (ownTemporary)
            QFile::remove(temporary);
        failRestore(explainServerError(QString::fromUtf8(e.what())), report);
    }
    report.finishProgress();
    report.notice(u"Restauração realizada com sucesso...!"_s);
}
