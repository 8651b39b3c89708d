#include "registers/DescriptionRegister.h"

using namespace Qt::Literals::StringLiterals;

reg::RegisterSpec DescriptionRegister::spec() const
{
    return {
        .className = className,
        .caption = caption,
        .pageCaption = pageCaption,
        .module = module,
        .size = {850, 350},
        .table = table,
        .key = key,
        .order = u"DESCRICAO"_s,
        .searchPreset = searchPreset,
        .fields = {{.name = u"edtNome"_s,
                    .label = u"Descrição"_s,
                    .column = u"DESCRICAO"_s,
                    .kind = reg::Text{.maxLen = 50, .upper = true},
                    .required = u"Informe a Descrição corretamente."_s}},
        .references = references,
    };
}
