#pragma once

#include "core/print/ReceiptDocuments.h"

#include <QList>

#include <optional>

namespace db { class Db; }

// As leituras que preenchem as linhas dos documentos, uma por documento, pelo
// gateway. A empresa é sempre a primeira linha de EMPRESA, ligada pela
// esquerda: sem empresa cadastrada os documentos saem com o bloco vazio.
namespace docs {

// Nada quando o ticket não existe (o ticket de entrada então não sai).
std::optional<EntryTicketRow> readEntryTicket(db::Db& db, int ticketId);
// Sem a linha do ticket: tudo vazio (o recibo sai com os campos vazios).
PaymentReceiptRow readPaymentReceipt(db::Db& db, int ticketId);
// A conta com o seu pagamento e a pessoa; o primeiro pagamento. Sem eles: vazio.
AccountReceiptRow readAccountReceipt(db::Db& db, int contaReceberId);

// Se EXIBE_CAIXA_RESUMIDO devolve alguma linha para a sessão.
bool cashSummaryHasRows(db::Db& db, int idInicia);
// Os totais das linhas de CAIXA da sessão e as suas outras saídas, por DATA.
CashSummary readCashSummary(db::Db& db, int idInicia);
// As linhas de EXIBE_CAIXA da sessão, na ordem do procedimento.
QList<CashMovement> readCashMovements(db::Db& db, int idInicia);

} // namespace docs
