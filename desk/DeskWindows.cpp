#include "desk/DeskWindows.h"

#include "core/WindowOpener.h"
#include "desk/untControleEntradas.h"
#include "desk/untSimuladorTarifa.h"

using namespace Qt::Literals::StringLiterals;

void registerDeskWindows(WindowFactories& factories)
{
    factories.add(u"TfrmControleEntradas"_s, [](AppContext& ctx) -> QWidget* { return new TfrmControleEntradas(ctx); });
    // Aberto pelo cadastro de tarifas ("Simulador"), pelo nome da classe.
    factories.add(u"TfrmSimuladorTarifa"_s, [](AppContext& ctx) -> QWidget* { return new TfrmSimuladorTarifa(ctx); });
}
