#include "core/untLoginSistema.h"

#include "common/untBiblioteca.h"
#include "core/AppContext.h"
#include "core/SlotGuard.h"
#include "core/untAcesso.h"
#include "core/untDados.h"
#include "platform/widgets/EnterAsTab.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int kNomeUsuarioMax = 70;   // USUARIO.NOME_USUARIO
}

TfrmLoginSistema::TfrmLoginSistema(AppContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_ctx(ctx)
{
    setObjectName(u"frmLoginSistema"_s);
    setWindowTitle(u"Controle de Acesso"_s);
    setModal(true);
    // Fundo branco e moldura pintados pela própria caixa (paintEvent): sem
    // barra de título, ela precisa se destacar da mesa também em "Mudar
    // Usuário", quando abre sobre a janela principal.
    QPalette fundo = palette();
    fundo.setColor(QPalette::Window, Qt::white);
    setPalette(fundo);
    setAutoFillBackground(true);

    lblTitulo = new QLabel(u"Login de Acesso"_s, this);
    lblTitulo->setObjectName(u"lblTitulo"_s);
    lblTitulo->setAlignment(Qt::AlignCenter);
    lblTitulo->setStyleSheet(u"font-weight: bold; font-size: 16px; padding: 8px;"_s);

    edtLogin = new QLineEdit(this);
    edtLogin->setObjectName(u"edtLogin"_s);
    edtLogin->setMaxLength(kNomeUsuarioMax);
    edtSenha = new QLineEdit(this);
    edtSenha->setObjectName(u"edtSenha"_s);
    edtSenha->setEchoMode(QLineEdit::Password);

    btbtnEntrar = new QPushButton(u"Entrar"_s, this);
    btbtnEntrar->setObjectName(u"btbtnEntrar"_s);
    btbtnSair = new QPushButton(u"Sair"_s, this);
    btbtnSair->setObjectName(u"btbtnSair"_s);
    btbtnSair->setStyleSheet(u"background: #c00000; color: white;"_s);
    // Enter nas caixas passa ao próximo controle (EnterAsTab); num botão com
    // foco, clica nele.
    btbtnEntrar->setAutoDefault(true);
    btbtnSair->setAutoDefault(true);

    auto* form = new QFormLayout;
    form->addRow(u"Usuário"_s, edtLogin);
    form->addRow(u"Senha"_s, edtSenha);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btbtnEntrar);
    buttons->addWidget(btbtnSair);
    auto* main = new QVBoxLayout(this);
    main->addWidget(lblTitulo);
    main->addLayout(form);
    main->addLayout(buttons);

    setTabOrder(edtLogin, edtSenha);
    setTabOrder(edtSenha, btbtnEntrar);
    setTabOrder(btbtnEntrar, btbtnSair);

    connect(btbtnEntrar, &QPushButton::clicked, this, &TfrmLoginSistema::btbtnEntrarClick);
    connect(btbtnSair, &QPushButton::clicked, this, &TfrmLoginSistema::btbtnSairClick);
    edtLogin->installEventFilter(this);
    EnterAsTab::install(this);

    FormShow();
}

void TfrmLoginSistema::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
    edtLogin->setFocus();
}

void TfrmLoginSistema::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TfrmLoginSistema::FormShow()
{
    btbtnEntrar->setEnabled(m_ctx.dados().conectado());
}

bool TfrmLoginSistema::eventFilter(QObject* watched, QEvent* event)
{
    // Saída da caixa de login pelo usuário (trocar de janela ou abrir um menu não conta).
    if (watched == edtLogin && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            edtLoginExit();
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmLoginSistema::edtLoginExit()
{
    edtLogin->setText(FormataNome(edtLogin->text()));
}

void TfrmLoginSistema::btbtnEntrarClick()
{
    // Um clique tira o foco da caixa antes: a saída dela roda primeiro.
    if (edtLogin->hasFocus())
        edtLoginExit();
    guardSlot(m_ctx.dialogs(), [this] { entrar(); });
}

void TfrmLoginSistema::entrar()
{
    if (edtLogin->text().isEmpty() || edtSenha->text().isEmpty()) {
        edtLogin->setFocus();
        return;
    }
    const auto usuario = identificaUsuario(m_ctx.db(), edtSenha->text(), edtLogin->text());
    if (!usuario) {
        m_ctx.dialogs().info(u"Login ou senha incorreta!"_s);
        edtLogin->clear();
        edtSenha->clear();
        edtLogin->setFocus();
        return;
    }
    TDados& dados = m_ctx.dados();
    dados.pCodUsuario = usuario->id;
    dados.pNomeUsuario = usuario->nome;
    dados.pGrupoUsuario = usuario->grupo;
    fecha = true;
    accept();
}

void TfrmLoginSistema::btbtnSairClick()
{
    // Na partida a recusa encerra o programa (quem abriu o diálogo vê o
    // resultado Cancel); em "Mudar Usuário" o usuário anterior continua.
    fecha = true;
    QDialog::reject();
}

void TfrmLoginSistema::reject()
{
    // Esc e os pedidos de fechamento passam por aqui: só "Sair" e "Entrar" fecham.
    if (fecha)
        QDialog::reject();
}

void TfrmLoginSistema::closeEvent(QCloseEvent* event)
{
    if (fecha)
        QDialog::closeEvent(event);
    else
        event->ignore();
}
