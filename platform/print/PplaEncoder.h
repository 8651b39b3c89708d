#pragma once

#include "platform/print/LabelTypes.h"

#include <QByteArray>

namespace print {

// PPLA (Argox, da família DPL). A PPLA mede posições em décimos de milímetro
// (modo métrico, <STX>m), não em pontos: horizontal e vertical saem × 10.
// Larguras de barra em pontos, altura da barra em décimos de milímetro.
// Registros "1<fonte><mH><mV>000<linha><coluna><texto>", códigos de barras
// com o identificador "e" (CODE128 sem texto legível), imagens guardadas com
// <STX>I como BMP monocromático e impressas com o registro "Y". Temperatura
// em H (0 a 30), velocidade em P (0 = "A"), margem em C, página de código em
// <STX>yS, avanço em <STX>f (décimos de milímetro), cópias em Q. Só as fontes
// 0 a 9; texto reverso entre "A5" e "A2". Origem e retrocesso não têm comando.
class PplaEncoder {
public:
    static QByteArray encode(const LabelJob& job);
};

} // namespace print
