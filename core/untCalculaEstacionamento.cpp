#include "core/untDados.h"

#include "common/Clock.h"
#include "core/fee/FeeCalculator.h"

#include <QSet>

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

const QString& TDados::SqlTarifas()
{
    return kTariffRowsSql;
}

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

    // As faixas da primeira tarifa saem da mesma leitura: a primeira tarifa é
    // ativa e ligada ao tipo, então a junção traz todas as suas faixas, já na
    // ordem ATE, ID. Uma ligação repetida da tarifa ao tipo repete as faixas, e
    // cada faixa entra uma vez só.
    std::vector<fee::TariffBand> bands;
    if (fee::needsDaySum(rows, pDataEntrada, pDataSaida)) {
        const int primeira = fee::firstRow(rows).id;
        QSet<int> vistas;
        for (const fee::TariffRow& t : rows)
            if (t.id == primeira && !vistas.contains(t.itemId)) {
                vistas.insert(t.itemId);
                bands.push_back({t.itemId, t.de, t.ate, t.valor});
            }
    }

    const fee::FeeResult result = fee::calculateFee(rows, bands, pDataEntrada, pDataSaida);
    tabela = result.tabela;
    return result.valor.toDouble();
}
