#pragma once

#include "platform/print/LabelTypes.h"
#include "platform/print/PosMarkup.h"
#include "platform/print/PrinterPort.h"
#include "platform/print/ReceiptPrinter.h"

#include <QList>
#include <QString>

namespace print {

// Resultado de um trabalho de impressão: sucesso, ou falha com a mensagem em
// português (a mesma do PrintError que a causou).
struct PrintResult {
    bool ok = true;
    QString message;

    static PrintResult success() { return {}; }
    static PrintResult failure(const QString& message) { return {false, message}; }
    explicit operator bool() const { return ok; }
};

// Para onde os documentos vão. Cada chamada é um documento inteiro: quem a
// implementa codifica tudo antes de abrir a porta e envia de uma vez, ou não
// envia nada; nunca lança.
class PrintSink {
public:
    virtual ~PrintSink() = default;

    // Um cupom em marcação, na impressora de cupom descrita por `settings`.
    virtual PrintResult printReceipt(const ReceiptPrinterSettings& settings,
                                     const QList<PosLine>& lines) = 0;
    // Uma etiqueta já montada (buildTicketLabel), na porta de job.settings.
    virtual PrintResult printLabel(const LabelJob& job) = 0;
};

// A impressão de verdade: codificador do modelo e porta da notação
// configurada; a porta fecha em qualquer caso.
class PortPrintSink : public PrintSink {
public:
    explicit PortPrintSink(PortOptions options = {}) : m_options(std::move(options)) {}

    PrintResult printReceipt(const ReceiptPrinterSettings& settings,
                             const QList<PosLine>& lines) override;
    PrintResult printLabel(const LabelJob& job) override;

private:
    PortOptions m_options;
};

} // namespace print
