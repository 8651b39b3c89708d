#include "core/untDados.h"

#include "common/Clock.h"
#include "core/fee/FeeCalculator.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Uma linha por faixa de cada tarifa ativa ligada ao tipo de veículo, na ordem
// do servidor: ATE como o banco compara textos; empate pela tarifa e pela faixa.
const QString kTariffRowsSql =
    u"SELECT P.ID, P.BASEAR_EM, P.INICIO, P.FIM, P.TOLERANCIA, P.VALOR_MAXIMO,"
    " I.ID AS ITEM_ID, I.DE, I.ATE, I.VALOR,"
    " P.SEG, P.TER, P.QUA, P.QUI, P.SEX, P.SAB, P.DOM, P.DESCRICAO"
    " FROM TABELA_PRECO_ITENS I"
    " JOIN TABELA_PRECO P ON P.ID = I.TABELA_PRECO_ID"
    " JOIN TABELA_PRECO_VEICULO V ON V.TABELA_PRECO_ID = P.ID"
    " WHERE P.ATIVO = 1 AND V.TIPO_VEICULO_ID = :TIPO"
    " ORDER BY I.ATE, P.ID, I.ID"_s;

const QString kBandsSql =
    u"SELECT ID, DE, ATE, VALOR FROM TABELA_PRECO_ITENS"
    " WHERE TABELA_PRECO_ID = :ID ORDER BY ATE, ID"_s;

fee::TariffRow tariffRow(const db::Row& r)
{
    fee::TariffRow t;
    t.id = r.toInt(u"ID");
    t.descricao = r.text(u"DESCRICAO");
    t.basearEm = r.toInt(u"BASEAR_EM");
    t.inicio = r.toInt(u"INICIO");
    t.fim = r.toInt(u"FIM");
    t.tolerancia = r.toInt(u"TOLERANCIA");
    t.valorMaximo = Money::fromDb(r.value(u"VALOR_MAXIMO"), 2);
    for (const fee::WeekdayColumn& w : fee::kWeekdayColumns)
        t.*w.coluna = r.toInt(w.nome);
    t.itemId = r.toInt(u"ITEM_ID");
    t.de = r.text(u"DE");
    t.ate = r.text(u"ATE");
    t.valor = Money::fromDb(r.value(u"VALOR"), 4);
    return t;
}

}  // namespace

double TDados::CalculaEstacionamento(const QString& pTipoVeiculo, const QDateTime& pDataEntrada,
                                     const QDateTime& pDataSaida, QString& tabela)
{
    tabela.clear();
    if (!pDataEntrada.isValid() || !pDataSaida.isValid()
        || toNaive(pDataEntrada) > toNaive(pDataSaida))
        return 0;

    // Um tipo que não é número não casa com tarifa nenhuma.
    bool numero = false;
    const int tipo = pTipoVeiculo.trimmed().toInt(&numero);
    const db::Rows found = m_db.select(
        kTariffRowsSql, {{u"TIPO"_s, numero ? QVariant(tipo) : db::null<int>()}});
    if (found.empty())
        return 0;

    std::vector<fee::TariffRow> rows;
    rows.reserve(found.size());
    for (const db::Row& r : found)
        rows.push_back(tariffRow(r));

    // As faixas da primeira tarifa, uma leitura só, qualquer que seja o número de dias.
    std::vector<fee::TariffBand> bands;
    if (fee::needsDaySum(rows, pDataEntrada, pDataSaida)) {
        const db::Binds id{{u"ID"_s, fee::firstRow(rows).id}};
        for (const db::Row& r : m_db.select(kBandsSql, id))
            bands.push_back({r.toInt(u"ID"), r.text(u"DE"), r.text(u"ATE"),
                             Money::fromDb(r.value(u"VALOR"), 4)});
    }

    const fee::FeeResult result = fee::calculateFee(rows, bands, pDataEntrada, pDataSaida);
    tabela = result.tabela;
    return result.valor.toDouble();
}
