#include "finance/FinanceWindows.h"

#include "core/WindowOpener.h"
#include "finance/untControleContaPagar.h"

using namespace Qt::Literals::StringLiterals;

void registerFinanceWindows(WindowFactories& factories)
{
    factories.add(u"TfrmControleContaPagar"_s, [](AppContext& ctx) -> QWidget* { return new TfrmControleContaPagar(ctx); });
}
