#pragma once

#include <QString>

// Os erros do servidor de banco que um usuário encontra no dia a dia chegam
// em inglês ("Your user name and password are not defined..."). Estas rotinas
// reconhecem os mais comuns pelo texto do servidor e dizem, em português, o
// que aconteceu e o que fazer; o texto do servidor vai junto, para o suporte.
enum class ServerErrorKind {
    Unknown,
    LoginRefused,       // usuário ou senha recusados
    DatabaseNotFound,   // arquivo do banco não existe ou não abre
    DatabaseUnavailable,// banco desligado, em manutenção ou em uso exclusivo
    ServerUnreachable,  // servidor fora do ar ou inacessível pela rede
    LockConflict,       // registro preso por outra estação
    UpdateConflict,     // alteração simultânea em outra estação
};

ServerErrorKind classifyServerError(const QString& serverText);

// A frase em português para o tipo (vazia para Unknown).
QString serverErrorAdvice(ServerErrorKind kind);

// Texto para mostrar: a frase em português e, abaixo, o texto do servidor.
// Um erro não reconhecido volta como veio.
QString explainServerError(const QString& serverText);
