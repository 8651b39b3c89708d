#include "reports/untRelatorioProduto.h"

#include "core/AppContext.h"
#include "core/SearchPresets.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/RadioGroup.h"

#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int kMovimentacao = 0;
constexpr int kEstoque = 1;
}  // namespace

TfrmRelatorioProduto::TfrmRelatorioProduto(AppContext& ctx, QWidget* parent)
    : ReportWindow(ctx, u"frmRelatorioProduto"_s, u"Relatório de Produtos"_s, QSize(630, 378), 20, parent)
{
    rdgrpTipo = new RadioGroup(u"Tipo de Relatório"_s, {u"Movimentação"_s, u"Estoque"_s}, Qt::Horizontal, this);
    rdgrpTipo->setObjectName(u"rdgrpTipo"_s);
    rdgrpTipo->setItemIndex(kMovimentacao);
    edtProduto = addFilter(u"Produto"_s, u"edtProduto"_s, &SearchPresets::produtoRelatorio, this);
    corpo()->addWidget(rdgrpTipo);
    corpo()->addWidget(edtProduto);
    corpo()->addStretch();
    connect(rdgrpTipo, &RadioGroup::clicked, this, [this] { rdgrpTipoClick(); });
}

QString TfrmRelatorioProduto::templateName() const
{
    return rdgrpTipo->itemIndex() == kEstoque ? u"RelEstoqueProduto.fr3"_s : u"RelMovimentacaoEstoque.fr3"_s;
}

void TfrmRelatorioProduto::rdgrpTipoClick()
{
    const bool estoque = rdgrpTipo->itemIndex() == kEstoque;
    grpbxPeriodo->setVisible(!estoque);
    edtProduto->setTitle(estoque ? u"Produto (Opcional)"_s : u"Produto"_s);
}

std::optional<ReportWindow::Consulta> TfrmRelatorioProduto::consulta(bool desenho)
{
    if (rdgrpTipo->itemIndex() == kEstoque)
        return Consulta{u"select * from PRODUTO where ATIVO = '1'"_s, u"ORDER BY DESCRICAO"_s, {}};
    QString produto = edtProduto->key();
    if (produto.isEmpty()) {
        if (!desenho) {
            ctx().dialogs().info(u"Informe o produto corretamente."_s);
            return std::nullopt;
        }
        produto = u"0"_s;   // o designer só precisa dos campos
    }
    return Consulta{u"select ID_PRODUTO, CODIGO, DESCRICAO, QUANTIDADE, DATA, OBS"
                    u" from RELAT_MOV_ESTOQUE(:DATAINI, :DATAFIM, :PRODUTO)"_s,
                    {},
                    {{u"DATAINI"_s, dtedtDataIni->value().date()},
                     {u"DATAFIM"_s, dtedtDataFim->value().date()},
                     {u"PRODUTO"_s, produto}}};
}

void TfrmRelatorioProduto::variaveis(report::ReportInput& input) const
{
    input.setVariable(u"DATA_INI"_s, dataTexto(dtedtDataIni->value()));
    input.setVariable(u"DATA_FIM"_s, dataTexto(dtedtDataFim->value()));
    input.setVariable(u"PRODUTO"_s, edtProduto->text());
}
