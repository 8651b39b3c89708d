#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>

#include <compare>
#include <limits>
#include <optional>
#include <stdexcept>

class Quantity;

// Quantia fora da faixa que Money guarda (|valor| até 922.337.203.685.477,5807
// reais, ou uma conta que passaria disso). Nada é truncado em silêncio.
class MoneyRangeError : public std::overflow_error {
public:
    MoneyRangeError() : std::overflow_error("Valor fora da faixa suportada") {}
    QString message() const { return QString::fromUtf8(what()); }
};

// Quantia em reais, exata: um inteiro de décimos de milésimo de real (1/10000).
// Nada aqui usa o locale do processo: a forma brasileira ("1.234,56") é fixa.
// Toda conta é verificada: passar da faixa de um inteiro de 64 bits (o menor
// valor incluído, que não tem oposto) lança MoneyRangeError.
class Money {
public:
    static constexpr qint64 kScale = 10000;

    constexpr Money() = default;

    static Money fromDouble(double reais);                        // llround(reais × 10000)
    // O double arredondado uma vez, direto a centavos (metade para longe do
    // zero), sobre o decimal mais curto que o representa: 0,00495 dá 0,00,
    // 1,005 dá 1,01. Não finito ou fora da faixa: MoneyRangeError.
    static Money fromDoubleToCents(double reais);
    static constexpr Money fromCents(qint64 cents) { return Money(checkedMul(cents, 100)); }
    static constexpr Money fromRaw(qint64 tenThousandths) { return Money(checked(tenThousandths)); }

    // Valor lido do banco. `scale` = casas decimais guardadas: 4 para NUMERIC(18,4),
    // 2 para NUMERIC(18,2) e para as colunas DOUBLE PRECISION de dinheiro (que
    // guardam centavos e voltam com resíduo binário). O valor é primeiro levado a
    // 1/10000 e então arredondado, metade para longe do zero, a `scale` casas.
    // NULL dá zero; aceita double, inteiros e texto decimal com ponto
    // (QSql::HighPrecision). Texto que não é número lança ConversionError.
    static Money fromDb(const QVariant& value, int scale);

    // "1.234,56", "1234,5", "-1,50", "0,0330", ",5": sinal opcional, pontos de
    // milhar opcionais (em grupos de três), vírgula decimal, até 4 casas.
    // Espaços nas pontas são ignorados. Qualquer outra coisa: nullopt.
    static std::optional<Money> parseBR(QStringView text);

    constexpr qint64 raw() const { return m_raw; }
    qint64 cents() const;                  // arredondado, metade para longe do zero
    Money roundedToCents() const;          // idem
    constexpr bool isZero() const { return m_raw == 0; }
    constexpr bool isNegative() const { return m_raw < 0; }
    Money abs() const { return Money(m_raw < 0 ? -m_raw : m_raw); }   // m_raw nunca é o mínimo

    // "1.234,50", "-1,50", "0,00"; `decimals` de 0 a 4 (arredonda metade para
    // longe do zero). Um valor que arredonda para zero não leva sinal.
    QString toBR(int decimals = 2) const;

    // Percentual exato (12,55 % de 10,00 = 1,2550); quem chama arredonda uma vez.
    // Só arredonda (metade para longe do zero) o que passar de 1/10000.
    Money mulPercent(const Money& percent) const;
    Money mulPercent(double percent) const { return mulPercent(fromDouble(percent)); }

    // Para parâmetros do banco: centavos / 100.0 (colunas de 2 casas, depois de
    // arredondar a centavos) e décimos de milésimo / 10000.0 (colunas de 4 casas).
    double bind2() const;
    double bind4() const;
    double toDouble() const;

    constexpr Money operator-() const { return Money(-m_raw); }
    constexpr Money& operator+=(Money o) { m_raw = checkedAdd(m_raw, o.m_raw); return *this; }
    constexpr Money& operator-=(Money o) { m_raw = checkedAdd(m_raw, -o.m_raw); return *this; }
    friend constexpr Money operator+(Money a, Money b) { return a += b; }
    friend constexpr Money operator-(Money a, Money b) { return a -= b; }
    friend constexpr Money operator*(Money a, qint64 n) { return Money(checkedMul(a.m_raw, n)); }
    friend constexpr Money operator*(qint64 n, Money a) { return Money(checkedMul(a.m_raw, n)); }
    // Preço unitário × quantidade, exato até 1/10000 (metade para longe do zero).
    friend Money operator*(Money price, const Quantity& quantity);

    friend constexpr bool operator==(Money, Money) = default;
    friend constexpr auto operator<=>(Money, Money) = default;

private:
    constexpr explicit Money(qint64 raw) : m_raw(raw) {}

    [[noreturn]] static void outOfRange();
    // O menor inteiro de 64 bits fica de fora: assim -x e abs() nunca transbordam.
    static constexpr qint64 checked(qint64 v)
    {
        if (v == std::numeric_limits<qint64>::min())
            outOfRange();
        return v;
    }
    static constexpr qint64 checkedAdd(qint64 a, qint64 b)
    {
        qint64 r = 0;
        if (__builtin_add_overflow(a, b, &r))
            outOfRange();
        return checked(r);
    }
    static constexpr qint64 checkedMul(qint64 a, qint64 b)
    {
        qint64 r = 0;
        if (__builtin_mul_overflow(a, b, &r))
            outOfRange();
        return checked(r);
    }

    qint64 m_raw = 0;
};

// Quantidade exata em milésimos (estoque, itens de venda).
class Quantity {
public:
    static constexpr qint64 kScale = 1000;

    constexpr Quantity() = default;

    static constexpr Quantity fromThousandths(qint64 t) { return Quantity(t); }
    static constexpr Quantity fromInt(qint64 units) { return Quantity(units * kScale); }
    static Quantity fromDouble(double value);                     // llround(value × 1000)
    // Do banco, arredondada a milésimos; NULL dá zero; texto inválido lança ConversionError.
    static Quantity fromDb(const QVariant& value);
    // "1.234,567", "2", "0,5": como Money::parseBR, até 3 casas.
    static std::optional<Quantity> parseBR(QStringView text);

    constexpr qint64 thousandths() const { return m_t; }
    constexpr bool isZero() const { return m_t == 0; }
    double toDouble() const;
    QString toBR() const;                                         // "1.234,500", sempre 3 casas

    constexpr Quantity operator-() const { return Quantity(-m_t); }
    constexpr Quantity& operator+=(Quantity o) { m_t += o.m_t; return *this; }
    constexpr Quantity& operator-=(Quantity o) { m_t -= o.m_t; return *this; }
    friend constexpr Quantity operator+(Quantity a, Quantity b) { return a += b; }
    friend constexpr Quantity operator-(Quantity a, Quantity b) { return a -= b; }

    friend constexpr bool operator==(Quantity, Quantity) = default;
    friend constexpr auto operator<=>(Quantity, Quantity) = default;

private:
    constexpr explicit Quantity(qint64 t) : m_t(t) {}
    qint64 m_t = 0;
};
