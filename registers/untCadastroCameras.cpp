#include "registers/untCadastroCameras.h"

#include "core/SearchPresets.h"
#include "registers/CamposEquipamento.h"
#include "registers/EnderecoRede.h"
#include "registers/RegisterFields.h"

#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

const reg::RegisterSpec& TfrmCadastroCameras::registerSpec()
{
    static const reg::RegisterSpec spec{
        .className = u"TfrmCadastroCameras"_s,
        .caption = u"Cadastro de Câmeras"_s,
        .pageCaption = u"Câmera"_s,
        .module = 23,
        .size = {850, 330},
        .table = u"CAMERA"_s,
        .key = u"ID_CAMERA"_s,
        .order = u"DESCRICAO_CAMERA"_s,
        .audit = true,
        .searchPreset = &SearchPresets::cameras,
        .fields = {
            {.name = u"edtNome"_s, .label = u"Nome da Câmera"_s, .column = u"DESCRICAO_CAMERA"_s,
             .kind = reg::Text{.maxLen = 100, .upper = true}, .required = u"Informe o Nome da Câmera."_s},
            CamposEquipamento::ip(u"IP_CAMERA"_s),
            CamposEquipamento::ativo(),
            regfields::incluidoPor(),
            regfields::alteradoPor(),
        },
    };
    return spec;
}

TfrmCadastroCameras::TfrmCadastroCameras(AppContext& ctx, int modulo, QWidget* parent)
    : RegisterWindow(ctx, registerSpec(), modulo, parent), mskedtIP(qobject_cast<QLineEdit*>(editor(u"mskedtIP")))
{
    addLeaveCheck(mskedtIP, [this] {
        mskedtIPExit();
        return true;
    });
}

void TfrmCadastroCameras::mskedtIPExit()
{
    EnderecoRede::AplicaIP(*mskedtIP);
}

// O endereço vai como o monitor o pede, mesmo sem ter passado pela saída da caixa.
bool TfrmCadastroCameras::prepareSave()
{
    mskedtIPExit();
    return true;
}
