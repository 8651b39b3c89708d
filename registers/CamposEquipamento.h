#pragma once

#include "registers/framework/RegisterSpec.h"

// Campos que os cadastros de equipamentos e de câmeras declaram iguais.
namespace CamposEquipamento {

using namespace Qt::Literals::StringLiterals;

// Endereço IP em texto livre, na largura da coluna (VARCHAR(16)).
inline reg::Field ip(const QString& column)
{
    return {.name = u"mskedtIP"_s, .label = u"IP"_s, .column = column, .kind = reg::Text{.maxLen = 16}, .width = 160};
}

// "1" marcada, "0" desmarcada; a limpeza a deixa marcada.
inline reg::Field ativo()
{
    return {.name = u"chckbxAtivo"_s, .column = u"ATIVO"_s,
            .kind = reg::Flag{.caption = u"Ativo"_s, .on = u"1"_s, .off = u"0"_s}, .sameRow = true};
}

}  // namespace CamposEquipamento
