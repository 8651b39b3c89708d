#include "platform/print/EplEncoder.h"

#include "platform/print/LabelEncoding.h"

namespace print {
namespace {

using namespace label;

// Sem página escolhida fica a da impressora, que sai de fábrica na 437. A
// PPLB não tem as páginas do Windows: 1250 e 1252 caem na 850.
PageRow pageRow(LabelCodePage p, EplEncoder::Dialect d)
{
    const bool pplb = d == EplEncoder::Dialect::Pplb;
    switch (p) {
    case LabelCodePage::pceNone: return {{}, CodePage::Cp437};
    case LabelCodePage::pce437: return {"I8,0,001", CodePage::Cp437};
    case LabelCodePage::pce850: return {"I8,1,001", CodePage::Cp850};
    case LabelCodePage::pce852: return {"I8,2,001", CodePage::Cp852};
    case LabelCodePage::pce860: return {"I8,3,001", CodePage::Cp860};
    case LabelCodePage::pce1250:
        return pplb ? PageRow{"I8,1,001", CodePage::Cp850} : PageRow{"I8,B,001", CodePage::Cp1250};
    case LabelCodePage::pce1252:
        return pplb ? PageRow{"I8,1,001", CodePage::Cp850} : PageRow{"I8,A,001", CodePage::Cp1252};
    }
    return {{}, CodePage::Cp437};
}

QByteArray quoted(const QByteArray& data)
{
    QByteArray out = "\"";
    for (char c : data) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

bool validFont(const QString& f)
{
    if (f.size() != 1)
        return false;
    const QChar c = f.at(0);
    return (c >= u'1' && c <= u'5') || (c >= u'A' && c <= u'Z');
}

QByteArray at(int xMm, int yMm, const LabelSettings& s)
{
    return num(mmToDots(xMm, s.dpi)) + ',' + num(mmToDots(yMm, s.dpi));
}

} // namespace

QByteArray EplEncoder::encode(const LabelJob& job, Dialect dialect)
{
    const LabelSettings& s = job.settings;
    const PageRow row = pageRow(s.paginacodigo, dialect);
    // A quebra inicial encerra qualquer comando pela metade deixado na impressora.
    QByteArray out = "\n";
    if (s.memoria)
        out += "GK\"*\"\n";
    out += "N\n";
    if (!row.command.isEmpty())
        out += row.command + '\n';
    out += backFeedCommand(s.backfeed, "JF\n", "JB\n");
    out += originCommand(s.origem, "ZT\n", "ZB\n");
    out += 'D' + num(clampInt(s.temperatura, 0, 15)) + '\n';
    if (s.velocidade >= 0)
        out += 'S' + num(s.velocidade) + '\n';
    out += 'R' + num(mmToDots(s.margem, s.dpi)) + ",0\n";

    for (const LabelItem& item : job.items) {
        if (const auto* img = std::get_if<LabelImage>(&item)) {
            const MonoBitmap& b = img->bitmap;
            QByteArray inverted = b.bits;
            for (char& c : inverted)
                c = char(~uchar(c));
            out += "GW" + at(img->x, img->y, s) + ',' + num(b.bytesPerRow()) + ','
                + num(b.height) + ',' + inverted + '\n';
        } else if (const auto* t = std::get_if<LabelText>(&item)) {
            if (!validFont(t->font))
                throwInvalidLabelConfig(t->section, QStringLiteral("fonte"));
            if (t->multH > 8 || t->multH == 7)
                throwInvalidLabelConfig(t->section, QStringLiteral("multiplicadorH"));
            if (t->multV > 9)
                throwInvalidLabelConfig(t->section, QStringLiteral("multiplicadorV"));
            out += 'A' + at(t->x, t->y, s) + ",0," + t->font.toLatin1() + ',' + num(t->multH)
                + ',' + num(t->multV) + (t->reverse ? ",R," : ",N,")
                + quoted(textBytes(t->text, row.page)) + '\n';
        } else if (const auto* bc = std::get_if<LabelBarcode>(&item)) {
            out += 'B' + at(bc->x, bc->y, s) + ",0,1," + num(bc->narrow) + ',' + num(bc->wide)
                + ',' + num(mmToDots(bc->height, s.dpi)) + ",N," + quoted(barcodeBytes(bc->data))
                + '\n';
        }
    }
    out += 'P' + num(copies(s)) + '\n';
    return out;
}

} // namespace print
