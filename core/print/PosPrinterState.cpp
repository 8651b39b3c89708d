#include "core/print/PosPrinterState.h"

#include "core/untDados.h"

PosPrinterState::PosPrinterState(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("impressoraCupom"));
}

PosPrinterState& PosPrinterState::of(TDados& dados)
{
    if (auto* s = dados.findChild<PosPrinterState*>(QString(), Qt::FindDirectChildrenOnly))
        return *s;
    return *new PosPrinterState(&dados);
}
