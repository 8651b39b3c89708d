#pragma once

// Pedaços comuns aos codificadores de etiqueta (uso interno da camada).

#include "platform/print/CodePage.h"
#include "platform/print/LabelTypes.h"

#include <QByteArray>
#include <QString>

namespace print::label {

inline int clampInt(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Comando de página de código de uma linguagem e a página em que o texto vai.
struct PageRow {
    QByteArray command; // vazio = não envia comando
    CodePage page;
};

// Comandos de origem e de retrocesso: um por valor, nada para ogNone e bfNone.
inline QByteArray originCommand(LabelOrigin o, const char* top, const char* bottom)
{
    return o == LabelOrigin::ogTop ? top : o == LabelOrigin::ogBottom ? bottom : "";
}

inline QByteArray backFeedCommand(LabelBackFeed b, const char* on, const char* off)
{
    return b == LabelBackFeed::bfOn ? on : b == LabelBackFeed::bfOff ? off : "";
}

inline int copies(const LabelSettings& s)
{
    return s.copias < 1 ? 1 : s.copias;
}

inline int feed(const LabelSettings& s)
{
    return s.avanco < 0 ? 0 : s.avanco;
}

inline QByteArray num(int v)
{
    return QByteArray::number(v);
}

// n com zeros à esquerda até `digits`.
inline QByteArray padded(int v, int digits)
{
    return QByteArray::number(v).rightJustified(digits, '0');
}

// Texto de dados sem controles, na página dada.
inline QByteArray textBytes(const QString& text, CodePage page)
{
    return encodeText(printableText(text), page);
}

// Dados do CODE128: só o ASCII imprimível.
inline QByteArray barcodeBytes(const QString& data)
{
    QByteArray out;
    for (QChar c : printableText(data)) {
        if (c.unicode() >= 0x20 && c.unicode() <= 0x7E)
            out.append(char(c.unicode()));
    }
    return out;
}

} // namespace print::label
