#include "reports/untRelatorioContasReceber.h"

#include "core/SearchPresets.h"
#include "platform/widgets/RadioGroup.h"

#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TfrmRelatorioContasReceber::TfrmRelatorioContasReceber(AppContext& ctx, QWidget* parent)
    : ReportWindow(ctx, u"frmRelatorioContasReceber"_s, u"Relatório Contas Receber"_s, QSize(630, 537), 18, parent)
{
    edtUsuario = addFilter(u"Usuário (Opcional)"_s, u"edtUsuario"_s, &SearchPresets::usuarios, this);
    edtServico = addFilter(u"Serviço (Opcional)"_s, u"edtServico"_s, &SearchPresets::servicoRelatorio, this);
    edtPessoa = addFilter(u"Pessoa (Opcional)"_s, u"edtPessoa"_s, &SearchPresets::pessoas, this);
    edtProduto = addFilter(u"Produto (Opcional)"_s, u"edtProduto"_s, &SearchPresets::produtoRelatorio, this);
    rdgrpSituacao = new RadioGroup(u"Situação"_s, {u"Aberto"_s, u"Quitado"_s, u"Todos"_s}, Qt::Horizontal, this);
    rdgrpSituacao->setObjectName(u"rdgrpSituacao"_s);
    rdgrpSituacao->setItemIndex(0);
    for (QWidget* w : {static_cast<QWidget*>(edtUsuario), static_cast<QWidget*>(edtServico),
                       static_cast<QWidget*>(edtPessoa), static_cast<QWidget*>(edtProduto),
                       static_cast<QWidget*>(rdgrpSituacao)})
        corpo()->addWidget(w);
    corpo()->addStretch();
}

std::optional<ReportWindow::Consulta> TfrmRelatorioContasReceber::consulta(bool)
{
    return Consulta{u"select * from RELAT_CONTA_RECEBER(:DATAINI, :DATAFIM, :ID_USUARIO, :SITUACAO, :PRODUTO_ID,"
                    u" :SERVICO_ID, :PESSOA)"_s,
                    u"ORDER BY VENCIMENTO"_s,
                    {{u"DATAINI"_s, dtedtDataIni->value()},
                     {u"DATAFIM"_s, dtedtDataFim->value()},
                     {u"ID_USUARIO"_s, edtUsuario->paramValue()},
                     {u"SITUACAO"_s, rdgrpSituacao->itemIndex()},
                     {u"PRODUTO_ID"_s, edtProduto->paramValue()},
                     {u"SERVICO_ID"_s, edtServico->paramValue()},
                     {u"PESSOA"_s, edtPessoa->paramValue()}}};
}

void TfrmRelatorioContasReceber::variaveis(report::ReportInput& input) const
{
    static const QStringList situacao{u"Situação : ABERTO "_s, u"Situação : QUITADO"_s, u"Situação : TODOS"_s};
    input.setVariable(u"DATA_INI"_s, dataTexto(dtedtDataIni->value()));
    input.setVariable(u"DATA_FIM"_s, dataTexto(dtedtDataFim->value()));
    input.setVariable(u"USUARIO"_s, edtUsuario->text());
    input.setVariable(u"PRODUTO"_s, edtProduto->text());
    input.setVariable(u"SERVICO"_s, edtServico->text());
    input.setVariable(u"PESSOA"_s, edtPessoa->text());
    input.setVariable(u"FILTRARPOR"_s, situacao.value(rdgrpSituacao->itemIndex()));
}
