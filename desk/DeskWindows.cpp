#include "desk/DeskWindows.h"

#include "core/WindowOpener.h"
#include "desk/untControleEntradas.h"

using namespace Qt::Literals::StringLiterals;

void registerDeskWindows(WindowFactories& factories)
{
    factories.add(u"TfrmControleEntradas"_s, [](AppContext& ctx) -> QWidget* { return new TfrmControleEntradas(ctx); });
}
