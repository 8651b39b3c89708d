#include "registers/RegisterFields.h"

using namespace Qt::Literals::StringLiterals;

namespace regfields {

reg::Field incluidoPor()
{
    return {.name = u"edtIncluidoPor"_s, .label = u"Incluído por"_s,
            .kind = reg::Audit{.userColumn = u"CRIACAO_USU_ID"_s, .dateColumn = u"CRIACAO_DATA"_s},
            .write = reg::Write::Never, .readOnly = true};
}

reg::Field alteradoPor()
{
    return {.name = u"edtAlteradoPor"_s, .label = u"Alterado por"_s,
            .kind = reg::Audit{.userColumn = u"ALTERACAO_USU_ID"_s, .dateColumn = u"ALTERACAO_DATA"_s},
            .write = reg::Write::Never, .readOnly = true, .sameRow = true};
}

}  // namespace regfields
