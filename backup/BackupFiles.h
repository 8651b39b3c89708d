#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// Nomes e arquivos das cópias de segurança.

// Os n últimos caracteres de texto (o texto inteiro quando é mais curto).
QString UltimosCaracteres(int n, const QString& texto);

// "DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SAB".
QString AbreviaturaDiaSemana(const QDate& data);

// Pasta do banco + "/BACKUP-ddMMyyyy-DDD" + ".fbk" (banco .FDB, em qualquer
// caixa) ou ".gbk" (qualquer outro). Um backup por dia e banco: o segundo
// do mesmo dia substitui o primeiro.
//   backupFileName(u"/dados/BDDADOS.FDB", {2026, 12, 15}) == "/dados/BACKUP-15122026-TER.fbk"
QString backupFileName(const QString& databasePath, const QDate& today);

// Só os arquivos que backupFileName produz (em qualquer caixa).
bool isOwnBackupName(const QString& fileName);

// "BDDADOS.fdb" quando os três últimos caracteres do arquivo escolhido são
// FBK (em qualquer caixa), senão "BDDADOS.gdb".
QString restoreTargetName(const QString& chosenBackup);

// As duas pastas são a mesma depois de resolvidos "..", ligações simbólicas e
// barras (pastas inexistentes: comparação dos caminhos limpos).
bool sameFolder(const QString& a, const QString& b);

// Apaga da pasta (sem subpastas) os backups próprios cuja idade, de hoje à
// meia-noite até a última modificação do arquivo, em dias com fração, passa
// de `dias`. Arquivos que não saem são deixados como estão. Devolve os
// nomes apagados.
QStringList ApagarBackupsAntigos(const QString& pasta, int dias, const QDate& hoje);
