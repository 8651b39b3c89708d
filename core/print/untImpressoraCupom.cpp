#include "core/untDados.h"

#include "core/print/EtiquetaIni.h"
#include "core/print/PosPrinterState.h"

// Configura a impressora de cupom da estação pelo Etiqueta.ini, lido de novo
// a cada cupom, e diz se há uma configurada (imp_cupom preenchido).
bool TDados::ImpressoraCupom()
{
    PosPrinterState& printer = PosPrinterState::of(*this);
    const EtiquetaIni::Receipt keys = EtiquetaIni::of(*this).receipt();
    printer.settings = EtiquetaIni::toReceiptSettings(keys, printer.settings.linhasEntre);
    return !keys.imp_cupom.isEmpty();
}
