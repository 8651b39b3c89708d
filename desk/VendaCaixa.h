#pragma once

#include "platform/db/Db.h"

#include <QVariant>

#include <optional>

// Trava a sessão de caixa dentro da transação, se ainda aberta: nenhum
// lançamento entra nela nem ela fecha enquanto esta gravação corre. Devolve
// quem abriu a sessão (o operador das linhas gravadas), ou nada se ela já
// fechou.
inline std::optional<QVariant> travaCaixaAberto(db::Transaction& tx, int idInicia)
{
    const db::Rows rows = tx.select(
        QStringLiteral("SELECT USUARIO_ID FROM INICIA_CAIXA WHERE ID_INICIA = :ID AND FECHADO = 'N' WITH LOCK"),
        {{QStringLiteral("ID"), idInicia}});
    if (rows.empty())
        return std::nullopt;
    const QVariant operador = rows.front().value(u"USUARIO_ID");
    return operador.isNull() ? db::null<int>() : operador;
}
