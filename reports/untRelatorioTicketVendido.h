#pragma once

#include "reports/ReportWindow.h"

class QCheckBox;
class RadioGroup;

// "Relatório Tickets Vendidos" (módulo 16): tickets cuja data de entrada, de
// pagamento ou de saída está no período, com filtros de quem recebeu, tipo de
// veículo, equipamento e só entradas manuais.
class TfrmRelatorioTicketVendido : public ReportWindow {
    Q_OBJECT
public:
    explicit TfrmRelatorioTicketVendido(AppContext& ctx, QWidget* parent = nullptr);

    QString templateName() const override { return QStringLiteral("RelTicketVendido.fr3"); }
    QStringList datasetNames() const override { return {QStringLiteral("frxDBTicketVendido")}; }

    FilterBox* edtUsuario = nullptr;
    FilterBox* edtTipoVeiculo = nullptr;
    FilterBox* edtEquipamento = nullptr;
    QCheckBox* chckbxEntradaManual = nullptr;
    RadioGroup* rdgrpFiltrarPor = nullptr;

protected:
    std::optional<Consulta> consulta(bool desenho) override;
    void variaveis(report::ReportInput& input) const override;
};
