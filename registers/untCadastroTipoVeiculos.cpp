#include "registers/untCadastroTipoVeiculos.h"

#include "core/SearchPresets.h"
#include "registers/DescriptionRegister.h"

using namespace Qt::Literals::StringLiterals;

const reg::RegisterSpec& TfrmCadastroTipoVeiculos::registerSpec()
{
    static const reg::RegisterSpec spec = DescriptionRegister{
        .className = u"TfrmCadastroTipoVeiculos"_s,
        .caption = u"Cadastro de Tipos de Veículos"_s,
        .pageCaption = u"Tipos Veículos"_s,
        .module = 11,
        .table = u"TIPOS_VEICULO"_s,
        .key = u"ID_TIPO"_s,
        .searchPreset = &SearchPresets::tiposVeiculo,
    }.spec();
    return spec;
}

TfrmCadastroTipoVeiculos::TfrmCadastroTipoVeiculos(AppContext& ctx, int modulo, QWidget* parent)
    : RegisterWindow(ctx, registerSpec(), modulo, parent)
{
}
