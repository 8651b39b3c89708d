#pragma once

#include "reports/ReportWindow.h"

// "Movimentação de Caixa" (módulo 17): os movimentos de caixa do período,
// opcionalmente de um operador.
class TfrmRelatorioMovimentacaoCaixaEstacao : public ReportWindow {
    Q_OBJECT
public:
    explicit TfrmRelatorioMovimentacaoCaixaEstacao(AppContext& ctx, QWidget* parent = nullptr);

    QString templateName() const override { return QStringLiteral("RelMovCaixa.fr3"); }
    QStringList datasetNames() const override { return {QStringLiteral("frxDBMovCaixa")}; }

    FilterBox* edtUsuario = nullptr;

protected:
    std::optional<Consulta> consulta(bool desenho) override;
    void variaveis(report::ReportInput& input) const override;
};
