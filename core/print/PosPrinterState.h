#pragma once

#include "platform/print/ReceiptPrinter.h"

#include <QObject>

class TDados;

// A impressora de cupom do módulo de dados: o que TDados::ImpressoraCupom
// configurou por último e se há um cupom sendo impresso. Vive como filha do
// TDados (uma por estação) e guarda as linhas entre cupons de um cupom para
// o outro quando avanco_cupom está vazio.
class PosPrinterState : public QObject {
    Q_OBJECT
public:
    explicit PosPrinterState(QObject* parent = nullptr);

    print::ReceiptPrinterSettings settings;   // começa com 2 linhas entre cupons
    bool ativa = false;

    // A da estação, criada no primeiro uso.
    static PosPrinterState& of(TDados& dados);
};
