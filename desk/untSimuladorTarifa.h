#pragma once

#include <QDialog>

class AppContext;
class NullableDateTimeEdit;
class NumberEdit;
class QComboBox;
class QLabel;
class QPushButton;
class QShowEvent;

// "Simulador de Tarifa": a tarifa do módulo de dados para qualquer tipo de
// veículo, entrada e saída. Não grava nada; quem abre cria, mostra modal e
// libera.
class TfrmSimuladorTarifa : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSimuladorTarifa(AppContext& ctx, QWidget* parent = nullptr);

public Q_SLOTS:
    void FormShow();
    void btbtnSalvarClick();
    void btbtnSairClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void carregaTipos();
    void calcula();
    void mostraResultado(double valor, const QString& tabela);

    AppContext& m_ctx;
    QComboBox* cmbbxTipo;
    NullableDateTimeEdit* dtedtEntrada;
    NullableDateTimeEdit* dtedtSaida;
    QPushButton* btbtnSalvar;
    NumberEdit* crrncedtValorCalculado;
    QLabel* lblTabela;
    QPushButton* btbtnSair;
};
