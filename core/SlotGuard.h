#pragma once

#include "platform/db/Db.h"
#include "platform/widgets/Dialogs.h"

#include <exception>

// Nenhuma exceção atravessa o laço de eventos: o tratador roda aqui dentro e
// um erro que ninguém tratou vira a caixa padrão de erro. Falso se falhou.
template <class F>
bool guardSlot(Dialogs& dialogs, F&& f) noexcept
{
    try {
        f();
        return true;
    } catch (const db::Error& e) {
        dialogs.error(e.text());
    } catch (const std::exception& e) {
        dialogs.error(QString::fromUtf8(e.what()));
    } catch (...) {
        dialogs.error(QStringLiteral("Erro inesperado."));
    }
    return false;
}
