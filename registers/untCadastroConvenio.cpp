#include "registers/untCadastroConvenio.h"

#include "core/SearchPresets.h"
#include "registers/RegisterFields.h"

#include <QComboBox>
#include <QLabel>

using namespace Qt::Literals::StringLiterals;

const reg::RegisterSpec& TfrmCadastroConvenio::registerSpec()
{
    static const reg::RegisterSpec spec{
        .className = u"TfrmCadastroConvenio"_s,
        .caption = u"Cadastro de Convênio"_s,
        .pageCaption = u"Convênios"_s,
        .module = 23,
        .size = {850, 290},
        .table = u"CONVENIO"_s,
        .key = u"ID"_s,
        .order = u"DESCRICAO"_s,
        .audit = true,
        .searchPreset = &SearchPresets::convenios,
        .fields = {
            {.name = u"edtdescricao"_s, .label = u"Descrição"_s, .column = u"DESCRICAO"_s,
             .kind = reg::Text{.maxLen = 100, .upper = true}, .required = u"Informe a Descrição corretamente."_s},
            {.name = u"cmbbxTipo"_s, .label = u"Tipo"_s, .column = u"TIPO"_s,
             .kind = reg::IndexCombo{.items = {u"Valor Fixo"_s, u"Percentual"_s, u"Desconto em Dinheiro"_s,
                                               u"Desconto em Minutos"_s}},
             .width = 220},
            {.name = u"edtValor"_s, .label = u"Valor"_s, .column = u"VALOR"_s, .kind = reg::MoneyField{},
             .sameRow = true, .width = 150},
            {.name = u"chckbxExigirJustificativa"_s, .column = u"EXIGIR_JUSTIFICATIVA"_s,
             .kind = reg::Flag{.caption = u"Exigir preenchimento de justificativa"_s, .clearedChecked = false}},
            regfields::incluidoPor(),
            regfields::alteradoPor(),
        },
    };
    return spec;
}

TfrmCadastroConvenio::TfrmCadastroConvenio(AppContext& ctx, int modulo, QWidget* parent)
    : RegisterWindow(ctx, registerSpec(), modulo, parent),
      cmbbxTipo(qobject_cast<QComboBox*>(editor(u"cmbbxTipo"))),
      lblValor(page()->findChild<QLabel*>(u"lblValor"_s))
{
    // Só a escolha do usuário: a carga e a limpeza também trocam o índice.
    connect(cmbbxTipo, &QComboBox::activated, this, &TfrmCadastroConvenio::cmbbxTipoChange);
}

QString TfrmCadastroConvenio::valueCaption(int tipo)
{
    switch (tipo) {
    case 0: return u"Valor Fixo"_s;
    case 1: return u"Percentual"_s;
    case 2: return u"Desconto"_s;
    case 3: return u"Minutos"_s;
    default: return {};
    }
}

void TfrmCadastroConvenio::cmbbxTipoChange()
{
    const QString caption = valueCaption(cmbbxTipo->currentIndex());
    if (!caption.isEmpty())
        lblValor->setText(caption);
}
