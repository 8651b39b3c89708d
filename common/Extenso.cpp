#include "common/Extenso.h"

#include "common/ConversionError.h"

#include <algorithm>

namespace {

const char16_t* const kHundreds[] = {u"",           u"Cem",        u"Duzentos",
                                     u"Trezentos",  u"Quatrocentos", u"Quinhentos",
                                     u"Seiscentos", u"Setecentos", u"Oitocentos",
                                     u"Novecentos"};
const char16_t* const kTeens[] = {u"Dez",      u"Onze",      u"Doze",      u"Treze",
                                  u"Quatorze", u"Quinze",    u"Dezesseis", u"Dezessete",
                                  u"Dezoito",  u"Dezenove"};
const char16_t* const kTens[] = {u"",         u"",        u"Vinte",    u"Trinta",
                                 u"Quarenta", u"Cinquenta", u"Sessenta", u"Setenta",
                                 u"Oitenta",  u"Noventa"};
const char16_t* const kUnits[] = {u"",      u"Um",   u"Dois", u"Tres", u"Quatro",
                                  u"Cinco", u"Seis", u"Sete", u"Oito", u"Nove"};

void appendWithE(QString& result, const char16_t* word)
{
    if (!result.isEmpty())
        result += u" e ";
    result += QString::fromUtf16(word);
}

}  // namespace

QString Ext3(const QString& Parte)
{
    const bool valid = Parte.size() == 3
                       && std::all_of(Parte.begin(), Parte.end(),
                                      [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!valid)
        throw ConversionError(u"'" + Parte + u"' não é um valor inteiro válido");
    const int h = Parte.at(0).unicode() - u'0';
    const int t = Parte.at(1).unicode() - u'0';
    const int u = Parte.at(2).unicode() - u'0';

    QString result;
    if (h != 0)
        result = (h == 1 && Parte > u"100") ? QStringLiteral("Cento") : QString::fromUtf16(kHundreds[h]);
    if (t == 1) {
        appendWithE(result, kTeens[u]);
    } else {
        if (t >= 2)
            appendWithE(result, kTens[t]);
        if (u != 0)
            appendWithE(result, kUnits[u]);
    }
    return result;
}

QString ExtensoReal(double Valor)
{
    // Um arredondamento só, direto a centavos (0,00495 não vira um centavo).
    return ExtensoReal(Money::fromDoubleToCents(Valor));
}

QString ExtensoReal(const Money& Valor)
{
    const qint64 cents = Valor.abs().cents();
    const qint64 whole = cents / 100;
    const qint64 fraction = cents % 100;
    // 12 dígitos inteiros (os de mais alta ordem se perdem a partir de um trilhão) e 2 decimais.
    const QString digits = QString::number(whole % 1'000'000'000'000LL).rightJustified(12, u'0');
    const QString decimals = QString::number(fraction).rightJustified(2, u'0');

    QString result = Ext3(digits.mid(0, 3));
    if (digits.mid(0, 3) == u"001")
        result += u" Bilhao";
    else if (!result.isEmpty())
        result += u" Bilhoes";

    QString group = Ext3(digits.mid(3, 3));
    if (!group.isEmpty()) {
        if (!result.isEmpty())
            result += u", ";
        result += group + (digits.mid(3, 3) == u"001" ? u" Milhao" : u" Milhoes");
    }

    group = Ext3(digits.mid(6, 3));
    if (!group.isEmpty()) {
        if (!result.isEmpty())
            result += u", ";
        result += group + u" Mil";
    }

    group = Ext3(digits.mid(9, 3));
    if (!group.isEmpty()) {
        if (!result.isEmpty())
            result += fraction == 0 ? u" e " : u", ";
        result += group;
    }

    if (digits.mid(6, 6) == u"000000")
        result += u" de Reais";
    else
        result += whole == 1 ? u" Real" : u" Reais";
    if (whole == 0)
        result.clear();

    group = Ext3(u'0' + decimals);
    if (!group.isEmpty()) {
        if (!result.isEmpty())
            result += u" e ";
        result += group + (group == u"Um" ? u" Centavo" : u" Centavos");
    }

    if (cents == 0)
        result = QStringLiteral("Zero");
    return result;
}
