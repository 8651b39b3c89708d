#pragma once

#include <QString>

#include <optional>

namespace db { class Db; }

// Usuário que a senha digitada identificou (campos como texto, como a sessão
// os guarda).
struct UsuarioIdentificado {
    QString id;      // ID_USUARIO
    QString nome;    // NOME_USUARIO
    QString grupo;   // ID_GRUPO_USUARIO
};

// O primeiro usuário ativo (por ID_USUARIO) cuja senha guardada confere com a
// digitada; com `nome`, só entre os de NOME_USUARIO exatamente igual. Cada
// conferência deriva a senha de novo (PBKDF2): mostra o cursor de espera.
std::optional<UsuarioIdentificado> identificaUsuario(db::Db& conexao, const QString& senha,
                                                     const std::optional<QString>& nome = std::nullopt);
