#include "reports/untRelatorioMovimentacaoCaixaEstacao.h"

#include "core/SearchPresets.h"

#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TfrmRelatorioMovimentacaoCaixaEstacao::TfrmRelatorioMovimentacaoCaixaEstacao(AppContext& ctx, QWidget* parent)
    : ReportWindow(ctx, u"frmRelatorioMovimentacaoCaixaEstacao"_s, u"Movimentação de Caixa"_s, QSize(630, 351), 17,
                   parent)
{
    edtUsuario = addFilter(u"Usuário (Opcional)"_s, u"edtUsuario"_s, &SearchPresets::usuarios, this);
    corpo()->addWidget(edtUsuario);
    corpo()->addStretch();
}

std::optional<ReportWindow::Consulta> TfrmRelatorioMovimentacaoCaixaEstacao::consulta(bool)
{
    return Consulta{u"select * from RELAT_MOVIMENTO_CAIXA(:DATAINI, :DATAFIM, :ID_USUARIO)"_s,
                    {},
                    {{u"DATAINI"_s, dtedtDataIni->value()},
                     {u"DATAFIM"_s, dtedtDataFim->value()},
                     {u"ID_USUARIO"_s, edtUsuario->paramValue()}}};
}

void TfrmRelatorioMovimentacaoCaixaEstacao::variaveis(report::ReportInput& input) const
{
    input.setVariable(u"DATA_INI"_s, dataTexto(dtedtDataIni->value()));
    input.setVariable(u"DATA_FIM"_s, dataTexto(dtedtDataFim->value()));
}
