#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QButtonGroup;
class QGroupBox;
class TDados;

// Diálogo "Configuração do Banco de Dados": grava o Data.ini e testa a conexão.
class TfrmConfiguracaoBD : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConfiguracaoBD(TDados& dados, QWidget* parent = nullptr);

    int tipo() const;   // 0 Servidor, 1 Estação

public Q_SLOTS:
    void FormShow();
    void rdgrpTipoClick();
    void BitBtn4Click();
    void BitBtn2Click();
    void BitBtn3Click();

private:
    TDados& m_dados;
    QGroupBox* rdgrpTipo;
    QButtonGroup* m_tipo;
    QRadioButton* m_servidor;
    QRadioButton* m_estacao;
    QLineEdit* edtNomeServidor;
    QLineEdit* edtCaminhoBanco;
    QLineEdit* edtUsuario;
    QLineEdit* edtSenha;
    QPushButton* BitBtn4;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
};
