#pragma once

#include "platform/print/EscPosEncoder.h"
#include "platform/print/PosMarkup.h"
#include "platform/print/PrinterPort.h"

#include <QList>
#include <QString>

namespace print {

// Impressora de cupom de Etiqueta.ini, seção [IMPRESSORA]:
//   porta         <- imp_cupom (vazio = estação sem impressora de cupom)
//   modelo        <- imp_modelo_cupom (índice 0 a 12; 0 quando não é inteiro)
//   linhasEntre   <- avanco_cupom (2 quando não é inteiro; sem a chave, fica 2)
struct ReceiptPrinterSettings {
    QString porta;
    int modelo = 0;
    int linhasEntre = 2;
    bool cortaPapel = true;

    bool configured() const { return !porta.trimmed().isEmpty(); }
};

class ReceiptPrinter {
public:
    // Os bytes do cupom no modelo configurado (PrintError para modelo não suportado).
    static QByteArray encode(const ReceiptPrinterSettings& settings, const QList<PosLine>& lines);

    // Codifica tudo antes de abrir a porta e envia de uma vez; a porta fecha
    // em qualquer caso. Porta vazia, modelo não suportado ou falha de envio:
    // PrintError.
    static void print(const ReceiptPrinterSettings& settings, const QList<PosLine>& lines,
                      const PortOptions& options = {});
};

} // namespace print
