#pragma once

#include <optional>

// Identifica pela senha o usuário que autoriza uma operação no caixa (a saída
// de um ticket vencido). Em produção é o diálogo "Acesso Usuário".
class PasswordPrompt {
public:
    virtual ~PasswordPrompt() = default;
    // ID_USUARIO do usuário ativo cuja senha foi digitada; nada se cancelado.
    virtual std::optional<int> ask() = 0;
};
