#include "core/fee/FeeCalculator.h"

#include "common/Clock.h"
#include "common/untBiblioteca.h"

#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace fee {

namespace {

constexpr qint64 kMsPerDay = 86400000;
constexpr qint64 kMsPerHour = 3600000;
constexpr qint64 kMsPerMinute = 60000;

// Os dois momentos no relógio de parede; falso quando um deles falta.
bool wallClock(const QDateTime& pDataEntrada, const QDateTime& pDataSaida, QDateTime& entrada,
               QDateTime& saida)
{
    entrada = toNaive(pDataEntrada);
    saida = toNaive(pDataSaida);
    return entrada.isValid() && saida.isValid();
}

}  // namespace

int TariffRow::diaSemana(QStringView coluna) const
{
    for (const WeekdayColumn& w : kWeekdayColumns) {
        if (w.nome == coluna)
            return this->*w.coluna;
    }
    return 0;
}

StayParts stayParts(const QDateTime& pDataEntrada, const QDateTime& pDataSaida)
{
    QDateTime entrada, saida;
    if (!wallClock(pDataEntrada, pDataSaida, entrada, saida))
        return {};
    const qint64 ms = std::llabs(entrada.msecsTo(saida));
    const qint64 resto = ms % kMsPerDay;
    StayParts parts;
    parts.dias = quint16(ms / kMsPerDay);
    parts.horas = int(resto / kMsPerHour);
    parts.minutos = int(resto % kMsPerHour / kMsPerMinute);
    return parts;
}

QString weekdayColumn(const QDate& date)
{
    const int dia = date.dayOfWeek();
    return dia >= 1 && dia <= 7 ? kWeekdayColumns[size_t(dia - 1)].nome.toString() : QString();
}

const TariffRow& firstRow(const std::vector<TariffRow>& rows)
{
    return rows.front();
}

bool needsDaySum(const std::vector<TariffRow>& rows, const QDateTime& pDataEntrada,
                 const QDateTime& pDataSaida)
{
    QDateTime entrada, saida;
    if (rows.empty() || !wallClock(pDataEntrada, pDataSaida, entrada, saida) || entrada > saida)
        return false;
    return firstRow(rows).valorMaximo.isZero() && stayParts(entrada, saida).dias > 0;
}

FeeResult calculateFee(const std::vector<TariffRow>& rows, const std::vector<TariffBand>& firstTariffBands,
                       const QDateTime& pDataEntrada, const QDateTime& pDataSaida)
{
    FeeResult result;
    QDateTime entrada, saida;
    if (!wallClock(pDataEntrada, pDataSaida, entrada, saida) || entrada > saida || rows.empty())
        return result;

    const StayParts stay = stayParts(entrada, saida);
    quint16 dias = stay.dias;
    const int horas = stay.horas;
    const int minutos = stay.minutos;
    Money pValorFaixa;
    Money pValorDia;
    bool Calculodias = false;

    const TariffRow& first = firstRow(rows);
    result.tabela = QString::number(first.id) + u'-' + first.descricao;

    // Dias inteiros pela soma das faixas da primeira tarifa, sem olhar a janela
    // nem os dias da semana dela. Uma faixa que termina depois de 24 h fica fora.
    if (first.valorMaximo.isZero() && dias > 0) {
        Calculodias = true;
        Money somaDia;
        for (const TariffBand& band : firstTariffBands) {
            if (HoraParaMin(band.de) >= 0 && HoraParaMin(band.ate) <= 1440)
                somaDia += band.valor;
        }
        pValorFaixa += somaDia * qint64(dias);
        dias = 0;
    }

    const int pTotalHora = horas * 60 + minutos;
    for (const TariffRow& row : rows) {
        const QDateTime& base = row.basearEm == 0 ? saida : entrada;
        const QString pDiaSemana = weekdayColumn(base.date());
        const int pHoraSaida = base.time().hour() * 60 + base.time().minute();
        if (!(row.inicio < pHoraSaida && row.fim > pHoraSaida && row.diaSemana(pDiaSemana) == 1))
            continue;

        // Tolerância: permanência de menos de uma hora dentro dos minutos livres
        // de qualquer tarifa que vale sai de graça, descartando o já somado.
        if (row.tolerancia >= minutos && horas == 0 && dias == 0 && !Calculodias) {
            result.valor = Money();
            return result;
        }

        // Atribuição, não soma: a última linha que vale com preço de dia decide.
        if (row.valorMaximo > Money() && dias > 0)
            pValorDia = row.valorMaximo * qint64(dias);

        // A faixa conta inteira assim que começou dentro do resto da permanência.
        if (!(row.valorMaximo <= Money() && dias > 0) && HoraParaMin(row.de) <= pTotalHora)
            pValorFaixa += row.valor;
    }

    result.valor = (pValorFaixa + pValorDia).roundedToCents();
    return result;
}

}  // namespace fee
