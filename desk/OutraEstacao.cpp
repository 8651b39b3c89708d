#include "desk/OutraEstacao.h"

#include "platform/db/Db.h"

using namespace Qt::Literals::StringLiterals;

QString ticketJaPagoText() { return u"Ticket já pago em outra estação! Tecle <ENTER>."_s; }
QString ticketJaSaiuText() { return u"A saída deste ticket já foi registrada! Tecle <ENTER>."_s; }
QString ticketCanceladoText() { return u"Ticket cancelado em outra estação! Tecle <ENTER>."_s; }
QString ticketAlteradoText() { return u"Ticket alterado em outra estação! Tecle <ENTER>."_s; }

QString ticketPerdidoText(db::Db& db, int ticketId, const QString& naoEncontrado)
{
    const std::optional<db::Row> t = db.selectOne(
        u"SELECT ESTADO, SAIDA_CONFIRMADO, CANCELADO FROM TICKETS WHERE ID = :ID"_s, {{u"ID"_s, ticketId}});
    if (!t)
        return naoEncontrado;
    if (t->toInt(u"CANCELADO") != 0)
        return ticketCanceladoText();
    if (t->toInt(u"SAIDA_CONFIRMADO") != 0 || t->toInt(u"ESTADO") == 3)
        return ticketJaSaiuText();
    if (t->toInt(u"ESTADO") == 1)
        return ticketJaPagoText();
    return ticketAlteradoText();
}

QString caixaFechadoOutraEstacaoText() { return u"O caixa foi fechado em outra estação! Tecle <ENTER>."_s; }

QString caixaIndisponivelText(bool carregadaAberta)
{
    return carregadaAberta ? caixaFechadoOutraEstacaoText() : u"Caixa ainda não foi aberto! Tecle <ENTER>."_s;
}
