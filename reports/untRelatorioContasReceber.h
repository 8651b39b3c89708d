#pragma once

#include "reports/ReportWindow.h"

class RadioGroup;

// "Relatório Contas Receber" (módulo 18): contas que vencem no período, em
// aberto, quitadas ou todas, com filtros de usuário, serviço, pessoa e produto.
class TfrmRelatorioContasReceber : public ReportWindow {
    Q_OBJECT
public:
    explicit TfrmRelatorioContasReceber(AppContext& ctx, QWidget* parent = nullptr);

    QString templateName() const override { return QStringLiteral("RelContaReceber.fr3"); }
    QStringList datasetNames() const override { return {QStringLiteral("frxDBContaReceber")}; }

    FilterBox* edtUsuario = nullptr;
    FilterBox* edtServico = nullptr;
    FilterBox* edtPessoa = nullptr;
    FilterBox* edtProduto = nullptr;
    RadioGroup* rdgrpSituacao = nullptr;

protected:
    std::optional<Consulta> consulta(bool desenho) override;
    void variaveis(report::ReportInput& input) const override;
};
