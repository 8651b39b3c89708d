#include "tests/support/CapturingPrintSink.h"

#include "platform/print/LabelPrinter.h"
#include "platform/print/PrintError.h"

using namespace print;

namespace {

// Codifica como a impressão de verdade e registra; falha sem registrar nada.
template <class Encode>
PrintResult capture(CapturingPrintSink& sink, CapturingPrintSink::Document doc, Encode encode)
{
    if (sink.duringPrint)
        sink.duringPrint();
    if (!sink.failures.isEmpty())
        return PrintResult::failure(sink.failures.takeFirst());
    try {
        doc.bytes = encode();
    } catch (const PrintError& e) {
        return PrintResult::failure(e.message());
    }
    sink.documents.append(std::move(doc));
    return PrintResult::success();
}

} // namespace

PrintResult CapturingPrintSink::printReceipt(const ReceiptPrinterSettings& settings,
                                             const QList<PosLine>& lines)
{
    Document doc;
    doc.kind = Document::Kind::Receipt;
    doc.port = settings.porta;
    doc.lines = lines;
    doc.markup = toMarkupLines(lines);
    doc.receipt = settings;
    return capture(*this, std::move(doc), [&] { return ReceiptPrinter::encode(settings, lines); });
}

PrintResult CapturingPrintSink::printLabel(const LabelJob& job)
{
    Document doc;
    doc.kind = Document::Kind::Label;
    doc.port = job.settings.porta;
    doc.label = job;
    return capture(*this, std::move(doc), [&] { return encodeLabel(job); });
}

void CapturingPrintSink::clear()
{
    documents.clear();
    failures.clear();
    duringPrint = nullptr;
}
