#include "platform/print/ReceiptPrinter.h"

namespace print {

QByteArray ReceiptPrinter::encode(const ReceiptPrinterSettings& settings, const QList<PosLine>& lines)
{
    ReceiptOptions options;
    options.linesBetween = settings.linhasEntre;
    options.cutPaper = settings.cortaPapel;
    return encodeReceipt(settings.modelo, lines, options);
}

void ReceiptPrinter::print(const ReceiptPrinterSettings& settings, const QList<PosLine>& lines,
                           const PortOptions& options)
{
    const QByteArray job = encode(settings, lines);
    PrinterPort::send(settings.porta, job, options);
}

} // namespace print
