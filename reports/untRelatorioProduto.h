#pragma once

#include "reports/ReportWindow.h"

class RadioGroup;

// "Relatório de Produtos" (módulo 20): "Movimentação" de estoque de um produto
// no período, ou "Estoque" de todos os produtos ativos.
class TfrmRelatorioProduto : public ReportWindow {
    Q_OBJECT
public:
    explicit TfrmRelatorioProduto(AppContext& ctx, QWidget* parent = nullptr);

    QString templateName() const override;
    QStringList datasetNames() const override
    {
        return {QStringLiteral("frxDBMovProduto"), QStringLiteral("frxDBEstoque")};
    }

    RadioGroup* rdgrpTipo = nullptr;
    FilterBox* edtProduto = nullptr;   // no grupo grpbxProduto

    // Escolha do tipo: "Estoque" esconde o período e torna o produto opcional.
    void rdgrpTipoClick();

protected:
    std::optional<Consulta> consulta(bool desenho) override;
    void variaveis(report::ReportInput& input) const override;
};
