#include "core/MultaJuros.h"

Money calculaMultaJuros(Money valor, int dias, bool cobrar, Money multa, Money juros)
{
    if (dias <= 0 || !cobrar)
        return Money();
    Money total;
    if (multa > Money())
        total += valor.mulPercent(multa);
    if (juros > Money())
        total += valor.mulPercent(juros * dias);
    return total.roundedToCents();
}
