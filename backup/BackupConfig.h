#pragma once

#include <QString>

#include <array>

// Config.ini do gerenciador de backup, na pasta do programa. Arquivo, seção
// ou chave ausentes valem texto vazio.
//
//   [BACKUP_BANCO]       servidor, backup, automatico (S/N), apaga_bkp (S/N),
//                        dias_apaga_bkp (5 a 30), senha (embaralhada como no Data.ini)
//   [BACKUP_XML_SAIDA]   caminho, salvar
//   [BACKUP_XML_ENTRADA] caminho, salvar
//   [ARQUIVO_COMUM]      caminho1 ... caminho4, salvar
struct BackupSettings {
    QString servidor;             // arquivo do banco, como o servidor desta máquina o vê
    QString backup;               // pasta de destino dos backups
    bool automatico = false;
    bool apagaBkp = false;
    int diasApagaBkp = 7;
    QString xmlSaidaCaminho;
    QString xmlSaidaSalvar;
    QString xmlEntradaCaminho;
    QString xmlEntradaSalvar;
    std::array<QString, 4> comumCaminho;
    QString comumSalvar;
    QString senha;                // senha do administrador do banco, em claro

    bool operator==(const BackupSettings&) const = default;
};

inline constexpr int kDiasApagaMin = 5;
inline constexpr int kDiasApagaMax = 30;
inline constexpr int kDiasApagaPadrao = 7;

// Texto de dias_apaga_bkp: não inteiro (vazio incluído) = 7; fora de 5 a 30
// vai ao limite mais próximo, como na caixa de dias.
int parseDiasApaga(const QString& text);

QString configIniPath(const QString& programFolder);

// Uma senha que não é hexadecimal válido volta vazia.
BackupSettings readBackupConfig(const QString& path);

// Grava todas as chaves (arquivo com permissão 0600). false quando algo não
// foi gravado ou a senha não é armazenável; `error` diz o motivo.
bool writeBackupConfig(const QString& path, const BackupSettings& settings, QString* error = nullptr);
