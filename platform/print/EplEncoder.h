#pragma once

#include "platform/print/LabelTypes.h"

#include <QByteArray>

namespace print {

// EPL2 e PPLB (a linguagem da Argox compatível com EPL). Posições em pontos,
// margem em R, temperatura em D (0 a 15), velocidade em S, origem em ZT/ZB,
// retrocesso em JF/JB, página de código em I8, cópias em P. Imagens entram
// direto no buffer com GW (bit 0 = ponto preto). Textos e dados entre aspas
// com "\" antes de "\" e de aspas. As fontes aceitas são 1 a 5 e as fontes
// carregadas A a Z; o avanço não tem comando nestas linguagens.
class EplEncoder {
public:
    enum class Dialect { Epl2, Pplb };

    static QByteArray encode(const LabelJob& job, Dialect dialect);
};

} // namespace print
