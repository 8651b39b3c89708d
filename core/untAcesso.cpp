// Direitos do grupo do usuário logado e busca de usuários.
#include "core/untAcesso.h"

#include "common/PasswordHash.h"
#include "core/untDados.h"
#include "platform/widgets/Dialogs.h"

#include <QApplication>
#include <QCursor>

using namespace Qt::Literals::StringLiterals;

namespace {

// Número guardado como texto na sessão (ou vindo de uma dica): NULL tipado
// quando não é número, para o servidor não comparar com 0 nem recusar o texto.
QVariant intOrNull(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? QVariant(value) : db::null<int>();
}

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

bool TDados::AcessoUsuario(const QString& Modulo, const QString& Operacao)
{
    QString sql = u"SELECT ID_NIVEL FROM NIVEL_ACESSO_GRUPO_USUARIO"
                  " WHERE ID_MODULO = :MODULO AND ID_GRUPO_USUARIO = :GRUPO"_s;
    if (Operacao == u"Incluir")
        sql += u" AND INCLUI = 'S'"_s;
    else if (Operacao == u"Alterar")
        sql += u" AND ALTERA = 'S'"_s;
    else if (Operacao == u"Excluir")
        sql += u" AND EXCLUI = 'S'"_s;
    const db::Rows rows = m_db.select(sql, {{u"MODULO"_s, intOrNull(Modulo)}, {u"GRUPO"_s, intOrNull(pGrupoUsuario)}});
    if (!rows.empty())
        return true;
    m_dialogs.messageDlg(u"Seu usuário não tem permissão para "_s + Operacao + u'!', DlgKind::Warning,
                         DlgButton::Ok);
    return false;
}

QString TDados::BuscaUsuario(const QString& pIDUsuario)
{
    const QVariant id = intOrNull(pIDUsuario);
    if (id.isNull())
        return {};
    const auto row = m_db.selectOne(u"SELECT NOME_USUARIO FROM USUARIO WHERE ID_USUARIO = :ID"_s, {{u"ID"_s, id}});
    return row ? row->text(u"NOME_USUARIO") : QString();
}

std::optional<UsuarioIdentificado> identificaUsuario(db::Db& conexao, const QString& senha,
                                                     const std::optional<QString>& nome)
{
    QString sql = u"SELECT ID_USUARIO, NOME_USUARIO, ID_GRUPO_USUARIO, SENHA FROM USUARIO WHERE ATIVO = '1'"_s;
    db::Binds binds;
    if (nome) {
        sql += u" AND NOME_USUARIO = :NOME"_s;
        binds.emplace_back(u"NOME"_s, *nome);
    }
    sql += u" ORDER BY ID_USUARIO"_s;
    const db::Rows rows = conexao.select(sql, binds);

    WaitCursor wait;
    for (const db::Row& row : rows) {
        // O servidor ignora brancos à direita ao comparar: o nome tem de ser o mesmo.
        if (nome && row.text(u"NOME_USUARIO") != *nome)
            continue;
        if (PasswordHash::verify(senha, row.text(u"SENHA")))
            return UsuarioIdentificado{row.text(u"ID_USUARIO"), row.text(u"NOME_USUARIO"),
                                       row.text(u"ID_GRUPO_USUARIO")};
    }
    return std::nullopt;
}
