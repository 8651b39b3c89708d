#include "platform/print/ZplEncoder.h"

#include "platform/print/LabelEncoding.h"

namespace print {
namespace {

using namespace label;

struct FontMatrix {
    const char* name;
    int height;
    int width;
};

// Matriz (altura × largura, em pontos) das fontes residentes; as demais usam
// a da fonte 0.
constexpr FontMatrix kFonts[] = {
    {"A", 9, 5},   {"B", 11, 7},  {"D", 18, 10}, {"E", 28, 15}, {"F", 26, 13}, {"G", 60, 40},
    {"H", 21, 13}, {"GS", 24, 24}, {"0", 15, 12}, {"P", 20, 18}, {"Q", 28, 24}, {"R", 35, 31},
    {"S", 40, 35}, {"T", 48, 42}, {"U", 59, 53}, {"V", 80, 71},
};

FontMatrix matrixOf(const QString& font)
{
    for (const FontMatrix& f : kFonts) {
        if (font == QLatin1String(f.name))
            return f;
    }
    return {"0", 15, 12};
}

// O ZPL só tem 850, 1250 e 1252 entre as páginas da tela; as outras caem na 850.
PageRow pageRow(LabelCodePage p)
{
    switch (p) {
    case LabelCodePage::pceNone: return {{}, CodePage::Cp850};
    case LabelCodePage::pce1250: return {"^CI31", CodePage::Cp1250};
    case LabelCodePage::pce1252: return {"^CI27", CodePage::Cp1252};
    default: return {"^CI13", CodePage::Cp850};
    }
}

// ^FD com os escapes de ^FH quando o texto tem "^" ou "~".
QByteArray fieldData(const QByteArray& data)
{
    if (!data.contains('^') && !data.contains('~'))
        return "^FD" + data + "^FS";
    QByteArray out = "^FH_^FD";
    for (char c : data) {
        if (c == '_' || c == '^' || c == '~')
            out += '_' + QByteArray::number(uchar(c), 16).toUpper();
        else
            out += c;
    }
    return out + "^FS";
}

QByteArray origin(int xMm, int yMm, const LabelSettings& s)
{
    return "^FO" + num(mmToDots(xMm, s.dpi)) + ',' + num(mmToDots(yMm, s.dpi));
}

QByteArray graphicName(const LabelImage& img)
{
    return "R:" + img.name.toLatin1() + ".GRF";
}

} // namespace

QByteArray ZplEncoder::encode(const LabelJob& job)
{
    const LabelSettings& s = job.settings;
    const PageRow row = pageRow(s.paginacodigo);
    QByteArray out;

    if (s.memoria)
        out += "^XA^IDR:*.*^FS^XZ\n";
    for (const LabelItem& item : job.items) {
        if (const auto* img = std::get_if<LabelImage>(&item)) {
            const MonoBitmap& b = img->bitmap;
            out += "~DG" + graphicName(*img) + ',' + num(int(b.bits.size())) + ','
                + num(b.bytesPerRow()) + ',' + b.bits.toHex().toUpper() + '\n';
        }
    }

    out += "^XA\n";
    if (!row.command.isEmpty())
        out += row.command + '\n';
    out += "^LH" + num(mmToDots(s.margem, s.dpi)) + ",0\n";
    if (s.velocidade >= 0)
        out += "^PR" + num(s.velocidade) + '\n';
    out += "~SD" + padded(clampInt(s.temperatura, 0, 30), 2) + '\n';
    out += originCommand(s.origem, "^PON\n", "^POI\n");
    out += backFeedCommand(s.backfeed, "~JSA\n", "~JSO\n");

    for (const LabelItem& item : job.items) {
        if (const auto* img = std::get_if<LabelImage>(&item)) {
            out += origin(img->x, img->y, s) + "^XG" + graphicName(*img) + ",1,1^FS\n";
        } else if (const auto* t = std::get_if<LabelText>(&item)) {
            const FontMatrix m = matrixOf(t->font);
            const QByteArray size = "N," + num(m.height * t->multV) + ',' + num(m.width * t->multH);
            out += origin(t->x, t->y, s);
            if (t->font == QLatin1String("GS"))
                out += "^GS" + size;
            else
                out += "^A" + t->font.toLatin1() + size;
            if (t->reverse)
                out += "^FR";
            out += fieldData(textBytes(t->text, row.page)) + '\n';
        } else if (const auto* bc = std::get_if<LabelBarcode>(&item)) {
            if (bc->narrow > 10)
                throwInvalidLabelConfig(bc->section, QStringLiteral("horizontal"));
            const double ratio = qBound(2.0, double(bc->wide) / bc->narrow, 3.0);
            const QByteArray h = num(mmToDots(bc->height, s.dpi));
            out += origin(bc->x, bc->y, s) + "^BY" + num(bc->narrow) + ','
                + QByteArray::number(ratio, 'f', 1) + ',' + h + "^BCN," + h + ",N,N,N"
                + fieldData(barcodeBytes(bc->data).replace(">", "><")) + '\n';
        }
    }
    out += "^PQ" + num(copies(s)) + '\n';
    out += "^XZ\n";
    return out;
}

} // namespace print
