#include "reports/ReportWindows.h"

#include "core/WindowOpener.h"
#include "reports/untRelatorioAcessoEquipamento.h"
#include "reports/untRelatorioContasReceber.h"
#include "reports/untRelatorioFluxoCaixa.h"
#include "reports/untRelatorioMovimentacaoCaixaEstacao.h"
#include "reports/untRelatorioProduto.h"
#include "reports/untRelatorioTicketVendido.h"

using namespace Qt::Literals::StringLiterals;

void registerReportWindows(WindowFactories& factories)
{
    factories.add(u"TfrmRelatorioAcessoEquipamento"_s,
                  [](AppContext& ctx) -> QWidget* { return new TfrmRelatorioAcessoEquipamento(ctx); });
    factories.add(u"TfrmRelatorioTicketVendido"_s,
                  [](AppContext& ctx) -> QWidget* { return new TfrmRelatorioTicketVendido(ctx); });
    factories.add(u"TfrmRelatorioMovimentacaoCaixaEstacao"_s,
                  [](AppContext& ctx) -> QWidget* { return new TfrmRelatorioMovimentacaoCaixaEstacao(ctx); });
    factories.add(u"TfrmRelatorioContasReceber"_s,
                  [](AppContext& ctx) -> QWidget* { return new TfrmRelatorioContasReceber(ctx); });
    factories.add(u"TfrmRelatorioFluxoCaixa"_s,
                  [](AppContext& ctx) -> QWidget* { return new TfrmRelatorioFluxoCaixa(ctx); });
    factories.add(u"TfrmRelatorioProduto"_s, [](AppContext& ctx) -> QWidget* { return new TfrmRelatorioProduto(ctx); });
}
