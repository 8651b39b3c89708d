#include "core/print/ReceiptDocuments.h"

#include "common/untBiblioteca.h"
#include "platform/print/CodePage.h"

using namespace Qt::Literals::StringLiterals;
using print::Barcode;
using print::PosLine;
using print::PosTag;

namespace docs {
namespace {

using Lines = QList<PosLine>;

// Texto de fora já sem controles, para que alinhar e cortar contem o que sai.
QString lit(const QString& text)
{
    return print::printableText(text);
}

PosLine fn(const QString& text = {})
{
    return PosLine::fn(text);
}

PosLine centred(const QString& text)
{
    return fn(AlinhaCentro(lit(text), kColunas));
}

PosLine tag(PosTag kind, int n = 0)
{
    return PosLine::tag(kind, n);
}

void blankLines(Lines& lines, int count)
{
    for (int i = 0; i < count; ++i)
        lines << fn();
}

QString dateTimeText(const QDateTime& value, const QString& format)
{
    return value.isValid() ? value.toString(format) : QString();
}

QString dayMinute(const QDateTime& value)
{
    return dateTimeText(value, u"dd/MM/yyyy HH:mm"_s);
}

// Início do ticket e dos recibos: o bloco da empresa (nome, CNPJ só nos
// recibos, endereço, cidade, telefone) entre duas linhas simples.
Lines companyHeader(const CompanyRow& e, bool withCnpj)
{
    Lines lines{tag(PosTag::Zera), tag(PosTag::LinhaSimples), centred(e.fantasia)};
    if (withCnpj)
        lines << centred(e.cnpj);
    lines << centred(lit(e.endereco).left(40) + u'-' + lit(e.numero).left(7))
          << centred(e.cidade + u'-' + e.uf) << centred(u"Telefone : "_s + e.telefone)
          << tag(PosTag::LinhaSimples);
    return lines;
}

// O fim de todo documento: linhas em branco, uma linha simples nos
// comprovantes e no caixa detalhado, e o corte.
void finish(Lines& lines, int blanks, bool ruled = false)
{
    blankLines(lines, blanks);
    if (ruled)
        lines << tag(PosTag::LinhaSimples);
    lines << tag(PosTag::CorteParcial);
}

// Fim dos recibos: a linha do caixa (os 20 primeiros caracteres do nome e a
// hora da impressão), cinco linhas em branco e o corte.
void cashierFooter(Lines& lines, const PrintStamp& stamp)
{
    lines << tag(PosTag::LinhaSimples) << fn(lit(stamp.caixa).left(20) + u" - "_s + dayMinute(stamp.agora));
    finish(lines, 5);
}

// Cabeçalho comum aos comprovantes de venda e de outras saídas.
void voucherHead(Lines& lines, const QString& title, const QString& lancamento, const PrintStamp& stamp)
{
    lines << tag(PosTag::Zera) << centred(title) << fn()
          << fn(QString(14, u' ') + standardDateTime(stamp.agora)) << tag(PosTag::LinhaSimples)
          << fn(lancamento + stamp.dataCaixa) << fn(u"Usuario   : "_s + stamp.caixa)
          << tag(PosTag::LinhaDupla) << fn(u"Descricao "_s);
}

} // namespace

QString standardDateTime(const QDateTime& value)
{
    return dateTimeText(value, u"dd/MM/yyyy HH:mm:ss"_s);
}

Lines entryTicket(const EntryTicketRow& row, const QString& mensagem1, const QString& mensagem2)
{
    Lines lines = companyHeader(row.empresa, false);
    lines << centred(mensagem1) << centred(mensagem2)
          << tag(PosTag::LinhaSimples)
          << fn(u"Identificador : "_s + row.identificador)
          << fn(u"Ticket        : "_s + QString::number(row.id))
          << tag(PosTag::BarraLargura, 2) << tag(PosTag::BarraAltura, 5) << tag(PosTag::Ce)
          << PosLine{Barcode(PosTag::Code39, Alltrim(lit(row.identificador)))}
          << fn(u"Data Entrada  : "_s + dateTimeText(row.entrada, u"dd/MM/yyyy"_s))
          << fn(u"Hora Entrada  : "_s + dateTimeText(row.entrada, u"HH:mm"_s))
          << tag(PosTag::LinhaSimples) << tag(PosTag::LinhaSimples)
          << fn(u"Placa Veiculo : "_s + row.placa);
    finish(lines, 5);
    return lines;
}

print::TicketLabel entryTicketLabel(const EntryTicketRow& row, const QString& mensagem1,
                                    const QString& mensagem2)
{
    print::TicketLabel t;
    t.nomeEmpresa = row.empresa.fantasia;
    t.endereco = row.empresa.endereco + u", "_s + row.empresa.numero;
    t.cidade = row.empresa.cidade;
    t.telefone = row.empresa.telefone;
    t.mensagem1 = mensagem1;
    t.mensagem2 = mensagem2;
    t.codigoBarra = row.identificador;
    t.identificador = row.identificador;
    t.ticket = QString::number(row.id);
    t.dataEntrada = dateTimeText(row.entrada, u"dd/MM/yyyy"_s);
    t.horaEntrada = dateTimeText(row.entrada, u"HH:mm"_s);
    t.placa = row.placa;
    return t;
}

Lines paymentReceipt(const PaymentReceiptRow& row, const PrintStamp& stamp)
{
    Lines lines = companyHeader(row.empresa, true);
    lines << fn(u"N. Ticket : "_s + AlinhaDireita(lit(row.identificador), 36))
          << fn(u"Entrada   : "_s + AlinhaDireita(dayMinute(row.entrada), 20))
          << fn(u"Pagamento : "_s + AlinhaDireita(dayMinute(row.pagamento), 20))
          << fn(u"Estadia   : "_s + AlinhaDireita(TempoDecorrido(row.entrada, row.pagamento), 36))
          << fn(u"Prazo para sair : "_s + AlinhaDireita(lit(row.horaSair), 30))
          << tag(PosTag::LinhaDupla)
          << fn(u"Tabela    : "_s + row.tabela)
          << fn(u"Tarifa    : "_s + (row.pagtoValor + row.desconto).toBR())
          << fn(u"Desconto  : "_s + row.desconto.toBR())
          << fn(u"CNPJ/CPF  : "_s + row.cpfCnpjCliente)
          << tag(PosTag::LinhaSimples)
          << fn(u"VALOR TOTAL PAGO : "_s + row.pagtoValor.toBR());
    cashierFooter(lines, stamp);
    return lines;
}

Lines accountReceipt(const AccountReceiptRow& row, const QString& descricao, const PrintStamp& stamp)
{
    const QString vencimento =
        row.vencimento.isValid() ? row.vencimento.toString(u"dd/MM/yyyy"_s) + u" 00:00"_s : QString();
    Lines lines = companyHeader(row.empresa, true);
    lines << centred(u"RECIBO DE PAGAMENTO"_s) << tag(PosTag::LinhaSimples)
          << fn(u"Nome      : "_s + AlinhaEsquerda(lit(row.nome), 36))
          << fn(u"Descricao : "_s + AlinhaEsquerda(lit(descricao), 36))
          << fn(u"Vencimento: "_s + vencimento)
          << fn(u"Data Pag. : "_s + dayMinute(stamp.agora))
          << tag(PosTag::LinhaSimples)
          << fn(u"VALOR PAGO : "_s + row.pagtoValor.toBR());
    cashierFooter(lines, stamp);
    return lines;
}

Lines saleVoucher(const SaleVoucher& sale, const PrintStamp& stamp)
{
    Lines lines;
    voucherHead(lines, u"COMPROVANTE DE VENDA"_s, u"Data Lanc.: "_s, stamp);
    lines << fn(sale.descricao) << fn()
          << fn(u"Valor Unit.: "_s + sale.valorUnitario.toBR())
          << fn(u"Quant......: "_s + sale.quantidade.toBR())
          << fn(u"Valor Total: "_s + sale.valorTotal.toBR())
          << fn() << fn(u"Observacao "_s) << fn(sale.observacao) << tag(PosTag::LinhaSimples);
    finish(lines, 6, true);
    return lines;
}

Lines expenseVoucher(const ExpenseVoucher& expense, const PrintStamp& stamp)
{
    Lines lines;
    voucherHead(lines, u"OUTRAS SAIDAS"_s, u"Data Lanç.: "_s, stamp);
    lines << fn(expense.descricao) << fn() << fn(u"Valor : "_s + expense.valor.toBR())
          << tag(PosTag::LinhaSimples);
    blankLines(lines, 3);
    lines << centred(QString(34, u'_')) << centred(u"Assinatura"_s);
    finish(lines, 4, true);
    return lines;
}

Lines cashSummary(const CashSummary& s, const PrintStamp& stamp)
{
    Lines lines;
    lines << tag(PosTag::Zera) << centred(u"RESUMO DO MOVIMENTO"_s) << fn() << tag(PosTag::LinhaSimples)
          << fn(u"Data do Movimento : "_s + stamp.dataCaixa) << fn(u"Usuario : "_s + stamp.caixa) << fn()
          << fn(u"Movimento..: "_s + s.abertura.toBR())
          << fn(u"Servicos...: "_s + QString::number(s.tickets))
          << fn(u"Produtos..: "_s + s.produtos.toBR())
          << fn(u"Rotativo..: "_s + s.rotativo.toBR())
          << fn(u"Mensalista.: "_s + s.mensalista.toBR())
          << tag(PosTag::LinhaSimples)
          << fn(u"Total de Recebimentos.: "_s + s.recebimentos().toBR())
          << fn(u"Total de Pagamentos...: "_s + s.despesas.toBR())
          << fn(u"Total Geral...........: "_s + s.total().toBR())
          << tag(PosTag::LinhaDupla) << centred(u"DESPESAS E VALES"_s);
    if (!s.despesasLinhas.isEmpty()) {
        lines << tag(PosTag::LinhaSimples);
        for (const CashExpense& e : s.despesasLinhas)
            lines << fn(AlinhaEsquerda(dateTimeText(e.data, u"dd/MM/yy HH:mm"_s), 15)
                        + AlinhaEsquerda(lit(e.descricao), 24) + u' '
                        + AlinhaDireita(e.debito.toBR(), 8));
    }
    lines << tag(PosTag::LinhaSimples);
    finish(lines, 6);
    return lines;
}

Lines cashDetail(const QList<CashMovement>& rows, const PrintStamp& stamp)
{
    Lines lines;
    lines << tag(PosTag::Zera) << fn(QString(15, u' ') + u"MOVIMENTO DE CAIXA"_s) << fn()
          << fn(QString(14, u' ') + standardDateTime(stamp.agora)) << tag(PosTag::LinhaSimples)
          << fn(u"Data do Movimento : "_s + stamp.dataCaixa) << fn(u"Usuario : "_s + stamp.caixa)
          << tag(PosTag::LinhaDupla)
          << fn(u"Data"_s + QString(19, u' ') + u"Tipo"_s + QString(16, u' ') + u"Valor"_s)
          << fn(u"Descricao"_s + QString(23, u' ') + u"Ticket"_s + QString(10, u' '))
          << tag(PosTag::LinhaDupla);
    Money saldo;
    for (const CashMovement& m : rows) {
        const Money valor = m.credito > Money() ? m.credito : m.debito;
        const QString ticket = m.ticketId ? QString::number(*m.ticketId) : QString();
        lines << fn(AlinhaEsquerda(standardDateTime(m.data), 20) + u"   "_s
                    + AlinhaEsquerda(lit(m.tipoOrigem), 15) + AlinhaDireita(valor.toBR(), 10))
              << fn(AlinhaEsquerda(lit(m.descricao), 30) + u"  "_s + AlinhaEsquerda(ticket, 10));
        saldo += m.credito - m.debito;
    }
    lines << tag(PosTag::LinhaSimples) << fn(u"Saldo : "_s + saldo.toBR());
    finish(lines, 5, true);
    return lines;
}

} // namespace docs
