#include "desk/DeskWindows.h"

#include "core/WindowOpener.h"
#include "desk/untControleEntradas.h"
#include "desk/untSimuladorTarifa.h"
#include "desk/untVisualizadorFotoCamera.h"

using namespace Qt::Literals::StringLiterals;

void registerDeskWindows(WindowFactories& factories)
{
    factories.add(u"TfrmControleEntradas"_s, [](AppContext& ctx) -> QWidget* { return new TfrmControleEntradas(ctx); });
    // Aberto pelo cadastro de tarifas ("Simulador"), pelo nome da classe.
    factories.add(u"TfrmSimuladorTarifa"_s, [](AppContext& ctx) -> QWidget* { return new TfrmSimuladorTarifa(ctx); });
    // Aberto modal pelo relatório de acessos (ExecutarModal, com "pLog").
    factories.add(u"TfrmVisualizadorFotoCamera"_s,
                  [](AppContext& ctx) -> QWidget* { return new TfrmVisualizadorFotoCamera(ctx); });
}
