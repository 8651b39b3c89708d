#include "reports/untRelatorioTicketVendido.h"

#include "core/SearchPresets.h"
#include "platform/widgets/RadioGroup.h"

#include <QCheckBox>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TfrmRelatorioTicketVendido::TfrmRelatorioTicketVendido(AppContext& ctx, QWidget* parent)
    : ReportWindow(ctx, u"frmRelatorioTicketVendido"_s, u"Relatório Tickets Vendidos"_s, QSize(630, 480), 16, parent)
{
    edtUsuario = addFilter(u"Usuário Recebeu (Opcional)"_s, u"edtUsuario"_s, &SearchPresets::usuarios, this);
    edtTipoVeiculo = addFilter(u"Tipo de Veículo (Opcional)"_s, u"edtTipoVeiculo"_s, &SearchPresets::tiposVeiculo, this);
    edtEquipamento =
        addFilter(u"Equipamento (Opcional)"_s, u"edtEquipamento"_s, &SearchPresets::equipamentosRelatorio, this);
    chckbxEntradaManual = new QCheckBox(u"Entrada manual"_s, this);
    chckbxEntradaManual->setObjectName(u"chckbxEntradaManual"_s);
    rdgrpFiltrarPor = new RadioGroup(u"Filtrar por..."_s, {u"Data Entrada"_s, u"Data Pag."_s, u"Data Saída"_s},
                                     Qt::Horizontal, this);
    rdgrpFiltrarPor->setObjectName(u"rdgrpFiltrarPor"_s);
    rdgrpFiltrarPor->setItemIndex(0);
    for (QWidget* w : {static_cast<QWidget*>(edtUsuario), static_cast<QWidget*>(edtTipoVeiculo),
                       static_cast<QWidget*>(edtEquipamento), static_cast<QWidget*>(chckbxEntradaManual),
                       static_cast<QWidget*>(rdgrpFiltrarPor)})
        corpo()->addWidget(w);
    corpo()->addStretch();
}

std::optional<ReportWindow::Consulta> TfrmRelatorioTicketVendido::consulta(bool)
{
    static const QStringList ordem{u"ORDER BY ENTRADA_DATA_HORA"_s, u"ORDER BY PAGTO_DATA_HORA"_s,
                                   u"ORDER BY SAIDA_DATA_HORA"_s};
    const int filtro = rdgrpFiltrarPor->itemIndex();
    return Consulta{u"select * from RELAT_TICKETS(:DATAINI, :DATAFIM, :FILTRARPOR, :EQUIPAMENTO, :RECEBIDOPOR,"
                    u" :ENTRADAMANUAL, :TIPOVEICULO)"_s,
                    ordem.value(filtro, ordem.first()),
                    {{u"DATAINI"_s, dtedtDataIni->value()},
                     {u"DATAFIM"_s, dtedtDataFim->value()},
                     {u"FILTRARPOR"_s, filtro},
                     {u"EQUIPAMENTO"_s, edtEquipamento->paramValue()},
                     {u"RECEBIDOPOR"_s, edtUsuario->paramValue()},
                     {u"ENTRADAMANUAL"_s, chckbxEntradaManual->isChecked() ? 1 : 0},
                     {u"TIPOVEICULO"_s, edtTipoVeiculo->paramValue()}}};
}

void TfrmRelatorioTicketVendido::variaveis(report::ReportInput& input) const
{
    static const QStringList filtro{u"Filtrado : DATA ENTRADA"_s, u"Filtrado : DATA PAGAMENTO"_s,
                                    u"Filtrado : DATA SAÍDA"_s};
    input.setVariable(u"DATA_INI"_s, dataTexto(dtedtDataIni->value()));
    input.setVariable(u"DATA_FIM"_s, dataTexto(dtedtDataFim->value()));
    input.setVariable(u"EQUIPAMENTO"_s, edtEquipamento->text());
    input.setVariable(u"TIPO_VEICULO"_s, edtTipoVeiculo->text());
    input.setVariable(u"RECEBIDOPOR"_s, edtUsuario->text());
    input.setVariable(u"FILTRARPOR"_s, filtro.value(rdgrpFiltrarPor->itemIndex()));
    input.setVariable(u"ENTRADAMANUAL"_s, chckbxEntradaManual->isChecked() ? u"Entrada : MANUAL"_s : QString());
}
