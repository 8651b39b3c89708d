#include "finance/FinanceWindows.h"

#include "core/WindowOpener.h"
#include "finance/untControleContaPagar.h"
#include "finance/untControleContaReceber.h"
#include "finance/untGerarContaReceber.h"

using namespace Qt::Literals::StringLiterals;

void registerFinanceWindows(WindowFactories& factories)
{
    factories.add(u"TfrmControleContaPagar"_s, [](AppContext& ctx) -> QWidget* { return new TfrmControleContaPagar(ctx); });
    factories.add(u"TfrmControleContaReceber"_s, [](AppContext& ctx) -> QWidget* { return new TfrmControleContaReceber(ctx); });
    factories.add(u"TfrmGerarContaReceber"_s, [](AppContext& ctx) -> QWidget* { return new TfrmGerarContaReceber(ctx); });
}
