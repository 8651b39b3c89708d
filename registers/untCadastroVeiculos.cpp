#include "registers/untCadastroVeiculos.h"

#include "common/untBiblioteca.h"
#include "core/AppContext.h"
#include "core/SearchPresets.h"
#include "platform/widgets/Dialogs.h"

#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

const reg::RegisterSpec& TfrmCadastroVeiculos::registerSpec()
{
    static const reg::RegisterSpec spec{
        .className = u"TfrmCadastroVeiculos"_s,
        .caption = u"Cadastro de Veículos"_s,
        .pageCaption = u"Veículos"_s,
        .module = 10,
        .size = {850, 410},
        .table = u"VEICULO"_s,
        .key = u"ID"_s,
        .order = u"PLACA"_s,
        .audit = true,
        .searchPreset = &SearchPresets::veiculos,
        .fields = {
            {.name = u"edtPlaca"_s, .label = u"Placa"_s, .column = u"PLACA"_s,
             .kind = reg::Text{.maxLen = 8, .upper = true}, .required = u"Informe a Placa corretamente."_s,
             .width = 120},
            {.name = u"edtMarca"_s, .label = u"Marca"_s, .column = u"MARCA"_s,
             .kind = reg::Text{.maxLen = 50, .upper = true}},
            {.name = u"edtModelo"_s, .label = u"Modelo"_s, .column = u"MODELO"_s,
             .kind = reg::Text{.maxLen = 50, .upper = true}, .sameRow = true},
            {.name = u"edtCor"_s, .label = u"Cor"_s, .column = u"COR"_s,
             .kind = reg::Text{.maxLen = 50, .upper = true}},
            {.name = u"cmbbxTipo"_s, .label = u"Tipo de Veículo"_s, .column = u"TIPO_VEICULO_ID"_s,
             .kind = reg::Lookup{.table = u"TIPOS_VEICULO"_s, .key = u"ID_TIPO"_s, .display = u"DESCRICAO"_s,
                                 .order = u"DESCRICAO"_s},
             .sameRow = true},
            {.name = u"edtObs"_s, .label = u"Observações"_s, .column = u"OBS"_s,
             .kind = reg::Text{.maxLen = 100, .upper = true}},
        },
        .references = {{.table = u"PESSOA_VEICULO"_s, .column = u"VEICULO_ID"_s, .what = u"pessoas"_s},
                       {.table = u"TICKETS"_s, .column = u"VEICULO_ID"_s, .what = u"tickets"_s}},
    };
    return spec;
}

TfrmCadastroVeiculos::TfrmCadastroVeiculos(AppContext& ctx, int modulo, QWidget* parent)
    : RegisterWindow(ctx, registerSpec(), modulo, parent),
      edtPlaca(qobject_cast<QLineEdit*>(editor(u"edtPlaca")))
{
    addLeaveCheck(edtPlaca, [this] { return edtPlacaExit(); });
}

bool TfrmCadastroVeiculos::edtPlacaExit()
{
    if (Alltrim(edtPlaca->text()).isEmpty())
        return true;
    QString sql = u"SELECT FIRST 1 ID FROM VEICULO WHERE PLACA = :PLACA"_s;
    db::Binds binds{{u"PLACA"_s, edtPlaca->text()}};
    if (key()) {
        sql += u" AND ID <> :ID"_s;
        binds.emplace_back(u"ID"_s, *key());
    }
    if (ctx().db().select(sql, binds).empty())
        return true;
    ctx().dialogs().info(u"Placa já cadastrada para outro veículo! Tecle <ENTER>."_s);
    edtPlaca->clear();
    edtPlaca->setFocus();
    return false;
}

void TfrmCadastroVeiculos::afterSave(qint64 key, bool inserted)
{
    if (inserted)
        Retorno = QString::number(key);
    RegisterWindow::afterSave(key, inserted);
}
