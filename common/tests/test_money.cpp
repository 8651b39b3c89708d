#include "common/ConversionError.h"
#include "common/Money.h"

#include <QtTest>

#include <cmath>
#include <limits>

class TestMoney : public QObject {
    Q_OBJECT

private slots:
    void toBR_data();
    void toBR();
    void parseBR_data();
    void parseBR();
    void parseBRRejects_data();
    void parseBRRejects();
    void roundedToCents_data();
    void roundedToCents();
    void mulPercent_data();
    void mulPercent();
    void timesQuantity_data();
    void timesQuantity();
    void fromDb_data();
    void fromDb();
    void fromDbRejectsText();
    void bind2SurvivesTheDriversRounding();
    void arithmetic();
    void fromDoubleToCents_data();
    void fromDoubleToCents();
    void outOfRangeRejected();
    void quantity_data();
    void quantity();
};

void TestMoney::toBR_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    QTest::newRow("thousands") << 1234.5 << 2 << "1.234,50";
    QTest::newRow("negative") << -1.5 << 2 << "-1,50";
    QTest::newRow("zero") << 0.0 << 2 << "0,00";
    QTest::newRow("millions") << 1000000.0 << 2 << "1.000.000,00";
    QTest::newRow("half away up") << 12.345 << 2 << "12,35";
    QTest::newRow("half away negative") << -0.005 << 2 << "-0,01";
    QTest::newRow("rounds to zero, no sign") << -0.004 << 2 << "0,00";
    QTest::newRow("carry into thousands") << 999.999 << 2 << "1.000,00";
    QTest::newRow("four decimals") << 0.033 << 4 << "0,0330";
    QTest::newRow("no decimals") << 1234.5 << 0 << "1.235";
    QTest::newRow("hundreds") << 123.0 << 2 << "123,00";
    QTest::newRow("exact thousand") << 1000.0 << 2 << "1.000,00";
}

void TestMoney::toBR()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(Money::fromDouble(value).toBR(decimals), expected);
}

void TestMoney::parseBR_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("raw");
    QTest::newRow("grouped") << "1.234,56" << qint64(12345600);
    QTest::newRow("plain") << "1234,56" << qint64(12345600);
    QTest::newRow("one decimal") << "12,5" << qint64(125000);
    QTest::newRow("negative") << "-1,50" << qint64(-15000);
    QTest::newRow("plus, no decimals") << "+2" << qint64(20000);
    QTest::newRow("blanks around") << " 7 " << qint64(70000);
    QTest::newRow("no integer digits") << ",5" << qint64(5000);
    QTest::newRow("trailing comma") << "5," << qint64(50000);
    QTest::newRow("four decimals") << "0,0330" << qint64(330);
    QTest::newRow("millions") << "1.234.567,89" << qint64(12345678900);
    QTest::newRow("round trip of toBR") << Money::fromCents(-123456789).toBR() << qint64(-12345678900);
}

void TestMoney::parseBR()
{
    QFETCH(QString, text);
    QFETCH(qint64, raw);
    const auto parsed = Money::parseBR(text);
    QVERIFY(parsed.has_value());
    QCOMPARE(parsed->raw(), raw);
}

void TestMoney::parseBRRejects_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("letters") << "abc";
    QTest::newRow("two commas") << "1,2,3";
    QTest::newRow("dot as decimal") << "12.34";
    QTest::newRow("bad group") << "1.2345";
    QTest::newRow("group after comma") << "1,234.56";
    QTest::newRow("five decimals") << "1,23456";
    QTest::newRow("currency sign") << "R$ 1,00";
    QTest::newRow("inner blank") << "1 234,00";
    QTest::newRow("sign only") << "-";
    QTest::newRow("comma only") << ",";
    QTest::newRow("double sign") << "--1";
    QTest::newRow("too large") << "999999999999999";
}

void TestMoney::parseBRRejects()
{
    QFETCH(QString, text);
    QVERIFY(!Money::parseBR(text).has_value());
}

void TestMoney::roundedToCents_data()
{
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<qint64>("cents");
    QTest::newRow("below half") << qint64(12349) << qint64(123);
    QTest::newRow("half") << qint64(12350) << qint64(124);
    QTest::newRow("negative half") << qint64(-12350) << qint64(-124);
    QTest::newRow("tiny half") << qint64(50) << qint64(1);
    QTest::newRow("tiny negative half") << qint64(-50) << qint64(-1);
    QTest::newRow("tiny below half") << qint64(49) << qint64(0);
    QTest::newRow("exact") << qint64(12300) << qint64(123);
}

void TestMoney::roundedToCents()
{
    QFETCH(qint64, raw);
    QFETCH(qint64, cents);
    const Money m = Money::fromRaw(raw);
    QCOMPARE(m.cents(), cents);
    QCOMPARE(m.roundedToCents(), Money::fromCents(cents));
}

void TestMoney::mulPercent_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<qint64>("roundedCents");
    QTest::newRow("12,55 % of 10,00") << qint64(1000) << "12,55" << qint64(12550) << qint64(126);
    QTest::newRow("0,033 % of 150,00") << qint64(15000) << "0,033" << qint64(495) << qint64(5);
    QTest::newRow("below 1/10000 rounds") << qint64(1001) << "0,033" << qint64(33) << qint64(0);
    QTest::newRow("negative") << qint64(-1000) << "10" << qint64(-10000) << qint64(-100);
    QTest::newRow("hundred percent") << qint64(123456) << "100" << qint64(12345600) << qint64(123456);
}

void TestMoney::mulPercent()
{
    QFETCH(qint64, cents);
    QFETCH(QString, percent);
    QFETCH(qint64, raw);
    QFETCH(qint64, roundedCents);
    const Money amount = Money::fromCents(cents);
    const Money p = *Money::parseBR(percent);
    const Money got = amount.mulPercent(p);
    QCOMPARE(got.raw(), raw);
    QCOMPARE(got.cents(), roundedCents);
    QCOMPARE(amount.mulPercent(p.toDouble()), got);
}

void TestMoney::timesQuantity_data()
{
    QTest::addColumn<qint64>("priceRaw");
    QTest::addColumn<qint64>("thousandths");
    QTest::addColumn<qint64>("raw");
    QTest::newRow("2,50 x 1,5") << qint64(25000) << qint64(1500) << qint64(37500);
    QTest::newRow("0,3333 x 3") << qint64(3333) << qint64(3000) << qint64(9999);
    QTest::newRow("1,00 x 0,333") << qint64(10000) << qint64(333) << qint64(3330);
    QTest::newRow("half of 1/10000") << qint64(1) << qint64(500) << qint64(1);
    QTest::newRow("negative quantity") << qint64(25000) << qint64(-2000) << qint64(-50000);
}

void TestMoney::timesQuantity()
{
    QFETCH(qint64, priceRaw);
    QFETCH(qint64, thousandths);
    QFETCH(qint64, raw);
    QCOMPARE((Money::fromRaw(priceRaw) * Quantity::fromThousandths(thousandths)).raw(), raw);
}

void TestMoney::fromDb_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("scale");
    QTest::addColumn<qint64>("raw");
    QTest::newRow("numeric 4 as double") << QVariant(2.675) << 4 << qint64(26750);
    QTest::newRow("double to cents") << QVariant(2.675) << 2 << qint64(26800);
    QTest::newRow("high precision text") << QVariant(u"2.6750000000000003"_qs) << 2 << qint64(26800);
    QTest::newRow("float residue") << QVariant(double(33.33f)) << 2 << qint64(333300);
    QTest::newRow("big double") << QVariant(131072.01) << 2 << qint64(1310720100);
    QTest::newRow("negative text") << QVariant(u"-0.285"_qs) << 2 << qint64(-2900);
    QTest::newRow("four decimals text") << QVariant(u"0.0330"_qs) << 4 << qint64(330);
    QTest::newRow("scientific text") << QVariant(u"1e-05"_qs) << 4 << qint64(0);
    QTest::newRow("integer") << QVariant(qlonglong(5)) << 2 << qint64(50000);
    QTest::newRow("int") << QVariant(-3) << 4 << qint64(-30000);
    QTest::newRow("null") << QVariant() << 2 << qint64(0);
    QTest::newRow("typed null") << QVariant(QMetaType::fromType<double>()) << 2 << qint64(0);
}

void TestMoney::fromDb()
{
    QFETCH(QVariant, value);
    QFETCH(int, scale);
    QFETCH(qint64, raw);
    QCOMPARE(Money::fromDb(value, scale).raw(), raw);
}

void TestMoney::fromDbRejectsText()
{
    QVERIFY_THROWS_EXCEPTION(ConversionError, Money::fromDb(QVariant(u"12,50"_qs), 2));
    QVERIFY_THROWS_EXCEPTION(ConversionError, Quantity::fromDb(QVariant(u"abc"_qs)));
}

// O driver liga um parâmetro de escala 2 como floor(0.5 + v * 100): bind2 tem de
// voltar exatamente aos centavos em toda a faixa usada.
void TestMoney::bind2SurvivesTheDriversRounding()
{
    for (qint64 c = -200000; c <= 200000; ++c) {
        const double bound = Money::fromCents(c).bind2();
        if (qint64(std::floor(0.5 + bound * 100)) != c)
            QFAIL(qPrintable(u"centavos "_qs + QString::number(c)));
    }
    QCOMPARE(Money::fromRaw(12550).bind2(), 1.26);
    QCOMPARE(Money::fromRaw(26750).bind4(), 2.675);
    QCOMPARE(Money::fromRaw(26750).toDouble(), 2.675);
}

void TestMoney::arithmetic()
{
    const Money fee = Money::fromCents(1000);
    const Money discount = fee.mulPercent(*Money::parseBR(u"12,55")).roundedToCents();
    QCOMPARE(fee - discount, Money::fromCents(874));
    Money sum;
    sum += fee;
    sum -= discount;
    QCOMPARE(sum, Money::fromCents(874));
    QCOMPARE(-fee, Money::fromCents(-1000));
    QCOMPARE(fee * 3, Money::fromCents(3000));
    QCOMPARE(3 * fee, Money::fromCents(3000));
    QVERIFY(discount < fee);
    QVERIFY(fee + discount > fee);
    QVERIFY(Money().isZero());
    QVERIFY((-fee).isNegative());
    QCOMPARE((-fee).abs(), fee);
    // A soma de 0,1 dez vezes é exata, ao contrário do double.
    Money tenth;
    for (int i = 0; i < 10; ++i)
        tenth += Money::fromDouble(0.1);
    QCOMPARE(tenth, Money::fromCents(100));
}

void TestMoney::fromDoubleToCents_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<qint64>("cents");
    QTest::newRow("0,00495: um arredondamento só") << 0.00495 << 0LL;
    QTest::newRow("1,00495") << 1.00495 << 100LL;
    QTest::newRow("0,005 metade para cima") << 0.005 << 1LL;
    QTest::newRow("1,005 pelo decimal, não pelo binário") << 1.005 << 101LL;
    QTest::newRow("2,675") << 2.675 << 268LL;
    QTest::newRow("-2,675 metade para longe do zero") << -2.675 << -268LL;
    QTest::newRow("0,995") << 0.995 << 100LL;
    QTest::newRow("zero") << 0.0 << 0LL;
    QTest::newRow("centenas de bilhões") << 123456789012.345 << 12345678901235LL;
}

void TestMoney::fromDoubleToCents()
{
    QFETCH(double, valor);
    QFETCH(qint64, cents);
    QCOMPARE(Money::fromDoubleToCents(valor), Money::fromCents(cents));
}

// Fora da faixa de um inteiro de 64 bits: erro claro, nunca um valor trocado.
void TestMoney::outOfRangeRejected()
{
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    const Money maior = Money::fromRaw(kMax);
    QCOMPARE((-maior).abs(), maior);
    QCOMPARE(Money::fromRaw(-kMax).raw(), -kMax);
    QVERIFY_THROWS_EXCEPTION(MoneyRangeError, Money::fromRaw(kMin));
    QVERIFY_THROWS_EXCEPTION(MoneyRangeError, maior + Money::fromRaw(1));
    QVERIFY_THROWS_EXCEPTION(MoneyRangeError, -maior - Money::fromRaw(1));
    QVERIFY_THROWS_EXCEPTION(MoneyRangeError, maior * 2);
    QVERIFY_THROWS_EXCEPTION(MoneyRangeError, Money::fromCents(kMax / 50));
    QVERIFY_THROWS_EXCEPTION(MoneyRangeError, Money::fromDouble(1e15));
    QVERIFY_THROWS_EXCEPTION(MoneyRangeError, Money::fromDouble(-1e300));
    QVERIFY_THROWS_EXCEPTION(MoneyRangeError, Money::fromDouble(std::numeric_limits<double>::infinity()));
    QVERIFY_THROWS_EXCEPTION(MoneyRangeError, Money::fromDoubleToCents(1e15));
    QVERIFY_THROWS_EXCEPTION(MoneyRangeError, Money::fromDoubleToCents(std::nan("")));
    QVERIFY_THROWS_EXCEPTION(MoneyRangeError, Money::fromDb(QVariant(1e15), 2));
    QVERIFY_THROWS_EXCEPTION(MoneyRangeError, Money::fromDb(QVariant(kMax), 2));
    QVERIFY_THROWS_EXCEPTION(MoneyRangeError, Money::fromDb(QVariant(quint64(kMax) + 1), 4));
    QVERIFY_THROWS_EXCEPTION(MoneyRangeError, maior.mulPercent(Money::fromCents(20000)));
    // Até perto do limite as contas continuam exatas.
    const Money grande = Money::fromCents(9'000'000'000'000'000LL);   // 90 trilhões de reais
    QCOMPARE((grande + grande).cents(), 18'000'000'000'000'000LL);
    QCOMPARE(Money::fromDb(QVariant(u"90000000000000.0000"_qs), 4), grande);
}

void TestMoney::quantity_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("thousandths");
    QTest::addColumn<QString>("formatted");
    QTest::newRow("one and a half") << "1,5" << true << qint64(1500) << "1,500";
    QTest::newRow("grouped") << "1.234,567" << true << qint64(1234567) << "1.234,567";
    QTest::newRow("integer") << "2" << true << qint64(2000) << "2,000";
    QTest::newRow("negative") << "-0,25" << true << qint64(-250) << "-0,250";
    QTest::newRow("four decimals") << "1,2345" << false << qint64(0) << "";
    QTest::newRow("letters") << "dois" << false << qint64(0) << "";
}

void TestMoney::quantity()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, thousandths);
    QFETCH(QString, formatted);
    const auto q = Quantity::parseBR(text);
    QCOMPARE(q.has_value(), valid);
    if (!valid)
        return;
    QCOMPARE(q->thousandths(), thousandths);
    QCOMPARE(q->toBR(), formatted);
    QCOMPARE(Quantity::fromDouble(q->toDouble()), *q);
    QCOMPARE(Quantity::fromDb(QVariant(q->toDouble())), *q);
    QCOMPARE(*q + Quantity::fromInt(1) - Quantity::fromInt(1), *q);
}

QTEST_GUILESS_MAIN(TestMoney)
#include "test_money.moc"
