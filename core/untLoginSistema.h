#pragma once

#include <QDialog>
#include <QString>

class AppContext;
class QLabel;
class QLineEdit;
class QPushButton;

// Login "Controle de Acesso": na partida e em "Mudar Usuário". Fecha com OK
// só depois de um login aceito (sessão preenchida); Alt+F4, pedidos de
// fechamento e Esc não o fecham.
class TfrmLoginSistema : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLoginSistema(AppContext& ctx, QWidget* parent = nullptr);

    // "Sim" quando aberto por "Mudar Usuário": "Sair" então só fecha o diálogo
    // e o usuário anterior continua logado.
    QString MudaUsuario;

public Q_SLOTS:
    void FormShow();
    void edtLoginExit();
    void btbtnEntrarClick();
    void btbtnSairClick();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void entrar();

    AppContext& m_ctx;
    bool fecha = false;   // o diálogo pode fechar
    QLabel* lblTitulo;
    QLineEdit* edtLogin;
    QLineEdit* edtSenha;
    QPushButton* btbtnEntrar;
    QPushButton* btbtnSair;
};
