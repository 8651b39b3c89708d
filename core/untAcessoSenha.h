#pragma once

#include "core/PasswordPrompt.h"

#include <QDialog>
#include <QString>

class AppContext;
class QLabel;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QStatusBar;

// "Acesso Usuário": identifica só pela senha o usuário que autoriza uma
// operação no caixa. A caixa põe as letras em maiúsculas e aceita até 10
// caracteres, então só senhas assim identificam alguém aqui.
class TfrmAcessoSenha : public QDialog, public PasswordPrompt {
    Q_OBJECT
public:
    explicit TfrmAcessoSenha(AppContext& ctx, QWidget* parent = nullptr);

    // ID_USUARIO do usuário identificado; vazio quando nenhum.
    QString vUsuario;

    // Mostra o diálogo (modal) e devolve o usuário identificado.
    std::optional<int> ask() override;
    // Texto do painel da barra de status.
    QString mensagem() const;

public Q_SLOTS:
    void FormShow();
    void btbtnOkClick();
    void btbtnCancelarClick();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool edtSenhaKeyDown(QKeyEvent* event);
    void confere();
    void recusa();

    AppContext& m_ctx;
    QLineEdit* edtSenha;
    QPushButton* btbtnOk;
    QPushButton* btbtnCancelar;
    QStatusBar* stbrMensagem;
    QLabel* m_painel;
};
