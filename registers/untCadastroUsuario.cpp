#include "registers/untCadastroUsuario.h"

#include "common/PasswordHash.h"
#include "common/untBiblioteca.h"
#include "core/AppContext.h"
#include "core/SearchPresets.h"
#include "platform/widgets/Dialogs.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kNomeESenha = u"Informe o Nome do Usuário e a senha."_s;

// Legenda sobre a caixa, como as do molde.
QVBoxLayout* labelled(const QString& name, const QString& caption, QLineEdit* edit, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setBuddy(edit);
    auto* cell = new QVBoxLayout;
    cell->setSpacing(2);
    cell->addWidget(label);
    cell->addWidget(edit);
    return cell;
}

}  // namespace

const reg::RegisterSpec& TfrmCadastroUsuario::registerSpec()
{
    static const reg::RegisterSpec spec{
        .className = u"TfrmCadastroUsuario"_s,
        .caption = u"Cadastro de Usuários"_s,
        .pageCaption = u"Usuário"_s,
        .module = 8,
        .size = {830, 265},
        .table = u"USUARIO"_s,
        .key = u"ID_USUARIO"_s,
        .order = u"NOME_USUARIO"_s,
        .searchPreset = &SearchPresets::usuarios,
        .fields = {
            {.name = u"edtNome"_s, .label = u"Nome Usuário"_s, .column = u"NOME_USUARIO"_s,
             .kind = reg::Text{.maxLen = 70}, .required = kNomeESenha},
            {.name = u"chckbxAtivo"_s, .column = u"ATIVO"_s,
             .kind = reg::Flag{.caption = u"Ativo"_s, .on = u"1"_s, .off = u"0"_s}},
            {.name = u"cmbbxGrupoUsuario"_s, .label = u"Grupo de Usuário"_s, .column = u"ID_GRUPO_USUARIO"_s,
             .kind = reg::Lookup{.table = u"GRUPO_USUARIO"_s, .key = u"ID_GRUPO_USUARIO"_s,
                                 .display = u"NOME_GRUPO_USUARIO"_s, .order = u"NOME_GRUPO_USUARIO"_s}},
        },
    };
    return spec;
}

TfrmCadastroUsuario::TfrmCadastroUsuario(AppContext& ctx, int modulo, QWidget* parent)
    : RegisterWindow(ctx, registerSpec(), modulo, parent),
      edtNome(qobject_cast<QLineEdit*>(editor(u"edtNome"))),
      edtID(new QLineEdit(page())),
      edtSenha(new QLineEdit(page()))
{
    // A chave e a senha ficam fora da descrição: nenhuma das duas é lida da
    // linha para a caixa nem gravada como digitada.
    edtID->setObjectName(u"edtID"_s);
    edtID->setReadOnly(true);
    edtID->setFocusPolicy(Qt::ClickFocus);
    edtID->setFixedWidth(100);
    edtSenha->setObjectName(u"edtSenha"_s);
    edtSenha->setEchoMode(QLineEdit::Password);
    edtSenha->setFixedWidth(250);

    // Linhas da página: [nome], [ativo], [grupo], espaço. A chave vai ao lado
    // do nome e a senha numa linha própria logo abaixo.
    auto* rows = qobject_cast<QVBoxLayout*>(page()->layout());
    qobject_cast<QBoxLayout*>(rows->itemAt(0)->layout())
        ->addLayout(labelled(u"lblID"_s, u"Id Usuário"_s, edtID, page()));
    auto* senha = new QHBoxLayout;
    senha->addLayout(labelled(u"lblSenha"_s, u"Senha"_s, edtSenha, page()));
    senha->addStretch(1);
    rows->insertLayout(1, senha);
    QWidget* ativo = editor(u"chckbxAtivo");
    setTabOrder(edtNome, edtSenha);
    setTabOrder(edtSenha, ativo);

    addLeaveCheck(edtNome, [this] { return edtNomeExit(); });
}

bool TfrmCadastroUsuario::edtNomeExit()
{
    edtNome->setText(FormataNome(edtNome->text()));
    return true;
}

void TfrmCadastroUsuario::loadExtras(const db::Row& row)
{
    edtID->setText(row.text(u"ID_USUARIO"));
    edtSenha->clear();
}

void TfrmCadastroUsuario::clearExtras()
{
    edtID->clear();
    edtSenha->clear();
    m_senhaNova.reset();
}

bool TfrmCadastroUsuario::prepareSave()
{
    m_senhaNova.reset();
    if (edtSenha->text().isEmpty()) {
        if (!key()) {
            ctx().dialogs().info(kNomeESenha);
            return false;
        }
        return true;
    }
    m_senhaNova = PasswordHash::make(edtSenha->text());
    return true;
}

void TfrmCadastroUsuario::writeChildren(db::Transaction& tx, qint64 key, bool)
{
    // Na mesma transação da linha: o usuário novo nunca fica sem senha.
    if (m_senhaNova)
        tx.execExpectOne(u"UPDATE USUARIO SET SENHA = :SENHA WHERE ID_USUARIO = :ID_USUARIO"_s,
                         {{u"SENHA"_s, *m_senhaNova}, {u"ID_USUARIO"_s, key}});
}
