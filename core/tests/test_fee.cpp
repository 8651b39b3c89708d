// Cálculo da tarifa sem banco: a tabela de casos e os erros de hora de faixa.
#include "common/ConversionError.h"
#include "common/untBiblioteca.h"
#include "core/fee/FeeCalculator.h"
#include "core/tests/FeeCases.h"

#include <QTest>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using feecases::Tariff;
using feecases::Tariffs;

class TestFee : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void calculateFee_data()
    {
        feecases::addColumns();
        feecases::addCases();
    }

    void calculateFee()
    {
        QFETCH(Tariffs, tariffs);
        QFETCH(QDateTime, entrada);
        QFETCH(QDateTime, saida);
        QFETCH(qint64, cents);
        QFETCH(QString, tabela);

        const auto bands = feecases::bandsOf(tariffs, tabela.section(u'-', 0, 0).toInt());
        auto rows = feecases::rowsOf(tariffs);
        const fee::FeeResult r = fee::calculateFee(rows, bands, entrada, saida);
        QCOMPARE(r.valor, Money::fromCents(cents));
        QCOMPARE(r.tabela, tabela);

        // As linhas valem na ordem em que chegam (a do servidor), sem nova
        // ordenação: invertidas, a primeira delas dá a tabela.
        std::reverse(rows.begin(), rows.end());
        if (!r.tabela.isEmpty()) {
            const fee::TariffRow& first = rows.front();
            const fee::FeeResult reversed =
                fee::calculateFee(rows, feecases::bandsOf(tariffs, first.id), entrada, saida);
            QCOMPARE(reversed.tabela, QString::number(first.id) + u'-' + first.descricao);
        }
    }

    // O mapa de dias da semana concorda com o nome por extenso da rotina comum.
    void weekdayColumnMatchesWeekdayName()
    {
        for (int i = 0; i < 7; ++i) {
            const QDate date(2026, 3, feecases::kSegunda + i);
            const QString name = DiadaSemanaExtenso(date.toString(u"dd/MM/yyyy"_s));
            QCOMPARE(fee::weekdayColumn(date), name.left(3).toUpper());
        }
    }

    // Só as horas de faixa que o cálculo usa são convertidas.
    void invalidBandTime_data()
    {
        QTest::addColumn<Tariffs>("tariffs");
        QTest::addColumn<QDateTime>("saida");
        QTest::addColumn<bool>("raises");

        using feecases::at;
        const int d = feecases::kSegunda;
        Tariff badDe;
        badDe.faixas[1].de = u"1:00"_s;
        Tariff badAte;
        badAte.faixas[1].ate = QString();   // ATE NULL
        Tariff badDeOutside = badDe;
        badDeOutside.semana.fill(0);

        QTest::newRow("DE inválido numa tarifa que vale") << Tariffs{badDe} << at(d, 10, 30) << true;
        QTest::newRow("DE inválido numa tarifa que não vale")
            << Tariffs{badDeOutside} << at(d, 10, 30) << false;
        QTest::newRow("DE inválido com tolerância") << Tariffs{badDe} << at(d, 10, 5) << false;
        QTest::newRow("ATE NULL na soma do dia") << Tariffs{badAte} << at(d + 1, 10, 30) << true;
        QTest::newRow("ATE NULL fora da soma do dia") << Tariffs{badAte} << at(d, 10, 30) << false;
    }

    void invalidBandTime()
    {
        QFETCH(Tariffs, tariffs);
        QFETCH(QDateTime, saida);
        QFETCH(bool, raises);
        const QDateTime entrada = feecases::at(feecases::kSegunda, 10, 0);
        const auto rows = feecases::rowsOf(tariffs);
        const auto bands = feecases::bandsOf(tariffs, 1);
        bool raised = false;
        try {
            fee::calculateFee(rows, bands, entrada, saida);
        } catch (const ConversionError&) {
            raised = true;
        }
        QCOMPARE(raised, raises);
    }

    // As faixas da primeira tarifa só são pedidas quando há dias pela soma das faixas.
    void needsDaySum()
    {
        using feecases::at;
        const int d = feecases::kSegunda;
        const auto somaDia = feecases::rowsOf({feecases::padrao()});
        const auto precoDia = feecases::rowsOf({feecases::withMax(feecases::padrao(), 3000)});
        QVERIFY(fee::needsDaySum(somaDia, at(d, 10, 0), at(d + 1, 10, 0)));
        QVERIFY(!fee::needsDaySum(somaDia, at(d, 10, 0), at(d + 1, 9, 59)));
        QVERIFY(!fee::needsDaySum(somaDia, at(d + 1, 10, 0), at(d, 10, 0)));
        QVERIFY(!fee::needsDaySum(precoDia, at(d, 10, 0), at(d + 3, 10, 0)));
        QVERIFY(!fee::needsDaySum({}, at(d, 10, 0), at(d + 3, 10, 0)));
    }
};

QTEST_APPLESS_MAIN(TestFee)
#include "test_fee.moc"
