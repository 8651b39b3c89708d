#include "reports/untRelatorioFluxoCaixa.h"

#include "platform/widgets/RadioGroup.h"

#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TfrmRelatorioFluxoCaixa::TfrmRelatorioFluxoCaixa(AppContext& ctx, QWidget* parent)
    : ReportWindow(ctx, u"frmRelatorioFluxoCaixa"_s, u"Fluxo de Caixa"_s, QSize(630, 351), 19, parent)
{
    rdgrpTipo = new RadioGroup(u"Tipo de Relatório"_s, {u"Normal"_s, u"Projeção"_s}, Qt::Horizontal, this);
    rdgrpTipo->setObjectName(u"rdgrpTipo"_s);
    rdgrpTipo->setItemIndex(0);
    corpo()->addWidget(rdgrpTipo);
    corpo()->addStretch();
}

std::optional<ReportWindow::Consulta> TfrmRelatorioFluxoCaixa::consulta(bool)
{
    const int tipo = rdgrpTipo->itemIndex();
    // Datas sem a hora.
    return Consulta{u"select * from RELAT_FLUXO_CAIXA(:DATAINI, :DATAFIM, :PROJECAO)"_s,
                    tipo == 1 ? u"ORDER BY PAGTO_DATA"_s : u"ORDER BY VENCIMENTO"_s,
                    {{u"DATAINI"_s, dtedtDataIni->value().date()},
                     {u"DATAFIM"_s, dtedtDataFim->value().date()},
                     {u"PROJECAO"_s, QString::number(tipo)}}};
}

void TfrmRelatorioFluxoCaixa::variaveis(report::ReportInput& input) const
{
    input.setVariable(u"DATA_INI"_s, dataTexto(dtedtDataIni->value()));
    input.setVariable(u"DATA_FIM"_s, dataTexto(dtedtDataFim->value()));
    input.setVariable(u"TIPO"_s, rdgrpTipo->itemIndex() == 1 ? u"Projeção"_s : u"Normal"_s);
}
