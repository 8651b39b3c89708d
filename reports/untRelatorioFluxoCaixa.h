#pragma once

#include "reports/ReportWindow.h"

class RadioGroup;

// "Fluxo de Caixa" (módulo 19): contas a receber e a pagar do período,
// "Normal" pelo vencimento ou "Projeção" pela data do pagamento.
class TfrmRelatorioFluxoCaixa : public ReportWindow {
    Q_OBJECT
public:
    explicit TfrmRelatorioFluxoCaixa(AppContext& ctx, QWidget* parent = nullptr);

    QString templateName() const override { return QStringLiteral("RelFluxoCaixa.fr3"); }
    QStringList datasetNames() const override { return {QStringLiteral("frxDBFluxoCaixa")}; }

    RadioGroup* rdgrpTipo = nullptr;

protected:
    std::optional<Consulta> consulta(bool desenho) override;
    void variaveis(report::ReportInput& input) const override;
};
