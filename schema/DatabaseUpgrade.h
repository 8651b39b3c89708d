#pragma once

#include "platform/db/Db.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Atualização de um BDDADOS.FDB já em uso para o esquema deste programa. Cada
// passo confere no catálogo se já está feito e só então aplica: rodar de novo
// não muda nada, e duas estações que partem juntas não se atrapalham (quem
// perde a corrida encontra o passo feito pela outra).
namespace schema {

struct UpgradeStep {
    QString name;                              // para o relatório e as mensagens
    std::function<bool(db::Db&)> done;         // já está no banco?
    std::function<void(db::Db&)> apply;        // aplica (fora de transação)
};

// Os passos, em ordem. Primeiro os índices dos scripts do esquema que faltam
// no banco (os scripts são a única fonte das definições); mudanças futuras
// acrescentam passos ao fim da lista.
QList<UpgradeStep> upgradeSteps();

// Antes de aplicar cada passo que falta: o nome dele, quantos já foram
// aplicados e quantos faltam ao todo. Não é chamada com o banco em dia.
using UpgradeProgress = std::function<void(const QString& step, int done, int total)>;

// Aplica os passos que faltam e devolve os nomes dos aplicados (vazio: o banco
// já estava em dia). Lança CreatorError com o passo e o motivo.
QStringList upgradeDatabase(db::Db& conn, const UpgradeProgress& progress = {});

}  // namespace schema
