#include "registers/untCadastroClassificacoes.h"

#include "core/SearchPresets.h"
#include "registers/DescriptionRegister.h"

using namespace Qt::Literals::StringLiterals;

const reg::RegisterSpec& TfrmCadastroClassificacoes::registerSpec()
{
    static const reg::RegisterSpec spec = DescriptionRegister{
        .className = u"TfrmCadastroClassificacoes"_s,
        .caption = u"Cadastro de Classificação de Pessoas"_s,
        .pageCaption = u"Classificação"_s,
        .module = 3,
        .table = u"CLASSIFICACAO_PESSOA"_s,
        .key = u"ID"_s,
        .searchPreset = &SearchPresets::classificacoes,
        // A catraca não reconhece o crachá de uma classificação que sumiu.
        .references = {{.table = u"PESSOA"_s, .column = u"ID_CLASSIFICACAO"_s, .what = u"pessoas"_s}},
    }.spec();
    return spec;
}

TfrmCadastroClassificacoes::TfrmCadastroClassificacoes(AppContext& ctx, int modulo, QWidget* parent)
    : RegisterWindow(ctx, registerSpec(), modulo, parent)
{
}
