#pragma once

#include "backup/BackupConfig.h"
#include "platform/fbsvc/FbService.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <stdexcept>

// O que um backup ou uma restauração relata enquanto roda. As chamadas vêm
// da thread do trabalho; quem implementa leva cada uma à janela.
class RunReport {
public:
    virtual ~RunReport() = default;
    virtual void line(const QString& text) = 0;       // uma linha no quadro de avisos
    virtual void stepProgress() = 0;                  // a barra avança um passo
    virtual void finishProgress() = 0;                // IniciarProgresso(0, 1000)
    virtual void notice(const QString& text) = 0;     // caixa de mensagem; o trabalho segue
    // Quanto do trabalho do servidor já foi feito: no backup, as tabelas cujos
    // dados o servidor já copiou, do total que ele anunciou; na restauração,
    // os KB do arquivo de backup já entregues ao servidor, do tamanho dele.
    virtual void progress(int /*done*/, int /*total*/) {}
    // Verdadeiro depois de o operador (ou o pedido de término) cancelar o
    // trabalho; consultado de outra thread.
    virtual bool cancelled() const { return false; }
};

// Acompanha a saída detalhada do backup do gbak: as linhas "    writing
// table X" anunciam todas as tabelas antes dos dados, e cada "N records
// written" fecha os dados de uma delas (também das vazias).
class GbakProgress {
public:
    // Verdadeiro quando a linha muda o progresso.
    bool feed(const QString& line);
    int done() const { return m_done; }
    int total() const { return m_total; }

private:
    int m_done = 0;
    int m_total = 0;
};

// Falha do próprio gerenciador que encerra a restauração (o texto vai à
// caixa de erro, como os erros do servidor).
class BackupError : public std::runtime_error {
public:
    explicit BackupError(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// O trabalho parou a pedido, com os arquivos em ordem: nenhum backup pela
// metade, nenhum banco trocado. Não é erro: não abre caixa.
class RunCancelled : public std::runtime_error {
public:
    explicit RunCancelled(const QString& text) : std::runtime_error(text.toStdString()) {}
};

struct BackupRequest {
    BackupSettings settings;          // como estão na janela
    fbsvc::ServiceLogin login;        // servidor, usuário e senha do gerenciador de serviços
    bool iniciou = false;             // vIniciou: já houve backup ou restauração
    QDate today;
};

// Backup do banco, cópia ao destino, limpeza e cópias das pastas. Um erro
// do gerenciador de serviços (fbsvc::FbError) encerra o trabalho: sem a linha
// de sucesso e sem as cópias das pastas. Cancelado (RunReport::cancelled),
// o servidor para e apaga o backup pela metade; termina em RunCancelled.
void runBackup(const BackupRequest& request, RunReport& report);

// Cópias das pastas de XML e das quatro pastas comuns, nesta ordem.
void copyConfiguredFolders(const BackupSettings& settings, RunReport& report);

// Restaura `chosenBackup` em BDDADOS.fdb / BDDADOS.gdb de `programFolder`.
// O servidor restaura sob o nome provisório restoreTemporaryName(); só depois
// de ele confirmar a restauração inteira o banco existente é guardado como
// BDDADOS.old (ou, quando esse já existe, BDDADOS-aaaammdd-hhmmss.old, com a
// hora `now`) e o restaurado vai para o lugar dele. Um banco com conexões
// abertas não é substituído. Qualquer falha (do servidor também) deixa os
// arquivos como estavam, vai ao quadro e chega como BackupError; um
// cancelamento também os deixa como estavam e chega como RunCancelled.
void runRestore(const QString& chosenBackup, const QString& programFolder,
                const fbsvc::ServiceLogin& login, const QDateTime& now, RunReport& report);

// "BDDADOS.fdb" → "BDDADOS.fdb.restaurando".
QString restoreTemporaryName(const QString& targetName);
