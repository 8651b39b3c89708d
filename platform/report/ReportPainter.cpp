#include "platform/report/ReportPainter.h"

#include "platform/report/ReportText.h"

#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>

#include <cmath>

namespace report {

namespace {

const QColor kHighlight(255, 230, 0, 160);

// Tudo é pintado em "unidades": os pixels da fonte de referência das
// métricas (ReportText.h), kReferenceScale vezes o px do modelo. Uma só
// escala por página liga unidades a pixels do dispositivo; assim o texto cai
// igual ao que o renderizador mediu em qualquer zoom, na tela, no papel e no
// PDF (onde continua texto).
constexpr double kUnitsPerMm = kReferenceScale / kMmPerPx;

QRectF units(const QRectF& mm)
{
    return QRectF(mm.x() * kUnitsPerMm, mm.y() * kUnitsPerMm, mm.width() * kUnitsPerMm, mm.height() * kUnitsPerMm);
}

QPen penOf(const QColor& color, double widthMm)
{
    QPen pen(color.isValid() ? color : QColor(Qt::black));
    pen.setWidthF(qMax(0.0, widthMm) * kUnitsPerMm);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// Fonte "crua" da fonte de referência (glifos e avanços sem passar pelo
// HarfBuzz a cada texto: é o que deixa o PDF de 100 mil linhas rápido).
const QRawFont& rawFontOf(const FontMetricsEntry& fm)
{
    thread_local QHash<const FontMetricsEntry*, QRawFont> cache;
    auto it = cache.find(&fm);
    if (it == cache.end())
        it = cache.insert(&fm, QRawFont::fromFont(fm.font));
    return *it;
}

// Estado do pintor entre primitivas (fonte e caneta só mudam quando precisam).
struct Context {
    QPainter& p;
    const QString& highlight;
    const FontMetricsEntry* font = nullptr;
    QColor pen;
    QList<QPointF> positions;
};

void paintFrame(QPainter& p, const QRectF& r, const FrameSpec& frame)
{
    if (!frame.any())
        return;
    p.setPen(penOf(frame.color, frame.widthMm));
    p.setBrush(Qt::NoBrush);
    if (frame.top)
        p.drawLine(r.topLeft(), r.topRight());
    if (frame.bottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
    if (frame.left)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (frame.right)
        p.drawLine(r.topRight(), r.bottomRight());
}

// Uma linha de texto com a base em (x, baseline) (ou terminando em x, se
// `rightEdge`); devolve a largura. Glifos da fonte crua com kerning; um
// caractere que a fonte não tem (ou marca combinante) passa pelo caminho
// completo do Qt, com fontes substitutas.
double drawLine(Context& c, const FontMetricsEntry& fm, QString line, double x, double baseline, int hAlign,
                double boxWidth)
{
    for (QChar ch : line)
        if (ch.unicode() >= 0x0300 && ch.unicode() <= 0x036F) {
            line = line.normalized(QString::NormalizationForm_C);
            break;
        }
    const QRawFont& raw = rawFontOf(fm);
    QList<quint32> glyphs = raw.isValid() ? raw.glyphIndexesForString(line) : QList<quint32>();
    bool simple = raw.isValid() && glyphs.size() == line.size();
    for (int i = 0; simple && i < glyphs.size(); ++i) {
        const ushort u = line.at(i).unicode();
        if ((glyphs[i] == 0 && u != ' ' && u != 0xA0) || (u >= 0x0300 && u <= 0x036F) || QChar::isSurrogate(u))
            simple = false;
    }
    double width;
    if (simple) {
        const QList<QPointF> adv = raw.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances | QRawFont::UseDesignMetrics);
        c.positions.resize(glyphs.size());
        // Posições em unidades inteiras (1 unidade = 1/16 px do modelo, ~0,017
        // mm): invisível, e o PDF fica bem menor (e mais rápido de comprimir).
        double pos = 0;
        for (int i = 0; i < glyphs.size(); ++i) {
            c.positions[i] = QPointF(std::round(pos), 0);
            pos += adv[i].x();
        }
        width = pos;
    } else {
        width = fm.metrics.horizontalAdvance(line);
    }
    if (hAlign & Qt::AlignRight)
        x += boxWidth - width;
    else if (hAlign & Qt::AlignHCenter)
        x += (boxWidth - width) / 2;

    if (!c.highlight.isEmpty()) {
        qsizetype at = 0;
        while ((at = line.indexOf(c.highlight, at, Qt::CaseInsensitive)) >= 0) {
            const double x0 = x + fm.metrics.horizontalAdvance(line.left(at));
            const double w = fm.metrics.horizontalAdvance(line.mid(at, c.highlight.size()));
            c.p.fillRect(QRectF(x0, baseline - fm.metrics.ascent(), w, fm.metrics.height()), kHighlight);
            at += c.highlight.size();
        }
    }
    if (simple) {
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(c.positions);
        run.setUnderline(fm.font.underline());
        c.p.drawGlyphRun(QPointF(std::round(x), std::round(baseline)), run);
    } else {
        if (c.font != &fm) {
            c.p.setFont(fm.font);
            c.font = &fm;
        }
        c.p.drawText(QPointF(x, baseline), line);
    }
    return width;
}

void paintText(Context& c, const Primitive& prim)
{
    QPainter& p = c.p;
    const QRectF r = units(prim.rectMm);
    if (prim.fill.isValid() && prim.fill.alpha() > 0)
        p.fillRect(r, prim.fill);

    if (!prim.lines.isEmpty() && !(prim.lines.size() == 1 && prim.lines.first().isEmpty())) {
        FontSpec spec = prim.font;
        if (spec.family.isEmpty())
            spec.family = QStringLiteral("Arial");
        if (spec.sizePx <= 0)
            spec.sizePx = 13;
        const FontMetricsEntry& fm = fontMetrics(spec);
        // Recuo, altura das linhas e alinhamento vertical como no renderizador.
        const QRectF inner = r.adjusted(kTextPaddingMm * kUnitsPerMm, 0, -kTextPaddingMm * kUnitsPerMm, 0);
        const double lineUnits = fm.lineHeightMm * kUnitsPerMm;
        const double block = lineUnits * prim.lines.size();
        double y = inner.top();
        if (prim.align & Qt::AlignBottom)
            y = inner.bottom() - block;
        else if (prim.align & Qt::AlignVCenter)
            y = inner.top() + (inner.height() - block) / 2;

        const QColor color = prim.textColor.isValid() ? prim.textColor : QColor(Qt::black);
        if (color != c.pen || p.pen().style() != Qt::SolidLine) {
            p.setPen(color);
            c.pen = color;
        }
        const double ascent = fm.metrics.ascent();
        const int hAlign = int(prim.align & Qt::AlignHorizontal_Mask);
        for (const QString& line : prim.lines) {
            if (!line.isEmpty())
                drawLine(c, fm, line, inner.left(), y + ascent, hAlign, inner.width());
            y += lineUnits;
        }
    }
    if (prim.frame.any()) {
        paintFrame(p, r, prim.frame);
        c.pen = QColor();
    }
}

void paintImage(QPainter& p, const Primitive& prim)
{
    const QRectF r = units(prim.rectMm);
    if (prim.fill.isValid() && prim.fill.alpha() > 0)
        p.fillRect(r, prim.fill);
    if (!prim.image.isNull() && r.width() > 0 && r.height() > 0) {
        QRectF target = r;
        if (prim.keepAspect) {
            QSizeF size = QSizeF(prim.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
            target = QRectF(QPointF(r.center().x() - size.width() / 2, r.center().y() - size.height() / 2), size);
        }
        p.drawImage(target, prim.image);
    }
    paintFrame(p, r, prim.frame);
}

} // namespace

void paintPage(QPainter& painter, const Page& page, double pixelsPerMm, const QString& highlight)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.scale(pixelsPerMm / kUnitsPerMm, pixelsPerMm / kUnitsPerMm);
    Context c{painter, highlight};
    for (const Primitive& prim : page.primitives) {
        switch (prim.kind) {
        case PrimitiveKind::Text:
            paintText(c, prim);
            break;
        case PrimitiveKind::Line:
            painter.setPen(penOf(prim.lineColor, prim.lineWidthMm));
            painter.drawLine(QPointF(prim.rectMm.left(), prim.rectMm.top()) * kUnitsPerMm,
                             QPointF(prim.rectMm.right(), prim.rectMm.bottom()) * kUnitsPerMm);
            c.pen = QColor();
            break;
        case PrimitiveKind::Rect: {
            const QRectF r = units(prim.rectMm);
            if (prim.fill.isValid() && prim.fill.alpha() > 0)
                painter.fillRect(r, prim.fill);
            if (prim.lineWidthMm > 0) {
                painter.setPen(penOf(prim.lineColor, prim.lineWidthMm));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r);
                c.pen = QColor();
            }
            break;
        }
        case PrimitiveKind::Image:
            paintImage(painter, prim);
            break;
        }
    }
    painter.restore();
}

} // namespace report
