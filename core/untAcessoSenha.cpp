#include "core/untAcessoSenha.h"

#include "core/AppContext.h"
#include "core/SlotGuard.h"
#include "core/untAcesso.h"
#include "platform/widgets/UpperCaseValidator.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kSenhaMax = 10;
constexpr int kSenhaMin = 3;

}  // namespace

TfrmAcessoSenha::TfrmAcessoSenha(AppContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_ctx(ctx)
{
    setObjectName(u"frmAcessoSenha"_s);
    setWindowTitle(u"Acesso Usuário"_s);
    setModal(true);

    edtSenha = new QLineEdit(this);
    edtSenha->setObjectName(u"edtSenha"_s);
    edtSenha->setEchoMode(QLineEdit::Password);
    edtSenha->setMaxLength(kSenhaMax);
    edtSenha->setValidator(new UpperCaseValidator(edtSenha));

    btbtnOk = new QPushButton(u"&Ok"_s, this);
    btbtnOk->setObjectName(u"btbtnOk"_s);
    btbtnCancelar = new QPushButton(u"&Cancelar"_s, this);
    btbtnCancelar->setObjectName(u"btbtnCancelar"_s);

    stbrMensagem = new QStatusBar(this);
    stbrMensagem->setObjectName(u"stbrMensagem"_s);
    stbrMensagem->setSizeGripEnabled(false);
    m_painel = new QLabel(u"Mensagem..."_s, stbrMensagem);
    m_painel->setObjectName(u"stbrMensagemPainel"_s);
    stbrMensagem->addWidget(m_painel, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btbtnOk);
    buttons->addWidget(btbtnCancelar);
    auto* main = new QVBoxLayout(this);
    main->addWidget(edtSenha);
    main->addLayout(buttons);
    main->addWidget(stbrMensagem);

    edtSenha->installEventFilter(this);
    connect(btbtnOk, &QPushButton::clicked, this, &TfrmAcessoSenha::btbtnOkClick);
    connect(btbtnCancelar, &QPushButton::clicked, this, &TfrmAcessoSenha::btbtnCancelarClick);
}

std::optional<int> TfrmAcessoSenha::ask()
{
    FormShow();
    m_ctx.dialogs().execModal(*this);
    bool ok = false;
    const int id = vUsuario.toInt(&ok);
    return ok ? std::optional<int>(id) : std::nullopt;
}

QString TfrmAcessoSenha::mensagem() const
{
    return m_painel->text();
}

void TfrmAcessoSenha::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
    edtSenha->setFocus();
}

bool TfrmAcessoSenha::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtSenha && event->type() == QEvent::KeyPress)
        return edtSenhaKeyDown(static_cast<QKeyEvent*>(event));
    return QDialog::eventFilter(watched, event);
}

bool TfrmAcessoSenha::edtSenhaKeyDown(QKeyEvent* event)
{
    // Enter na caixa clica "Ok" (e não chega ao botão padrão do diálogo).
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    btbtnOkClick();
    return true;
}

void TfrmAcessoSenha::FormShow()
{
    vUsuario.clear();
}

void TfrmAcessoSenha::btbtnOkClick()
{
    guardSlot(m_ctx.dialogs(), [this] { confere(); });
}

void TfrmAcessoSenha::confere()
{
    // Curta demais: recusada sem ir ao banco.
    if (edtSenha->text().size() < kSenhaMin) {
        recusa();
        return;
    }
    const auto usuario = identificaUsuario(m_ctx.db(), edtSenha->text());
    if (!usuario) {
        recusa();
        return;
    }
    vUsuario = usuario->id;
    accept();
}

void TfrmAcessoSenha::recusa()
{
    m_painel->setText(u"Senha incorreta, digite novamente."_s);
    edtSenha->clear();
    edtSenha->setFocus();
}

void TfrmAcessoSenha::btbtnCancelarClick()
{
    reject();
}

void TfrmAcessoSenha::reject()
{
    // Cancelar e Esc: ninguém identificado.
    vUsuario.clear();
    QDialog::reject();
}

void TfrmAcessoSenha::closeEvent(QCloseEvent* event)
{
    // Alt+F4 e outros pedidos de fechamento não fecham; os botões e o Esc sim.
    event->ignore();
}
