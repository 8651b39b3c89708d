#include "common/ConversionError.h"
#include "common/Extenso.h"

#include <limits>

#include <QtTest>

class TestExtenso : public QObject {
    Q_OBJECT

private slots:
    void ext3_data();
    void ext3();
    void ext3RejectsNonDigits_data();
    void ext3RejectsNonDigits();
    void extensoReal_data();
    void extensoReal();
    void extensoRealOutOfRange();
};

void TestExtenso::ext3_data()
{
    QTest::addColumn<QString>("parte");
    QTest::addColumn<QString>("expected");
    QTest::newRow("000") << "000" << "";
    QTest::newRow("001") << "001" << "Um";
    QTest::newRow("003") << "003" << "Tres";
    QTest::newRow("005") << "005" << "Cinco";
    QTest::newRow("010") << "010" << "Dez";
    QTest::newRow("014") << "014" << "Quatorze";
    QTest::newRow("019") << "019" << "Dezenove";
    QTest::newRow("020") << "020" << "Vinte";
    QTest::newRow("021") << "021" << "Vinte e Um";
    QTest::newRow("100") << "100" << "Cem";
    QTest::newRow("101") << "101" << "Cento e Um";
    QTest::newRow("110") << "110" << "Cento e Dez";
    QTest::newRow("115") << "115" << "Cento e Quinze";
    QTest::newRow("199") << "199" << "Cento e Noventa e Nove";
    QTest::newRow("200") << "200" << "Duzentos";
    QTest::newRow("230") << "230" << "Duzentos e Trinta";
    QTest::newRow("507") << "507" << "Quinhentos e Sete";
    QTest::newRow("999") << "999" << "Novecentos e Noventa e Nove";
}

void TestExtenso::ext3()
{
    QFETCH(QString, parte);
    QFETCH(QString, expected);
    QCOMPARE(Ext3(parte), expected);
}

void TestExtenso::ext3RejectsNonDigits_data()
{
    QTest::addColumn<QString>("parte");
    QTest::newRow("letter") << "1a0";
    QTest::newRow("blank") << " 12";
    QTest::newRow("two digits") << "12";
    QTest::newRow("four digits") << "1234";
    QTest::newRow("empty") << "";
}

void TestExtenso::ext3RejectsNonDigits()
{
    QFETCH(QString, parte);
    QVERIFY_THROWS_EXCEPTION(ConversionError, Ext3(parte));
}

void TestExtenso::extensoReal_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0") << 0.0 << "Zero";
    QTest::newRow("0.01") << 0.01 << "Um Centavo";
    QTest::newRow("0.02") << 0.02 << "Dois Centavos";
    QTest::newRow("1") << 1.0 << "Um Real";
    QTest::newRow("1.5") << 1.5 << "Um Real e Cinquenta Centavos";
    QTest::newRow("2") << 2.0 << "Dois Reais";
    QTest::newRow("10") << 10.0 << "Dez Reais";
    QTest::newRow("100") << 100.0 << "Cem Reais";
    QTest::newRow("101") << 101.0 << "Cento e Um Reais";
    QTest::newRow("245.9") << 245.9 << "Duzentos e Quarenta e Cinco Reais e Noventa Centavos";
    QTest::newRow("1000") << 1000.0 << "Um Mil Reais";
    QTest::newRow("1001") << 1001.0 << "Um Mil e Um Reais";
    QTest::newRow("1234.56") << 1234.56
                             << "Um Mil, Duzentos e Trinta e Quatro Reais e Cinquenta e Seis Centavos";
    QTest::newRow("1500") << 1500.0 << "Um Mil e Quinhentos Reais";
    QTest::newRow("1500.25") << 1500.25 << "Um Mil, Quinhentos Reais e Vinte e Cinco Centavos";
    QTest::newRow("1000000") << 1000000.0 << "Um Milhao de Reais";
    QTest::newRow("2000000") << 2000000.0 << "Dois Milhoes de Reais";
    QTest::newRow("2000000.02") << 2000000.02 << "Dois Milhoes de Reais e Dois Centavos";
    QTest::newRow("1000001") << 1000001.0 << "Um Milhao e Um Reais";
    QTest::newRow("1001000") << 1001000.0 << "Um Milhao, Um Mil Reais";
    QTest::newRow("1000000000") << 1e9 << "Um Bilhao de Reais";
    QTest::newRow("3000000000.5") << 3000000000.5 << "Tres Bilhoes de Reais e Cinquenta Centavos";
    QTest::newRow("largest") << 999999999999.99
                             << "Novecentos e Noventa e Nove Bilhoes, Novecentos e Noventa e Nove "
                                "Milhoes, Novecentos e Noventa e Nove Mil, Novecentos e Noventa e "
                                "Nove Reais e Noventa e Nove Centavos";
    // Decisões sobre o valor arredondado a centavos, em valor absoluto.
    QTest::newRow("0.999 rounds to one") << 0.999 << "Um Real";
    QTest::newRow("1.999 rounds to two") << 1.999 << "Dois Reais";
    QTest::newRow("1500.001 is whole") << 1500.001 << "Um Mil e Quinhentos Reais";
    QTest::newRow("0.995 rounds up") << 0.995 << "Um Real";
    QTest::newRow("1.005 half away") << 1.005 << "Um Real e Um Centavo";
    QTest::newRow("0.004 is zero") << 0.004 << "Zero";
    // Um arredondamento só, a centavos: nada de passar antes por 1/10000.
    QTest::newRow("0.00495 is zero") << 0.00495 << "Zero";
    QTest::newRow("1.00495 is one real") << 1.00495 << "Um Real";
    QTest::newRow("2.675 half away") << 2.675 << "Dois Reais e Sessenta e Oito Centavos";
    QTest::newRow("-1") << -1.0 << "Um Real";
    QTest::newRow("-1234.56") << -1234.56
                              << "Um Mil, Duzentos e Trinta e Quatro Reais e Cinquenta e Seis Centavos";
}

void TestExtenso::extensoReal()
{
    QFETCH(double, valor);
    QFETCH(QString, expected);
    QCOMPARE(ExtensoReal(valor), expected);
    QCOMPARE(ExtensoReal(Money::fromDoubleToCents(valor)), expected);
}

// Um valor que Money não guarda é recusado com erro claro, não truncado.
void TestExtenso::extensoRealOutOfRange()
{
    QVERIFY_THROWS_EXCEPTION(MoneyRangeError, ExtensoReal(1e300));
    QVERIFY_THROWS_EXCEPTION(MoneyRangeError, ExtensoReal(-1e16));
    QVERIFY_THROWS_EXCEPTION(MoneyRangeError, ExtensoReal(std::numeric_limits<double>::infinity()));
}

QTEST_GUILESS_MAIN(TestExtenso)
#include "test_extenso.moc"
