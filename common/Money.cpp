#include "common/Money.h"

#include "common/ConversionError.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Wide = __int128;

constexpr qint64 kPow10[] = {1, 10, 100, 1000, 10000, 100000};

[[noreturn]] void outOfRange()
{
    throw MoneyRangeError();
}

// Um valor largo que tem de caber num qint64 (sem o mínimo, que não tem oposto).
qint64 narrow(Wide v)
{
    if (v > std::numeric_limits<qint64>::max() || v < -Wide(std::numeric_limits<qint64>::max()))
        outOfRange();
    return qint64(v);
}

// num / den arredondado metade para longe do zero (den > 0).
qint64 divRound(Wide num, Wide den)
{
    const Wide mag = num < 0 ? -num : num;
    const Wide q = (mag * 2 + den) / (den * 2);
    return narrow(num < 0 ? -q : q);
}

qint64 scaledFromDouble(double x, int digits)
{
    if (std::isnan(x))
        return 0;
    const double scaled = x * double(kPow10[digits]);
    // 2^63 é exato em double; tudo a partir dele (e o infinito) não cabe.
    if (!(std::fabs(scaled) < 9223372036854775808.0))
        outOfRange();
    return std::llround(scaled);
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Número decimal em unidades de 10^-digits. `group` nulo = sem separador de
// milhar. Casas além de `digits`: arredondadas (roundExtra) ou recusadas.
std::optional<qint64> parseScaled(QStringView text, int digits, QChar decimalSep, QChar group,
                                  bool roundExtra)
{
    QStringView s = text.trimmed();
    bool negative = false;
    if (!s.isEmpty() && (s.front() == u'-' || s.front() == u'+')) {
        negative = s.front() == u'-';
        s = s.mid(1);
    }
    const qsizetype sep = s.indexOf(decimalSep);
    const QStringView intPart = sep < 0 ? s : s.left(sep);
    const QStringView fracPart = sep < 0 ? QStringView() : s.mid(sep + 1);
    if (intPart.isEmpty() && fracPart.isEmpty())
        return std::nullopt;

    Wide value = 0;
    int intDigits = 0;
    int groupLen = -1;  // dígitos desde o último separador de milhar (-1: nenhum ainda)
    int firstGroup = 0;
    for (QChar c : intPart) {
        if (!group.isNull() && c == group) {
            if (groupLen < 0) {
                firstGroup = intDigits;
                if (firstGroup < 1 || firstGroup > 3)
                    return std::nullopt;
            } else if (groupLen != 3) {
                return std::nullopt;
            }
            groupLen = 0;
            continue;
        }
        if (!isDigit(c) || ++intDigits > 18 - digits)  // cabe em qint64
            return std::nullopt;
        if (groupLen >= 0)
            ++groupLen;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (groupLen >= 0 && groupLen != 3)
        return std::nullopt;

    int fracDigits = 0;
    bool roundUp = false;
    for (QChar c : fracPart) {
        if (!isDigit(c))
            return std::nullopt;
        if (fracDigits < digits) {
            value = value * 10 + (c.unicode() - u'0');
            ++fracDigits;
        } else if (!roundExtra) {
            return std::nullopt;
        } else if (fracDigits++ == digits) {
            roundUp = c >= u'5';  // metade ou mais do último dígito guardado
        }
    }
    for (int i = std::min(fracDigits, digits); i < digits; ++i)
        value *= 10;
    if (roundUp)
        ++value;
    return qint64(negative ? -value : value);
}

// Valor do banco em unidades de 10^-digits.
qint64 scaledFromDb(const QVariant& v, int digits)
{
    if (!v.isValid() || v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        if (!std::isfinite(v.toDouble()))
            throw ConversionError(QStringLiteral("Valor numérico inválido lido do banco"));
        return scaledFromDouble(v.toDouble(), digits);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: {
        if (v.typeId() == QMetaType::ULongLong
            && v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            outOfRange();
        return narrow(Wide(v.toLongLong()) * kPow10[digits]);
    }
    default:
        break;
    }
    const QString text = v.toString();
    if (const auto exact = parseScaled(text, digits, u'.', QChar(), true))
        return *exact;
    bool ok = false;
    const double d = text.toDouble(&ok);  // notação científica; QString::toDouble não usa locale
    if (!ok || !std::isfinite(d))
        throw ConversionError(u"'" + text + u"' não é um valor numérico válido");
    return scaledFromDouble(d, digits);
}

// "1.234,56" a partir de unidades de 10^-digits, com `decimals` casas.
QString formatBR(qint64 scaled, int digits, int decimals)
{
    decimals = std::clamp(decimals, 0, digits);
    const qint64 rounded = divRound(scaled, kPow10[digits - decimals]);
    const qint64 mag = rounded < 0 ? -rounded : rounded;
    const QString intDigits = QString::number(mag / kPow10[decimals]);
    QString out;
    if (rounded < 0)
        out += u'-';
    for (qsizetype i = 0; i < intDigits.size(); ++i) {
        if (i > 0 && (intDigits.size() - i) % 3 == 0)
            out += u'.';
        out += intDigits.at(i);
    }
    if (decimals > 0)
        out += u',' + QString::number(mag % kPow10[decimals]).rightJustified(decimals, u'0');
    return out;
}

}  // namespace

void Money::outOfRange()
{
    ::outOfRange();
}

Money Money::fromDouble(double reais)
{
    return Money(checked(scaledFromDouble(reais, 4)));
}

Money Money::fromDoubleToCents(double reais)
{
    if (!std::isfinite(reais))
        outOfRange();
    // O decimal mais curto que volta ao mesmo double, em notação fixa, lido
    // com arredondamento só no dígito depois dos centavos.
    const QString text = QString::number(reais, 'f', QLocale::FloatingPointShortest);
    const std::optional<qint64> cents = parseScaled(text, 2, u'.', QChar(), true);
    if (!cents)
        outOfRange();
    return fromCents(*cents);
}

Money Money::fromDb(const QVariant& value, int scale)
{
    const qint64 step = kPow10[4 - std::clamp(scale, 0, 4)];
    return Money(checkedMul(divRound(scaledFromDb(value, 4), step), step));
}

std::optional<Money> Money::parseBR(QStringView text)
{
    if (const auto v = parseScaled(text, 4, u',', u'.', false))
        return Money(*v);
    return std::nullopt;
}

qint64 Money::cents() const
{
    return divRound(m_raw, 100);
}

Money Money::roundedToCents() const
{
    return fromCents(cents());
}

QString Money::toBR(int decimals) const
{
    return formatBR(m_raw, 4, decimals);
}

Money Money::mulPercent(const Money& percent) const
{
    return Money(divRound(Wide(m_raw) * percent.m_raw, Wide(100) * kScale));
}

double Money::bind2() const
{
    return double(cents()) / 100.0;
}

double Money::bind4() const
{
    return double(m_raw) / double(kScale);
}

double Money::toDouble() const
{
    return double(m_raw) / double(kScale);
}

Money operator*(Money price, const Quantity& quantity)
{
    return Money::fromRaw(divRound(Wide(price.raw()) * quantity.thousandths(), Quantity::kScale));
}

Quantity Quantity::fromDouble(double value)
{
    return Quantity(scaledFromDouble(value, 3));
}

Quantity Quantity::fromDb(const QVariant& value)
{
    return Quantity(scaledFromDb(value, 3));
}

std::optional<Quantity> Quantity::parseBR(QStringView text)
{
    if (const auto v = parseScaled(text, 3, u',', u'.', false))
        return Quantity(*v);
    return std::nullopt;
}

double Quantity::toDouble() const
{
    return double(m_t) / double(kScale);
}

QString Quantity::toBR() const
{
    return formatBR(m_t, 3, 3);
}
