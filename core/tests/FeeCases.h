#pragma once

// Tabela de casos da tarifa, usada pela suíte pura (test_fee) e pela do banco
// (test_fee_db): as mesmas tarifas, os mesmos momentos, o mesmo resultado.

#include "common/Money.h"
#include "core/fee/FeeCalculator.h"

#include <QDateTime>
#include <QList>
#include <QTest>

#include <algorithm>
#include <array>
#include <tuple>
#include <vector>

namespace feecases {

using namespace Qt::Literals::StringLiterals;

// Uma tarifa com suas faixas. O padrão é a tarifa de exemplo: o dia todo
// (0 a 1440), todos os dias, 15 minutos de tolerância, sem preço de dia,
// julgada na saída; faixas 00:00-01:00 a 5,00 e 01:00-02:00 a 3,00.
struct Tariff {
    int id = 1;
    QString descricao = u"Padrão"_s;
    int basearEm = 0;
    int inicio = 0;
    int fim = 1440;
    int tolerancia = 15;
    Money valorMaximo;
    std::array<int, 7> semana{1, 1, 1, 1, 1, 1, 1};   // SEG, TER, QUA, QUI, SEX, SAB, DOM
    std::vector<fee::TariffBand> faixas{{0, u"00:00"_s, u"01:00"_s, Money::fromCents(500)},
                                        {0, u"01:00"_s, u"02:00"_s, Money::fromCents(300)}};
};
using Tariffs = QList<Tariff>;

// Id da faixa i da tarifa (as ids das faixas valem para desempatar).
inline int bandId(const Tariff& t, int i)
{
    return t.id * 100 + i + 1;
}

// As linhas da junção, uma por faixa, na ordem em que o servidor as entrega:
// ATE crescente (NULL primeiro, brancos finais ignorados), empate pela tarifa
// e pela faixa. Os casos usam só horas "hh:mm", em que a ordem dos textos do
// banco é a dos caracteres.
inline std::vector<fee::TariffRow> rowsOf(const Tariffs& tariffs)
{
    std::vector<fee::TariffRow> rows;
    for (const Tariff& t : tariffs) {
        for (int i = 0; i < int(t.faixas.size()); ++i) {
            fee::TariffRow r;
            r.id = t.id;
            r.descricao = t.descricao;
            r.basearEm = t.basearEm;
            r.inicio = t.inicio;
            r.fim = t.fim;
            r.tolerancia = t.tolerancia;
            r.valorMaximo = t.valorMaximo;
            for (size_t c = 0; c < t.semana.size(); ++c)
                r.*fee::kWeekdayColumns[c].coluna = t.semana[c];
            r.itemId = bandId(t, i);
            r.de = t.faixas[i].de;
            r.ate = t.faixas[i].ate;
            r.valor = t.faixas[i].valor;
            rows.push_back(r);
        }
    }
    const auto chave = [](const fee::TariffRow& r) {
        QString ate = r.ate;
        while (ate.endsWith(u' '))
            ate.chop(1);
        return std::make_tuple(!r.ate.isNull(), ate, r.id, r.itemId);
    };
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const fee::TariffRow& a, const fee::TariffRow& b) { return chave(a) < chave(b); });
    return rows;
}

// As faixas da tarifa `id` (o que a leitura da soma do dia traz).
inline std::vector<fee::TariffBand> bandsOf(const Tariffs& tariffs, int id)
{
    std::vector<fee::TariffBand> bands;
    for (const Tariff& t : tariffs) {
        if (t.id != id)
            continue;
        for (int i = 0; i < int(t.faixas.size()); ++i)
            bands.push_back({bandId(t, i), t.faixas[i].de, t.faixas[i].ate, t.faixas[i].valor});
    }
    return bands;
}

// Relógio de parede; a semana de 16/03/2026 começa numa segunda-feira.
inline QDateTime at(int day, int h, int m, int s = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(h, m, s), Qt::UTC);
}
constexpr int kSegunda = 16;

inline Tariff padrao()
{
    return Tariff{};
}

inline Tariff withMax(Tariff t, qint64 cents)
{
    t.valorMaximo = Money::fromCents(cents);
    return t;
}

// Só o dia `coluna` (0 = SEG ... 6 = DOM) ligado, com o valor dado.
inline Tariff onlyDay(int coluna, int valor = 1)
{
    Tariff t;
    t.semana.fill(0);
    t.semana[coluna] = valor;
    return t;
}

// Tarifa de 08:00 a 18:00 (480 a 1080 minutos).
inline Tariff diurna(int basearEm)
{
    Tariff t;
    t.id = 2;
    t.descricao = u"Diurna"_s;
    t.basearEm = basearEm;
    t.inicio = 480;
    t.fim = 1080;
    return t;
}

inline fee::TariffBand faixa(const QString& de, const QString& ate, Money valor)
{
    return {0, de, ate, valor};
}

// A tarifa padrão com outras faixas.
inline Tariff withBands(std::vector<fee::TariffBand> faixas)
{
    Tariff t;
    t.faixas = std::move(faixas);
    return t;
}

// A tarifa padrão com outra id, outra descrição e uma faixa só.
inline Tariff band(int id, const QString& descricao, const QString& de, const QString& ate,
                   qint64 cents)
{
    Tariff t = withBands({faixa(de, ate, Money::fromCents(cents))});
    t.id = id;
    t.descricao = descricao;
    return t;
}

// Colunas: tarifas, entrada, saída, tarifa esperada em centavos, tabela esperada.
inline void addColumns()
{
    QTest::addColumn<Tariffs>("tariffs");
    QTest::addColumn<QDateTime>("entrada");
    QTest::addColumn<QDateTime>("saida");
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("tabela");
}

inline void addCases()
{
    const int d = kSegunda;
    const QString p = u"1-Padrão"_s;
    const Tariffs one{padrao()};

    // Tolerância e faixas (a permanência menos de um dia).
    QTest::newRow("igual: sem minutos, tolerância") << one << at(d, 10, 0) << at(d, 10, 0) << 0LL << p;
    QTest::newRow("10 min: tolerância") << one << at(d, 10, 0) << at(d, 10, 10) << 0LL << p;
    QTest::newRow("15 min: limite da tolerância") << one << at(d, 10, 0) << at(d, 10, 15) << 0LL << p;
    QTest::newRow("15 min 59 s: segundos desprezados")
        << one << at(d, 10, 0) << at(d, 10, 15, 59) << 0LL << p;
    QTest::newRow("16 min: primeira faixa") << one << at(d, 10, 0) << at(d, 10, 16) << 500LL << p;
    QTest::newRow("59 min: segunda faixa ainda não começou")
        << one << at(d, 10, 0) << at(d, 10, 59, 59) << 500LL << p;
    QTest::newRow("1 h exata: a faixa de 01:00 começa") << one << at(d, 10, 0) << at(d, 11, 0) << 800LL << p;
    QTest::newRow("1 h 10: tolerância só abaixo de uma hora")
        << one << at(d, 10, 0) << at(d, 11, 10) << 800LL << p;
    QTest::newRow("1 h 30") << one << at(d, 10, 0) << at(d, 11, 30) << 800LL << p;
    QTest::newRow("5 h: ATE não limita a cobrança") << one << at(d, 10, 0) << at(d, 15, 0) << 800LL << p;

    // Janela estrita (o minuto 0 nunca vale) e limites INICIO/FIM.
    QTest::newRow("saída à 00:00: nenhuma tarifa vale")
        << one << at(d, 23, 30) << at(d + 1, 0, 0) << 0LL << p;
    QTest::newRow("saída às 23:59 vale em 0-1440") << one << at(d, 23, 0) << at(d, 23, 59) << 500LL << p;
    for (const auto& [name, h, m, cents] :
         {std::tuple{"saída exata no INICIO 08:00", 8, 0, 0LL},
          std::tuple{"saída 08:01", 8, 1, 500LL},
          std::tuple{"saída 17:59", 17, 59, 500LL},
          std::tuple{"saída exata no FIM 18:00", 18, 0, 0LL}}) {
        QTest::newRow(name) << Tariffs{diurna(0)} << at(d, h, m).addSecs(-30 * 60) << at(d, h, m)
                            << cents << u"2-Diurna"_s;
    }

    // Momento que decide a tarifa: saída (BASEAR_EM 0) ou entrada (1).
    QTest::newRow("BASEAR_EM 1: entrada na janela, saída fora")
        << Tariffs{diurna(1)} << at(d, 17, 0) << at(d, 19, 0) << 800LL << u"2-Diurna"_s;
    QTest::newRow("BASEAR_EM 0: entrada na janela, saída fora")
        << Tariffs{diurna(0)} << at(d, 17, 0) << at(d, 19, 0) << 0LL << u"2-Diurna"_s;
    QTest::newRow("BASEAR_EM 0: entrada fora, saída na janela")
        << Tariffs{diurna(0)} << at(d, 7, 0) << at(d, 9, 0) << 800LL << u"2-Diurna"_s;
    QTest::newRow("BASEAR_EM 1: entrada fora, saída na janela")
        << Tariffs{diurna(1)} << at(d, 7, 0) << at(d, 9, 0) << 0LL << u"2-Diurna"_s;
    QTest::newRow("BASEAR_EM 1: dia da semana da entrada")
        << Tariffs{[] { Tariff t = onlyDay(6); t.basearEm = 1; return t; }()}
        << at(d - 1, 23, 30) << at(d, 0, 20) << 500LL << p;

    // Cada coluna de dia da semana: só o dia da saída ligado.
    static const char* const dias[] = {"SEG", "TER", "QUA", "QUI", "SEX", "SAB", "DOM"};
    for (int c = 0; c < 7; ++c) {
        QTest::addRow("só %s, saída no dia", dias[c])
            << Tariffs{onlyDay(c)} << at(d + c, 10, 0) << at(d + c, 10, 30) << 500LL << p;
        QTest::addRow("só %s, saída no dia seguinte", dias[c])
            << Tariffs{onlyDay(c)} << at(d + c + 1, 10, 0) << at(d + c + 1, 10, 30) << 0LL << p;
    }
    QTest::newRow("coluna do dia com 2 não vale")
        << Tariffs{onlyDay(0, 2)} << at(d, 10, 0) << at(d, 10, 30) << 0LL << p;

    // Dias inteiros.
    QTest::newRow("2 d 1 h 30, soma do dia") << one << at(d, 10, 0) << at(d + 2, 11, 30) << 2400LL << p;
    QTest::newRow("24 h exatas, soma do dia + faixa 00:00")
        << one << at(d, 10, 0) << at(d + 1, 10, 0) << 1300LL << p;
    QTest::newRow("24 h 10 min: sem tolerância depois de um dia")
        << one << at(d, 10, 0) << at(d + 1, 10, 10) << 1300LL << p;
    QTest::newRow("2 d 1 h 30, VALOR_MAXIMO 30")
        << Tariffs{withMax(padrao(), 3000)} << at(d, 10, 0) << at(d + 2, 11, 30) << 6800LL << p;
    QTest::newRow("24 h exatas, VALOR_MAXIMO 30")
        << Tariffs{withMax(padrao(), 3000)} << at(d, 10, 0) << at(d + 1, 10, 0) << 3500LL << p;
    QTest::newRow("1 d 30 min, faixa após 24 h fora da soma do dia")
        << Tariffs{withBands({faixa(u"00:00"_s, u"01:00"_s, Money::fromCents(500)),
                              faixa(u"01:00"_s, u"24:00"_s, Money::fromCents(300)),
                              faixa(u"24:00"_s, u"48:00"_s, Money::fromCents(2000))})}
        << at(d, 10, 0) << at(d + 1, 10, 30) << 1300LL << p;
    QTest::newRow("1 d, nenhuma tarifa vale na saída: soma do dia assim mesmo")
        << Tariffs{diurna(0)} << at(d, 20, 0) << at(d + 1, 20, 30) << 800LL << u"2-Diurna"_s;
    QTest::newRow("30 d 0 h") << one << at(1, 10, 0) << at(31, 10, 0) << 24500LL << p;

    // Momentos trocados ou ausência de tarifa.
    QTest::newRow("entrada depois da saída") << one << at(d, 11, 0) << at(d, 10, 0) << 0LL << QString();
    QTest::newRow("sem tarifa para o tipo") << Tariffs{} << at(d, 10, 0) << at(d, 12, 0) << 0LL << QString();

    // Relógio de parede na virada do horário de verão (04/11/2018, 00:00 -> 01:00):
    // 75 minutos de permanência, não os 15 do instante real.
    QTest::newRow("horário de verão, relógio de parede")
        << one << QDateTime(QDate(2018, 11, 3), QTime(23, 50), Qt::UTC)
        << QDateTime(QDate(2018, 11, 4), QTime(1, 5), Qt::UTC) << 800LL << p;
    QTest::newRow("horário de verão, momentos com fuso")
        << one << QDateTime(QDate(2018, 11, 3), QTime(23, 50), Qt::OffsetFromUTC, -3 * 3600)
        << QDateTime(QDate(2018, 11, 4), QTime(1, 5), Qt::OffsetFromUTC, -2 * 3600) << 800LL << p;

    // Várias tarifas para o tipo.
    QTest::newRow("duas tarifas: faixas somam, tabela pelo menor ATE")
        << Tariffs{band(1, u"Noturna"_s, u"00:00"_s, u"01:00"_s, 500),
                   band(2, u"Rápida"_s, u"00:00"_s, u"00:30"_s, 200)}
        << at(d, 10, 0) << at(d, 10, 40) << 700LL << u"2-Rápida"_s;
    QTest::newRow("tolerância de qualquer tarifa que vale libera")
        << Tariffs{band(1, u"A"_s, u"00:00"_s, u"00:30"_s, 200),
                   [] { Tariff t = band(2, u"B"_s, u"00:00"_s, u"01:00"_s, 500);
                        t.tolerancia = 30; return t; }()}
        << at(d, 10, 0) << at(d, 10, 20) << 0LL << u"1-A"_s;
    QTest::newRow("ATE igual: desempate pela tarifa; preço de dia da última")
        << Tariffs{withMax(band(7, u"Sete"_s, u"00:00"_s, u"01:00"_s, 500), 3000),
                   withMax(band(3, u"Três"_s, u"00:00"_s, u"01:00"_s, 500), 2000)}
        << at(d, 10, 0) << at(d + 1, 10, 30) << 4000LL << u"3-Três"_s;
    QTest::newRow("tarifa sem preço de dia não cobra faixa com dias")
        << Tariffs{withMax(band(3, u"Dia"_s, u"00:00"_s, u"01:00"_s, 500), 2000),
                   band(7, u"Hora"_s, u"00:00"_s, u"02:00"_s, 300)}
        << at(d, 10, 0) << at(d + 1, 10, 30) << 2500LL << u"3-Dia"_s;

    // Soma exata: três faixas de 1,0050 dão 3,0150 -> 3,02 (em double, 3,01499...).
    QTest::newRow("soma exata das faixas")
        << Tariffs{withBands({faixa(u"00:00"_s, u"01:00"_s, Money::fromRaw(10050)),
                              faixa(u"00:10"_s, u"01:00"_s, Money::fromRaw(10050)),
                              faixa(u"00:20"_s, u"01:00"_s, Money::fromRaw(10050))})}
        << at(d, 10, 0) << at(d, 10, 40) << 302LL << p;
}

}  // namespace feecases

Q_DECLARE_METATYPE(feecases::Tariffs)
