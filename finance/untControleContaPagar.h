#pragma once

#include "finance/ContasWindow.h"

class QComboBox;

using ContaPagar = Conta;

// Controle de contas a pagar (módulo 22): as contas de um período de
// vencimento ou de pagamento, com os totais (e o que já foi pago). Nenhum
// movimento de caixa, nenhuma pessoa. O resto é o da janela de contas.
class TfrmControleContaPagar : public ContasWindow {
    Q_OBJECT
public:
    explicit TfrmControleContaPagar(AppContext& ctx, QWidget* parent = nullptr);

    void edtMultaPropertiesChange();
    void btbtnImprimirClick();
    void EditarRelatrio1Click();
    // O que RelatorioContaPagar.fr3 recebe: frxDBContaPagar e PERIODO.
    report::ReportInput entradaRelatorio() const;

    QComboBox* cmbbxPeriodo = nullptr;
    QLineEdit* edtPago = nullptr;
    QLineEdit* edtTotalPago = nullptr;
    QPushButton* btbtnImprimir = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* EditarRelatrio1 = nullptr;

protected:
    QString tabela() const override;
    std::vector<Conta> lerContas() override;
    void gravarConta(db::Transaction& tx, const db::Row* antes) override;
    void baixarConta(db::Transaction& tx, const db::Row& antes) override;
    void estornarConta(db::Transaction& tx, const db::Row& antes) override;
    void excluirConta(db::Transaction& tx, const db::Row& antes) override;
    void preparaFiltro() override;
    void totaliza(const std::vector<Conta>& contas) override;
};
