#include "platform/print/PosMarkup.h"

#include "platform/print/CodePage.h"

namespace print {

PosToken Tag(PosTag kind, int n)
{
    PosToken t;
    t.type = PosToken::Type::Tag;
    t.tag = kind;
    t.n = n;
    return t;
}

PosToken Text(const QString& text)
{
    PosToken t;
    t.type = PosToken::Type::Text;
    t.text = printableText(text);
    return t;
}

PosToken Barcode(PosTag kind, const QString& data)
{
    PosToken t = Tag(kind);
    t.text = printableText(data);
    return t;
}

PosLine PosLine::fn(const QString& text)
{
    return {Tag(PosTag::Fn), Text(text)};
}

PosLine PosLine::tag(PosTag kind, int n)
{
    return {Tag(kind, n)};
}

namespace {

QString wrapped(const char* name, const QString& inner)
{
    const QString n = QLatin1String(name);
    return u'<' + n + u'>' + inner + u"</" + n + u'>';
}

QString tagMarkup(const PosToken& t)
{
    switch (t.tag) {
    case PosTag::Zera: return QStringLiteral("</zera>");
    case PosTag::Fn: return QStringLiteral("</fn>");
    case PosTag::Ce: return QStringLiteral("</ce>");
    case PosTag::LinhaSimples: return QStringLiteral("</linha_simples>");
    case PosTag::LinhaDupla: return QStringLiteral("</linha_dupla>");
    case PosTag::BarraLargura: return wrapped("barra_largura", QString::number(t.n));
    case PosTag::BarraAltura: return wrapped("barra_altura", QString::number(t.n));
    case PosTag::Code39: return wrapped("code39", t.text);
    case PosTag::CorteParcial: return QStringLiteral("</corte_parcial>");
    case PosTag::Ae: return QStringLiteral("</ae>");
    case PosTag::Ad: return QStringLiteral("</ad>");
    case PosTag::NegritoLiga: return QStringLiteral("<n>");
    case PosTag::NegritoDesliga: return QStringLiteral("</n>");
    case PosTag::ExpandidoLiga: return QStringLiteral("<e>");
    case PosTag::ExpandidoDesliga: return QStringLiteral("</e>");
    case PosTag::Code128: return wrapped("code128", t.text);
    case PosTag::QrCode: return wrapped("qrcode", t.text);
    }
    return {};
}

} // namespace

QString toMarkup(const PosLine& line)
{
    QString out;
    for (const PosToken& t : line.tokens)
        out += t.type == PosToken::Type::Text ? t.text : tagMarkup(t);
    return out;
}

QStringList toMarkupLines(const QList<PosLine>& lines)
{
    QStringList out;
    out.reserve(lines.size());
    for (const PosLine& l : lines)
        out.append(toMarkup(l));
    return out;
}

QString toMarkup(const QList<PosLine>& lines)
{
    return toMarkupLines(lines).join(u'\n');
}

} // namespace print
