#include "core/print/DocumentQueries.h"

#include "platform/db/Db.h"

using namespace Qt::Literals::StringLiterals;

namespace docs {
namespace {

// Colunas da empresa com nomes próprios (PESSOA também tem ENDERECO, CIDADE...).
const QString kCompanyColumns =
    u"E.FANTASIA AS EMP_FANTASIA, E.CNPJ AS EMP_CNPJ, E.ENDERECO AS EMP_ENDERECO, "
    u"E.NUMERO AS EMP_NUMERO, E.COMPLEMENTO AS EMP_COMPLEMENTO, E.BAIRRO AS EMP_BAIRRO, "
    u"E.CIDADE AS EMP_CIDADE, E.UF AS EMP_UF, E.TELEFONE AS EMP_TELEFONE"_s;

// A primeira empresa, pela esquerda: o documento sai mesmo sem ela.
const QString kCompanyJoin =
    u" LEFT JOIN (SELECT FIRST 1 * FROM EMPRESA ORDER BY ID_EMPRESA) E ON 1 = 1"_s;

CompanyRow companyFrom(const db::Row& r)
{
    CompanyRow e;
    e.fantasia = r.text(u"EMP_FANTASIA");
    e.cnpj = r.text(u"EMP_CNPJ");
    e.endereco = r.text(u"EMP_ENDERECO");
    e.numero = r.text(u"EMP_NUMERO");
    e.complemento = r.text(u"EMP_COMPLEMENTO");
    e.bairro = r.text(u"EMP_BAIRRO");
    e.cidade = r.text(u"EMP_CIDADE");
    e.uf = r.text(u"EMP_UF");
    e.telefone = r.text(u"EMP_TELEFONE");
    return e;
}

QDateTime timestamp(const db::Row& r, QStringView column)
{
    const QVariant v = r.value(column);
    return v.isNull() ? QDateTime() : v.toDateTime();
}

Money money2(const db::Row& r, QStringView column)
{
    return Money::fromDb(r.value(column), 2);
}

} // namespace

std::optional<EntryTicketRow> readEntryTicket(db::Db& db, int ticketId)
{
    const auto r = db.selectOne(
        u"SELECT T.ID, T.IDENTIFICADOR, T.ENTRADA_DATA_HORA, V.PLACA, "_s + kCompanyColumns
            + u" FROM TICKETS T LEFT JOIN VEICULO V ON V.ID = T.VEICULO_ID"_s + kCompanyJoin
            + u" WHERE T.ID = :ID"_s,
        {{u"ID"_s, ticketId}});
    if (!r)
        return std::nullopt;
    EntryTicketRow row;
    row.id = r->toInt(u"ID");
    row.identificador = r->text(u"IDENTIFICADOR");
    row.entrada = timestamp(*r, u"ENTRADA_DATA_HORA");
    row.placa = r->text(u"PLACA");
    row.empresa = companyFrom(*r);
    return row;
}

PaymentReceiptRow readPaymentReceipt(db::Db& db, int ticketId)
{
    const auto r = db.selectOne(
        u"SELECT T.ID, T.IDENTIFICADOR, T.ENTRADA_DATA_HORA, T.PAGTO_DATA_HORA, T.DESCONTO, "
        u"T.PAGTO_VALOR, T.CPF_CNPJ_CLIENTE, T.HORA_SAIR, TP.DESCRICAO AS TABELA, "_s
            + kCompanyColumns
            + u" FROM TICKETS T LEFT JOIN TABELA_PRECO TP ON TP.ID = T.PAGTO_TARIFA_USADA"_s
            + kCompanyJoin + u" WHERE T.ID = :ID"_s,
        {{u"ID"_s, ticketId}});
    PaymentReceiptRow row;
    if (!r)
        return row;
    row.id = r->toInt(u"ID");
    row.identificador = r->text(u"IDENTIFICADOR");
    row.entrada = timestamp(*r, u"ENTRADA_DATA_HORA");
    row.pagamento = timestamp(*r, u"PAGTO_DATA_HORA");
    row.desconto = money2(*r, u"DESCONTO");
    row.pagtoValor = money2(*r, u"PAGTO_VALOR");
    row.cpfCnpjCliente = r->text(u"CPF_CNPJ_CLIENTE");
    row.horaSair = r->text(u"HORA_SAIR");
    row.tabela = r->text(u"TABELA");
    row.empresa = companyFrom(*r);
    return row;
}

AccountReceiptRow readAccountReceipt(db::Db& db, int contaReceberId)
{
    const auto r = db.selectOne(
        u"SELECT PE.NOME, CR.VENCIMENTO, P.PAGTO_VALOR, "_s + kCompanyColumns
            + u" FROM CONTA_RECEBER CR"
              u" JOIN CONTA_RECEBER_PAGTO P ON P.CONTA_RECEBER_ID = CR.ID"
              u" JOIN PESSOA PE ON PE.ID_PESSOA = CR.PESSOA_ID"_s
            + kCompanyJoin + u" WHERE CR.ID = :ID ORDER BY P.ID"_s,
        {{u"ID"_s, contaReceberId}});
    AccountReceiptRow row;
    if (!r)
        return row;
    row.nome = r->text(u"NOME");
    row.vencimento = r->value(u"VENCIMENTO").toDate();
    row.pagtoValor = money2(*r, u"PAGTO_VALOR");
    row.empresa = companyFrom(*r);
    return row;
}

bool cashSummaryHasRows(db::Db& db, int idInicia)
{
    return db.selectOne(u"SELECT ORIGEM FROM EXIBE_CAIXA_RESUMIDO(:CAIXA) ORDER BY ORIGEM"_s,
                        {{u"CAIXA"_s, idInicia}})
        .has_value();
}

CashSummary readCashSummary(db::Db& db, int idInicia)
{
    const db::Binds id{{u"ID"_s, idInicia}};
    const auto t = db.selectOne(
        u"SELECT (SELECT FIRST 1 COALESCE(A.CREDITO, 0) FROM CAIXA A"
        u"         WHERE A.ID_INICIA = :ID AND A.ORIGEM = 0 ORDER BY A.ID_CAIXA) AS ABERTURA,"
        u" COUNT(CASE WHEN C.TICKET_ID > 0 THEN 1 END) AS TICKETS,"
        u" SUM(CASE WHEN C.ORIGEM = 7 THEN C.CREDITO END) AS PRODUTOS,"
        u" SUM(CASE WHEN C.ORIGEM = 4 THEN C.CREDITO END) AS ROTATIVO,"
        u" SUM(CASE WHEN C.ORIGEM = 5 THEN C.CREDITO END) AS MENSALISTA,"
        u" SUM(CASE WHEN C.ORIGEM = 6 THEN C.DEBITO END) AS DESPESAS"
        u" FROM CAIXA C WHERE C.ID_INICIA = :ID"_s,
        id);
    CashSummary s;
    if (t) {
        s.abertura = money2(*t, u"ABERTURA");
        s.tickets = t->toInt(u"TICKETS");
        s.produtos = money2(*t, u"PRODUTOS");
        s.rotativo = money2(*t, u"ROTATIVO");
        s.mensalista = money2(*t, u"MENSALISTA");
        s.despesas = money2(*t, u"DESPESAS");
    }
    for (const db::Row& r : db.select(u"SELECT DESCRICAO, DEBITO, DATA FROM CAIXA"
                                      u" WHERE ID_INICIA = :ID AND ORIGEM = 6 ORDER BY DATA, ID_CAIXA"_s,
                                      id))
        s.despesasLinhas.append({timestamp(r, u"DATA"), r.text(u"DESCRICAO"), money2(r, u"DEBITO")});
    return s;
}

QList<CashMovement> readCashMovements(db::Db& db, int idInicia)
{
    QList<CashMovement> rows;
    for (const db::Row& r : db.select(u"SELECT DATA, DESCRICAO, CREDITO, DEBITO, TICKET_ID, TIPO_ORIGEM"
                                      u" FROM EXIBE_CAIXA(:CAIXA)"_s,
                                      {{u"CAIXA"_s, idInicia}})) {
        CashMovement m;
        m.data = timestamp(r, u"DATA");
        m.descricao = r.text(u"DESCRICAO");
        m.credito = money2(r, u"CREDITO");
        m.debito = money2(r, u"DEBITO");
        if (!r.isNull(u"TICKET_ID"))
            m.ticketId = r.toInt(u"TICKET_ID");
        m.tipoOrigem = r.text(u"TIPO_ORIGEM");
        rows.append(m);
    }
    return rows;
}

} // namespace docs
