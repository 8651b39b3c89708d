#pragma once

#include <QWidget>

#include <optional>

class AppContext;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// Gerador de contas a receber (módulo 14): gera sob demanda as contas do mês
// atual ou dos próximos meses (TDados::GerarContaReceber) e guarda a opção de
// gerar automaticamente na abertura do sistema (gravada só pelo "Sair").
class TfrmGerarContaReceber : public QWidget {
    Q_OBJECT
public:
    explicit TfrmGerarContaReceber(AppContext& ctx, QWidget* parent = nullptr);

    int modulo() const { return m_modulo; }

    void FormShow();
    void cmbbxTipoChange();
    void btbtnSalvarClick();
    void btbtnSairClick();

    QComboBox* cmbbxTipo = nullptr;
    QLineEdit* edtMeses = nullptr;
    QCheckBox* chckbxGeraAutomatico = nullptr;
    QPushButton* btbtnSalvar = nullptr;
    QPushButton* btbtnSair = nullptr;

    // Quanto a geração roda antes de o progresso (com "Cancelar") aparecer.
    int progressoAposMs = 1000;

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppContext& m_ctx;
    int m_modulo = 14;
    bool m_mostrada = false;
};
