#pragma once

#include "platform/print/PrintSink.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// PrintSink dos testes: guarda cada documento (linhas de marcação, linhas
// como vieram e os bytes que iriam para a porta) em vez de imprimir. Os bytes
// saem do mesmo codificador da impressão de verdade, então um modelo não
// suportado ou uma etiqueta inválida falham aqui como lá.
class CapturingPrintSink : public print::PrintSink {
public:
    struct Document {
        enum class Kind { Receipt, Label };
        Kind kind = Kind::Receipt;
        QString port;
        QList<print::PosLine> lines;         // cupom
        QStringList markup;                  // cupom: toMarkupLines(lines)
        print::ReceiptPrinterSettings receipt;
        print::LabelJob label;               // etiqueta
        QByteArray bytes;
    };

    QList<Document> documents;
    // Falhas roteirizadas: a próxima chamada devolve esta mensagem e não
    // registra nada (uma porta que não abriu). Consumidas em ordem.
    QStringList failures;
    // Chamado no meio de cada impressão, antes de registrar (reentrância).
    std::function<void()> duringPrint;

    print::PrintResult printReceipt(const print::ReceiptPrinterSettings& settings,
                                    const QList<print::PosLine>& lines) override;
    print::PrintResult printLabel(const print::LabelJob& job) override;

    void clear();
    const Document& last() const { return documents.constLast(); }
};
