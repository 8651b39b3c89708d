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
        .references = {{.table = u"VEICULO"_s, .column = u"TIPO_VEICULO_ID"_s, .what = u"veículos"_s},
                       {.table = u"TABELA_PRECO_VEICULO"_s, .column = u"TIPO_VEICULO_ID"_s, .what = u"tarifas"_s},
                       {.table = u"EQUIPAMENTO"_s, .column = u"TIPO_VEICULO_ID"_s, .what = u"equipamentos"_s},
                       {.table = u"TICKETS"_s, .column = u"TIPO_VEICULO_ID"_s, .what = u"tickets"_s}},
    }.spec();
    return spec;
}

TfrmCadastroTipoVeiculos::TfrmCadastroTipoVeiculos(AppContext& ctx, int modulo, QWidget* parent)
    : RegisterWindow(ctx, registerSpec(), modulo, parent)
{
}
