#include "core/CoreWindows.h"

#include "core/WindowOpener.h"
#include "core/untConfiguracoes.h"

using namespace Qt::Literals::StringLiterals;

void registerCoreWindows(WindowFactories& factories)
{
    factories.add(u"TfrmConfiguracoes"_s, [](AppContext& ctx) -> QWidget* { return new TfrmConfiguracoes(ctx); });
}
