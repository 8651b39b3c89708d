#pragma once

#include "common/Money.h"
#include "platform/print/LabelTypes.h"
#include "platform/print/PosMarkup.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// Os documentos da impressora de cupom, linha por linha, como funções puras
// das linhas lidas do banco (ou digitadas no balcão). Cada documento tem 48
// colunas na marcação da camada de impressão; textos, larguras, ordem e
// brancos no fim das linhas fazem parte do formato.
//
// Todo texto que vem de fora (banco, caixas do balcão) entra como texto
// literal: nunca vira marca nem comando da impressora, e os caracteres de
// controle saem antes de alinhar.
namespace docs {

constexpr int kColunas = 48;

// A primeira linha de EMPRESA (vazia quando a tabela não tem nenhuma).
struct CompanyRow {
    QString fantasia;
    QString cnpj;
    QString endereco;
    QString numero;
    QString complemento;
    QString bairro;
    QString cidade;
    QString uf;
    QString telefone;
};

// O que cada impressão do balcão acrescenta às linhas lidas.
struct PrintStamp {
    QString caixa;        // nome de quem abriu o caixa (BuscaUsuario de pIDUsuarioCaixa)
    QString dataCaixa;    // pDataCaixaAberto, como texto
    QDateTime agora;      // relógio da estação
};

// Ticket de entrada (TICKETS, VEICULO pela esquerda, empresa).
struct EntryTicketRow {
    int id = 0;
    QString identificador;
    QDateTime entrada;
    QString placa;        // vazio sem veículo
    CompanyRow empresa;
};

// Recibo de pagamento do ticket. Sem a linha do ticket, tudo vazio/zero.
struct PaymentReceiptRow {
    int id = 0;
    QString identificador;
    QDateTime entrada;
    QDateTime pagamento;
    Money desconto;       // NULL = 0
    Money pagtoValor;     // já com o desconto tirado
    QString cpfCnpjCliente;
    QString horaSair;
    QString tabela;       // DESCRICAO da tarifa usada, vazio sem tarifa
    CompanyRow empresa;
};

// Recibo de conta a receber (mensalidade) quitada.
struct AccountReceiptRow {
    QString nome;
    QDate vencimento;
    Money pagtoValor;
    CompanyRow empresa;
};

// Comprovante de venda de produto (valores como o balcão os calculou).
struct SaleVoucher {
    QString descricao;
    QString observacao;
    Money valorUnitario;
    Quantity quantidade;
    Money valorTotal;
};

// Comprovante de "Outras Saidas" do caixa.
struct ExpenseVoucher {
    QString descricao;
    Money valor;
};

// Resumo do movimento da sessão de caixa (só linhas de CAIXA da sessão).
struct CashExpense {
    QDateTime data;
    QString descricao;
    Money debito;
};

struct CashSummary {
    Money abertura;       // CREDITO da primeira linha de ORIGEM 0
    int tickets = 0;      // linhas com TICKET_ID > 0
    Money produtos;       // CREDITO de ORIGEM 7
    Money rotativo;       // CREDITO de ORIGEM 4
    Money mensalista;     // CREDITO de ORIGEM 5
    Money despesas;       // DEBITO de ORIGEM 6
    QList<CashExpense> despesasLinhas;   // ORIGEM 6, por DATA

    Money recebimentos() const { return rotativo + mensalista; }
    Money total() const { return abertura + produtos + recebimentos() - despesas; }
};

// Uma linha de EXIBE_CAIXA da sessão (a grade do caixa).
struct CashMovement {
    QDateTime data;
    QString descricao;
    Money credito;        // NULL = 0
    Money debito;         // NULL = 0
    std::optional<int> ticketId;
    QString tipoOrigem;
};

// Data e hora no formato padrão das estações ("15/03/2026 10:00:00").
QString standardDateTime(const QDateTime& value);

QList<print::PosLine> entryTicket(const EntryTicketRow& row, const QString& mensagem1,
                                  const QString& mensagem2);
// Os textos da etiqueta do mesmo ticket, prontos para buildTicketLabel.
print::TicketLabel entryTicketLabel(const EntryTicketRow& row, const QString& mensagem1,
                                    const QString& mensagem2);
QList<print::PosLine> paymentReceipt(const PaymentReceiptRow& row, const PrintStamp& stamp);
QList<print::PosLine> accountReceipt(const AccountReceiptRow& row, const QString& descricao,
                                     const PrintStamp& stamp);
QList<print::PosLine> saleVoucher(const SaleVoucher& sale, const PrintStamp& stamp);
QList<print::PosLine> expenseVoucher(const ExpenseVoucher& expense, const PrintStamp& stamp);
QList<print::PosLine> cashSummary(const CashSummary& summary, const PrintStamp& stamp);
QList<print::PosLine> cashDetail(const QList<CashMovement>& rows, const PrintStamp& stamp);

} // namespace docs
