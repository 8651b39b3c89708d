#pragma once

// Grupos, usuários e direitos inseridos como o cadastro os grava, para as
// suítes de login, direitos e janela principal.
#include "common/PasswordHash.h"
#include "platform/db/Db.h"

#include <QString>

namespace usuarios {

inline int novoGrupo(db::Db& db, const QString& nome)
{
    const auto empresa = db.selectOne(QStringLiteral("SELECT MIN(ID_EMPRESA) AS ID FROM EMPRESA"));
    return int(db.insertReturning(
        QStringLiteral("INSERT INTO GRUPO_USUARIO (ID_GRUPO_USUARIO, NOME_GRUPO_USUARIO, ID_EMPRESA)"
                       " VALUES (0, :NOME, :EMPRESA) RETURNING ID_GRUPO_USUARIO"),
        {{QStringLiteral("NOME"), nome}, {QStringLiteral("EMPRESA"), empresa->toInt(u"ID")}}));
}

// `senhaGuardada` vai para USUARIO.SENHA como está (PasswordHash::make para
// uma senha de verdade).
inline int novoUsuario(db::Db& db, const QString& nome, const QString& senhaGuardada, int grupo,
                       const QString& ativo = QStringLiteral("1"))
{
    return int(db.insertReturning(
        QStringLiteral("INSERT INTO USUARIO (ID_USUARIO, NOME_USUARIO, ATIVO, SENHA, ID_GRUPO_USUARIO)"
                       " VALUES (0, :NOME, :ATIVO, :SENHA, :GRUPO) RETURNING ID_USUARIO"),
        {{QStringLiteral("NOME"), nome},
         {QStringLiteral("ATIVO"), ativo},
         {QStringLiteral("SENHA"), senhaGuardada},
         {QStringLiteral("GRUPO"), grupo}}));
}

// Uma linha de direitos; `flags` = LIBERADO, INCLUI, ALTERA, EXCLUI ("SSSN").
inline void direitos(db::Db& db, int grupo, int modulo, const QString& flags)
{
    db.exec(QStringLiteral("INSERT INTO NIVEL_ACESSO_GRUPO_USUARIO (ID_NIVEL, DESCRICAO, LIBERADO, INCLUI,"
                           " ALTERA, EXCLUI, ID_GRUPO_USUARIO, ID_MODULO)"
                           " VALUES (0, 'teste', :L, :I, :A, :E, :GRUPO, :MODULO)"),
            {{QStringLiteral("L"), flags.mid(0, 1)},
             {QStringLiteral("I"), flags.mid(1, 1)},
             {QStringLiteral("A"), flags.mid(2, 1)},
             {QStringLiteral("E"), flags.mid(3, 1)},
             {QStringLiteral("GRUPO"), grupo},
             {QStringLiteral("MODULO"), modulo}});
}

// Tudo fora o administrador semeado e o seu grupo.
inline void limpa(db::Db& db, const QString& adminName)
{
    db.exec(QStringLiteral("DELETE FROM NIVEL_ACESSO_GRUPO_USUARIO"));
    db.exec(QStringLiteral("DELETE FROM USUARIO WHERE NOME_USUARIO <> :N"), {{QStringLiteral("N"), adminName}});
    db.exec(QStringLiteral("DELETE FROM GRUPO_USUARIO WHERE ID_GRUPO_USUARIO NOT IN"
                           " (SELECT ID_GRUPO_USUARIO FROM USUARIO)"));
}

}  // namespace usuarios
