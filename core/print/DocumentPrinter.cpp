#include "core/print/DocumentPrinter.h"

#include "common/Clock.h"
#include "core/AppContext.h"
#include "core/print/DocumentQueries.h"
#include "core/print/EtiquetaIni.h"
#include "core/print/PosPrinterState.h"
#include "core/untDados.h"
#include "platform/print/LabelPrinter.h"
#include "platform/print/PrintError.h"
#include "platform/widgets/Dialogs.h"

#include <QScopeGuard>

using namespace Qt::Literals::StringLiterals;

namespace {

QString errorText(const std::exception& e)
{
    if (const auto* d = dynamic_cast<const db::Error*>(&e))
        return d->text();
    if (const auto* p = dynamic_cast<const print::PrintError*>(&e))
        return p->message();
    return QString::fromUtf8(e.what());
}

} // namespace

DocumentPrinter::DocumentPrinter(AppContext& ctx, print::PrintSink& sink) : m_ctx(ctx), m_sink(sink) {}

QString DocumentPrinter::naoConfiguradaText()
{
    return u"Impressora não configurada."_s;
}

docs::PrintStamp DocumentPrinter::stamp() const
{
    TDados& dados = m_ctx.dados();
    return {dados.BuscaUsuario(QString::number(dados.pIDUsuarioCaixa)), dados.pDataCaixaAberto,
            m_ctx.clock().now()};
}

PrintOutcome DocumentPrinter::failed(const QString& message, Errors errors)
{
    if (errors == Errors::Show)
        m_ctx.dialogs().error(message);
    return PrintOutcome::Failed;
}

PrintOutcome DocumentPrinter::frame(const Build& build, Errors errors)
{
    TDados& dados = m_ctx.dados();
    PosPrinterState& printer = PosPrinterState::of(dados);
    if (printer.ativa) {
        printer.ativa = false;
        return PrintOutcome::Busy;
    }
    if (!dados.ImpressoraCupom()) {
        m_ctx.dialogs().info(naoConfiguradaText());
        return PrintOutcome::NotConfigured;
    }

    QList<print::PosLine> lines;
    try {
        lines = build();
    } catch (const std::exception& e) {
        return failed(errorText(e), errors);
    }

    printer.ativa = true;
    const auto deactivate = qScopeGuard([&printer] { printer.ativa = false; });
    const print::PrintResult result = m_sink.printReceipt(printer.settings, lines);
    return result ? PrintOutcome::Printed : failed(result.message, errors);
}

PrintOutcome DocumentPrinter::ImprimirTicket(int pID)
{
    std::optional<docs::EntryTicketRow> row;
    try {
        row = docs::readEntryTicket(m_ctx.db(), pID);
    } catch (const std::exception& e) {
        return failed(errorText(e), Errors::Show);
    }
    if (!row)
        return PrintOutcome::NotFound;

    const EtiquetaIni ini = EtiquetaIni::of(m_ctx.dados());
    const EtiquetaIni::Label keys = ini.label();
    if (!keys.porta.trimmed().isEmpty()) {
        const print::PrintResult result =
            ImprimeEtiqueta(m_sink, EtiquetaIni::toLabelSettings(keys), ini.layout(),
                            docs::entryTicketLabel(*row, keys.mensagem1, keys.mensagem2));
        return result ? PrintOutcome::Printed : failed(result.message, Errors::Show);
    }
    return frame([&] { return docs::entryTicket(*row, keys.mensagem1, keys.mensagem2); }, Errors::Show);
}

PrintOutcome DocumentPrinter::ImprimirPagamentoCupom(int pID)
{
    return frame([&] { return docs::paymentReceipt(docs::readPaymentReceipt(m_ctx.db(), pID), stamp()); },
                 Errors::Swallow);
}

PrintOutcome DocumentPrinter::ImprimirReciboConta(int pID, const QString& pDescricao)
{
    return frame(
        [&] { return docs::accountReceipt(docs::readAccountReceipt(m_ctx.db(), pID), pDescricao, stamp()); },
        Errors::Show);
}

PrintOutcome DocumentPrinter::ImprimeVendaProduto(const docs::SaleVoucher& venda)
{
    return frame([&] { return docs::saleVoucher(venda, stamp()); }, Errors::Swallow);
}

PrintOutcome DocumentPrinter::ImprimeOutraSaida(const docs::ExpenseVoucher& saida)
{
    return frame([&] { return docs::expenseVoucher(saida, stamp()); }, Errors::Swallow);
}

PrintOutcome DocumentPrinter::ImprimirCaixaResumido(int idInicia)
{
    try {
        if (!docs::cashSummaryHasRows(m_ctx.db(), idInicia))
            return PrintOutcome::NotFound;
    } catch (const std::exception& e) {
        return failed(errorText(e), Errors::Show);
    }
    return frame([&] { return docs::cashSummary(docs::readCashSummary(m_ctx.db(), idInicia), stamp()); },
                 Errors::Swallow);
}

PrintOutcome DocumentPrinter::ImprimirCaixaDetalhado(const QList<docs::CashMovement>& linhas)
{
    return frame([&] { return docs::cashDetail(linhas, stamp()); }, Errors::Swallow);
}

print::PrintResult ImprimeEtiqueta(print::PrintSink& sink, const print::LabelSettings& settings,
                                   const print::LabelLayout& layout, const print::TicketLabel& ticket)
{
    if (settings.porta.trimmed().isEmpty())
        return print::PrintResult::success();
    print::LabelJob job;
    try {
        job = print::buildTicketLabel(settings, layout, ticket);
    } catch (const print::PrintError& e) {
        return print::PrintResult::failure(e.message());
    }
    return sink.printLabel(job);
}
