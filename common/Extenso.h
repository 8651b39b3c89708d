#pragma once

#include "common/Money.h"

#include <QString>

// Valor por extenso dos recibos.

// Palavras de um grupo de exatamente três dígitos decimais ("101" -> "Cento e
// Um", "005" -> "Cinco", "000" -> vazio). Outro texto lança ConversionError.
QString Ext3(const QString& Parte);

// "Um Mil e Quinhentos Reais", "Um Centavo", "Zero". Decide sobre o valor já
// arredondado a centavos (metade para longe do zero) e em valor absoluto; só
// valores abaixo de um trilhão são representados. O double é arredondado uma
// vez, a centavos (Money::fromDoubleToCents); fora da faixa de Money lança
// MoneyRangeError.
QString ExtensoReal(double Valor);
QString ExtensoReal(const Money& Valor);
