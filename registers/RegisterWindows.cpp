#include "registers/RegisterWindows.h"

#include "core/AppContext.h"
#include "core/WindowOpener.h"
#include "core/untDados.h"
#include "registers/untCadastroClassificacoes.h"
#include "registers/untCadastroEmpresas.h"
#include "registers/untCadastroTipoVeiculos.h"
#include "registers/untCadastroVeiculos.h"

namespace {

template <class Window>
void add(WindowFactories& factories)
{
    factories.add(Window::registerSpec().className,
                  [](AppContext& ctx) -> QWidget* { return new Window(ctx, ctx.dados().ModuloAtualAberto); });
}

}  // namespace

void registerRegisterWindows(WindowFactories& factories)
{
    add<TfrmCadastroVeiculos>(factories);
    add<TfrmCadastroTipoVeiculos>(factories);
    add<TfrmCadastroEmpresas>(factories);
    add<TfrmCadastroClassificacoes>(factories);
}
