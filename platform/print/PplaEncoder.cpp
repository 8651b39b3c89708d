#include "platform/print/PplaEncoder.h"

#include "platform/print/LabelEncoding.h"

namespace print {
namespace {

using namespace label;

constexpr char STX = 0x02;
constexpr char CR = 0x0D;

// Conjuntos de símbolos da família DPL (<STX>yS<id>); sem equivalente para a 860, que cai na 850.
PageRow pageRow(LabelCodePage p)
{
    switch (p) {
    case LabelCodePage::pceNone: return {{}, CodePage::Cp437};
    case LabelCodePage::pce437: return {"PC", CodePage::Cp437};
    case LabelCodePage::pce850: return {"PM", CodePage::Cp850};
    case LabelCodePage::pce852: return {"PE", CodePage::Cp852};
    case LabelCodePage::pce860: return {"PM", CodePage::Cp850};
    case LabelCodePage::pce1250: return {"WE", CodePage::Cp1250};
    case LabelCodePage::pce1252: return {"W1", CodePage::Cp1252};
    }
    return {{}, CodePage::Cp437};
}

// Um caractere para 1 a 24: "1".."9", "A".."O".
char factor(int v, const QString& section, const QString& key)
{
    if (v < 1 || v > 24)
        throwInvalidLabelConfig(section, key);
    return v <= 9 ? char('0' + v) : char('A' + v - 10);
}

// Décimos de milímetro com `digits` dígitos.
QByteArray tenths(int mm, int digits, const QString& section, const QString& key)
{
    const int v = mm * 10;
    if (v < 0 || QByteArray::number(v).size() > digits)
        throwInvalidLabelConfig(section, key);
    return padded(v, digits);
}

} // namespace

QByteArray PplaEncoder::encode(const LabelJob& job)
{
    const LabelSettings& s = job.settings;
    const PageRow row = pageRow(s.paginacodigo);
    QByteArray out;

    if (s.memoria)
        out += QByteArray(1, STX) + 'Q';
    out += QByteArray(1, STX) + 'm';
    if (!row.command.isEmpty())
        out += QByteArray(1, STX) + "yS" + row.command;
    for (const LabelItem& item : job.items) {
        if (const auto* img = std::get_if<LabelImage>(&item))
            out += QByteArray(1, STX) + "IAB" + img->name.toLatin1() + CR + img->bitmap.toBmp();
    }
    if (feed(s) > 0)
        out += QByteArray(1, STX) + 'f' + padded(qMin(feed(s) * 10, 999), 3);

    out += QByteArray(1, STX) + 'L' + CR;
    out += QByteArray("D11") + CR;
    out += 'H' + padded(clampInt(s.temperatura, 0, 30), 2) + CR;
    if (s.velocidade >= 0)
        out += QByteArray("P") + char('A' + clampInt(s.velocidade, 0, 25)) + CR;
    if (s.margem > 0)
        out += 'C' + padded(qMin(s.margem * 10, 9999), 4) + CR;

    for (const LabelItem& item : job.items) {
        if (const auto* img = std::get_if<LabelImage>(&item)) {
            out += "1Y11000" + tenths(img->y, 4, QStringLiteral("logomarca"), QStringLiteral("vertical"))
                + tenths(img->x, 4, QStringLiteral("logomarca"), QStringLiteral("horizontal"))
                + img->name.toLatin1() + CR;
        } else if (const auto* t = std::get_if<LabelText>(&item)) {
            if (t->font.size() != 1 || !t->font.at(0).isDigit())
                throwInvalidLabelConfig(t->section, QStringLiteral("fonte"));
            QByteArray rec = QByteArray("1") + char(t->font.at(0).unicode())
                + factor(t->multH, t->section, QStringLiteral("multiplicadorH"))
                + factor(t->multV, t->section, QStringLiteral("multiplicadorV")) + "000"
                + tenths(t->y, 4, t->section, QStringLiteral("vertical"))
                + tenths(t->x, 4, t->section, QStringLiteral("horizontal"))
                + textBytes(t->text, row.page) + CR;
            if (t->reverse)
                rec = QByteArray("A5") + CR + rec + "A2" + CR;
            out += rec;
        } else if (const auto* bc = std::get_if<LabelBarcode>(&item)) {
            out += QByteArray("1e") + factor(bc->wide, bc->section, QStringLiteral("vertical"))
                + factor(bc->narrow, bc->section, QStringLiteral("horizontal"))
                + tenths(bc->height, 3, bc->section, QStringLiteral("alturabarra"))
                + tenths(bc->y, 4, bc->section, QStringLiteral("multiplicadorH"))
                + tenths(bc->x, 4, bc->section, QStringLiteral("multiplicadorV"))
                + barcodeBytes(bc->data) + CR;
        }
    }
    out += 'Q' + padded(qMin(copies(s), 9999), 4) + CR;
    out += QByteArray("E") + CR;
    return out;
}

} // namespace print
