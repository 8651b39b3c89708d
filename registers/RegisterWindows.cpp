#include "registers/RegisterWindows.h"

#include "core/AppContext.h"
#include "core/WindowOpener.h"
#include "core/untDados.h"
#include "registers/untCadastroCameras.h"
#include "registers/untCadastroClassificacoes.h"
#include "registers/untCadastroConvenio.h"
#include "registers/untCadastroEquipamentos.h"
#include "registers/untCadastroEmpresas.h"
#include "registers/untCadastroGrupoUsuarios.h"
#include "registers/untCadastroPessoas.h"
#include "registers/untCadastroProdutos.h"
#include "registers/untCadastroServicos.h"
#include "registers/untCadastroTarifas.h"
#include "registers/untCadastroTipoVeiculos.h"
#include "registers/untCadastroUsuario.h"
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
    add<TfrmCadastroUsuario>(factories);
    add<TfrmCadastroGrupoUsuarios>(factories);
    add<TfrmCadastroEquipamentos>(factories);
    add<TfrmCadastroCameras>(factories);
    add<TfrmCadastroConvenio>(factories);
    add<TfrmCadastroProdutos>(factories);
    add<TfrmCadastroServicos>(factories);
    add<TfrmCadastroTarifas>(factories);
    add<TfrmCadastroPessoas>(factories);
}
