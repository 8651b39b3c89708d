#include "platform/report/ReportText.h"

#include <QFontInfo>

using namespace Qt::Literals::StringLiterals;

namespace report {

namespace {

QFont referenceFont(const FontSpec& s)
{
    QFont f(s.family);
    f.setPixelSize(std::max(1, qRound(s.sizePx * kReferenceScale)));
    f.setBold(s.bold);
    f.setItalic(s.italic);
    f.setUnderline(s.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

QString key(const FontSpec& s)
{
    return s.family + u'|' + QString::number(s.sizePx, 'g', 8) + u'|' + QChar(u'0' + int(s.bold))
           + QChar(u'0' + int(s.italic)) + QChar(u'0' + int(s.underline));
}

} // namespace

FontMetricsEntry::FontMetricsEntry(const FontSpec& requested)
    : spec(requested), font(referenceFont(requested)), metrics(font)
{
    // A família de verdade (Arial vira a compatível instalada, se for o caso).
    const QString real = QFontInfo(font).family();
    if (!real.isEmpty())
        spec.family = real;
    mmPerUnit = kMmPerPx / kReferenceScale;
    lineHeightMm = metrics.lineSpacing() * mmPerUnit;
}

const FontMetricsEntry& FontCache::get(const FontSpec& spec)
{
    const QString k = key(spec);
    auto it = m_entries.constFind(k);
    if (it != m_entries.constEnd())
        return **it;
    auto e = std::make_shared<FontMetricsEntry>(spec);
    m_entries.insert(k, e);
    return *e;
}

FontSpec resolveFont(const FontSpec& item, const FontSpec& pageDefault)
{
    FontSpec f = item;
    if (f.family.trimmed().isEmpty())
        f.family = pageDefault.family.trimmed().isEmpty() ? u"Arial"_s : pageDefault.family;
    if (f.sizePx <= 0)
        f.sizePx = pageDefault.sizePx > 0 ? pageDefault.sizePx : 13;
    f.bold = f.bold || pageDefault.bold;
    f.italic = f.italic || pageDefault.italic;
    f.underline = f.underline || pageDefault.underline;
    return f;
}

QStringList layoutLines(const QString& text, const FontMetricsEntry& font, double widthMm, bool wrap)
{
    QString t = text;
    if (t.contains(u'\r')) {
        t.replace(u"\r\n"_s, u"\n"_s);
        t.replace(u'\r', u'\n');
    }
    if (!wrap || widthMm <= 0)
        return t.split(u'\n');
    QStringList out;
    const double space = font.widthMm(u" "_s);
    for (const QString& para : t.split(u'\n')) {
        if (font.widthMm(para) <= widthMm) {
            out.append(para);
            continue;
        }
        const QStringList words = para.split(u' ');
        QString line;
        double lineW = 0;
        bool lineEmpty = true;
        for (const QString& w : words) {
            double ww = font.widthMm(w);
            if (!lineEmpty && lineW + space + ww <= widthMm) {
                line += u' ' + w;
                lineW += space + ww;
                continue;
            }
            if (!lineEmpty) {
                out.append(line);
                line.clear();
                lineW = 0;
                lineEmpty = true;
            }
            // Palavra maior que a linha: parte em pedaços que caibam.
            QString rest = w;
            while (ww > widthMm && rest.size() > 1) {
                int n = 1;
                while (n < rest.size() && font.widthMm(rest.left(n + 1)) <= widthMm)
                    ++n;
                out.append(rest.left(n));
                rest = rest.mid(n);
                ww = font.widthMm(rest);
            }
            line = rest;
            lineW = ww;
            lineEmpty = false;
        }
        if (!lineEmpty)
            out.append(line);
    }
    return out;
}

const FontMetricsEntry& fontMetrics(const FontSpec& resolved)
{
    thread_local FontCache cache;
    return cache.get(resolved);
}

} // namespace report
