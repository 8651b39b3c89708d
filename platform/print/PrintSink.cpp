#include "platform/print/PrintSink.h"

#include "platform/print/LabelPrinter.h"
#include "platform/print/PrintError.h"

namespace print {

PrintResult PortPrintSink::printReceipt(const ReceiptPrinterSettings& settings,
                                        const QList<PosLine>& lines)
{
    try {
        ReceiptPrinter::print(settings, lines, m_options);
    } catch (const PrintError& e) {
        return PrintResult::failure(e.message());
    }
    return PrintResult::success();
}

PrintResult PortPrintSink::printLabel(const LabelJob& job)
{
    try {
        const QByteArray bytes = encodeLabel(job);
        PrinterPort::send(job.settings.porta, bytes, m_options);
    } catch (const PrintError& e) {
        return PrintResult::failure(e.message());
    }
    return PrintResult::success();
}

} // namespace print
