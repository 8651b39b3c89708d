#pragma once

#include "platform/print/LabelTypes.h"

#include <QByteArray>

namespace print {

// ZPL II. Posições em pontos (^FO, margem em ^LH); fontes em pontos pela
// matriz de cada fonte vezes os multiplicadores; temperatura em ~SD (0 a 30),
// velocidade em ^PR, origem em ^PO, retrocesso em ~JS, cópias em ^PQ. As
// imagens vão antes do formato com ~DG (R:<nome>.GRF) e entram com ^XG.
// Textos com "^" ou "~" vão por ^FH com escapes hexadecimais; no código de
// barras ">" sai "><". O avanço não tem comando em ZPL.
class ZplEncoder {
public:
    static QByteArray encode(const LabelJob& job);
};

} // namespace print
