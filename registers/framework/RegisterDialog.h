#pragma once

#include <QDialog>

class RegisterWindow;

// Um cadastro aberto por outra janela como diálogo modal (janela comum,
// centrada sobre quem a abriu), no modo diálogo do cadastro: sem navegação,
// pesquisa e exclusão, e fechado depois de gravar. O diálogo é dono da janela.
//
//   auto* cadastro = new TfrmCadastroVeiculos(ctx, 10);
//   RegisterDialog dlg(cadastro, this);
//   ctx.dialogs().execModal(dlg);
//   ... cadastro->Retorno ...
class RegisterDialog : public QDialog {
    Q_OBJECT
public:
    explicit RegisterDialog(RegisterWindow* window, QWidget* parent = nullptr);
    RegisterWindow* registerWindow() const { return m_window; }

private:
    RegisterWindow* m_window;
};
