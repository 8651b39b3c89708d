#pragma once

#include "common/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <array>
#include <vector>

// Cálculo da tarifa de estacionamento sem banco: recebe as linhas das tarifas
// do tipo de veículo e as faixas da primeira tarifa e devolve o valor e o texto
// da tabela. TDados::CalculaEstacionamento lê as linhas e chama daqui.
//
// A permanência é contada no relógio de parede (data e hora como vieram, sem
// fuso e sem horário de verão). Os preços das faixas são somados exatos.
namespace fee {

// Uma faixa de preço de uma tarifa ativa ligada ao tipo de veículo (uma linha da
// junção TABELA_PRECO_ITENS × TABELA_PRECO × TABELA_PRECO_VEICULO). Inteiros e
// preços NULL chegam como 0; um ATE NULL chega vazio.
struct TariffRow {
    int id = 0;              // TABELA_PRECO.ID
    QString descricao;       // TABELA_PRECO.DESCRICAO
    int basearEm = 0;        // 0: julgada na saída; outro valor: na entrada
    int inicio = 0;          // janela do dia, em minutos, estritamente entre INICIO e FIM
    int fim = 0;
    int tolerancia = 0;      // minutos livres para permanência de menos de uma hora
    Money valorMaximo;       // preço de um dia inteiro (0 = dias pela soma das faixas)
    int seg = 0, ter = 0, qua = 0, qui = 0, sex = 0, sab = 0, dom = 0;
    int itemId = 0;          // TABELA_PRECO_ITENS.ID
    QString de;              // "hh:mm" contado do começo da permanência
    QString ate;
    Money valor;             // preço da faixa

    // A coluna de dia da semana pelo nome ("SEG" ... "DOM"); 0 para outro nome.
    int diaSemana(QStringView coluna) const;
};

// As colunas de dia da semana pelo nome, na ordem de QDate::dayOfWeek()
// (1 = segunda ... 7 = domingo).
struct WeekdayColumn {
    QStringView nome;
    int TariffRow::*coluna;
};
inline constexpr std::array<WeekdayColumn, 7> kWeekdayColumns{{
    {u"SEG", &TariffRow::seg}, {u"TER", &TariffRow::ter}, {u"QUA", &TariffRow::qua},
    {u"QUI", &TariffRow::qui}, {u"SEX", &TariffRow::sex}, {u"SAB", &TariffRow::sab},
    {u"DOM", &TariffRow::dom}}};

// Uma faixa da primeira tarifa, para a soma do dia.
struct TariffBand {
    int id = 0;
    QString de;
    QString ate;
    Money valor;
};

// Partes da permanência: dias inteiros e, além deles, horas (0-23) e minutos
// (0-59); segundos e milissegundos são desprezados. `dias` tem 16 bits.
struct StayParts {
    quint16 dias = 0;
    int horas = 0;
    int minutos = 0;
};
StayParts stayParts(const QDateTime& pDataEntrada, const QDateTime& pDataSaida);

// Nome da coluna de dia da semana da data: "DOM", "SEG", ..., "SAB".
QString weekdayColumn(const QDate& date);

// As linhas chegam na ordem do servidor (ORDER BY ATE; empate pela tarifa e
// pela faixa) e não são reordenadas aqui: a comparação de textos do banco
// (brancos finais ignorados, NULL antes de tudo, colação da coluna) é a que
// vale. `rows` não vazio.
const TariffRow& firstRow(const std::vector<TariffRow>& rows);

// Verdadeiro quando o cálculo destas linhas precisa das faixas da primeira
// tarifa (dias inteiros cobrados pela soma das faixas).
bool needsDaySum(const std::vector<TariffRow>& rows, const QDateTime& pDataEntrada,
                 const QDateTime& pDataSaida);

struct FeeResult {
    Money valor;       // arredondado a centavos
    QString tabela;    // "ID-DESCRICAO" da primeira linha; vazio sem linhas
};

// `rows` na ordem do servidor (veja firstRow); `firstTariffBands` = todas as
// faixas da tarifa da primeira linha (basta quando needsDaySum é falso). Uma
// hora de faixa inválida lança ConversionError.
FeeResult calculateFee(const std::vector<TariffRow>& rows, const std::vector<TariffBand>& firstTariffBands,
                       const QDateTime& pDataEntrada, const QDateTime& pDataSaida);

}  // namespace fee
