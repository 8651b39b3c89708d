#include "platform/report/ReportPainter.h"

#include "platform/report/ReportText.h"

#include <QPainter>

namespace report {

namespace {

const QColor kHighlight(255, 230, 0, 160);

QRectF scaled(const QRectF& mm, double k)
{
    return QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k);
}

QPen penOf(const QColor& color, double widthMm, double k)
{
    QPen pen(color.isValid() ? color : QColor(Qt::black));
    pen.setWidthF(qMax(0.0, widthMm) * k);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void paintFrame(QPainter& p, const QRectF& r, const FrameSpec& frame, double k)
{
    if (!frame.any())
        return;
    p.setPen(penOf(frame.color, frame.widthMm, k));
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

// Texto com a mesma disposição que o renderizador mediu (ReportText.h):
// as métricas da fonte de referência, sem hinting, e a fonte desenhada nessa
// referência sob uma escala; assim as linhas caem iguais em qualquer zoom, na
// tela, no papel e no PDF (onde o texto continua texto).
void paintText(QPainter& p, const Primitive& prim, double k, const QString& highlight)
{
    const QRectF r = scaled(prim.rectMm, k);
    if (prim.fill.isValid() && prim.fill.alpha() > 0)
        p.fillRect(r, prim.fill);

    if (!prim.lines.isEmpty() && !(prim.lines.size() == 1 && prim.lines.first().isEmpty())) {
        FontSpec spec = prim.font;
        if (spec.family.isEmpty())
            spec.family = QStringLiteral("Arial");
        if (spec.sizePx <= 0)
            spec.sizePx = 13;
        const FontMetricsEntry& fm = fontMetrics(spec);
        const double unit = fm.mmPerUnit;                 // mm por unidade da métrica
        const QRectF inner = prim.rectMm.adjusted(kTextPaddingMm, 0, -kTextPaddingMm, 0);
        const double blockMm = fm.lineHeightMm * prim.lines.size();
        double yMm = inner.top();
        if (prim.align & Qt::AlignBottom)
            yMm = inner.bottom() - blockMm;
        else if (prim.align & Qt::AlignVCenter)
            yMm = inner.top() + (inner.height() - blockMm) / 2;

        p.save();
        p.scale(k * unit, k * unit);                      // coordenadas em unidades da métrica
        p.setFont(fm.font);
        p.setPen(prim.textColor.isValid() ? prim.textColor : QColor(Qt::black));
        const double ascent = fm.metrics.ascent();
        const double lineUnits = fm.lineHeightMm / unit;
        double y = yMm / unit;
        for (const QString& line : prim.lines) {
            const double width = fm.metrics.horizontalAdvance(line);
            double x = inner.left() / unit;
            if (prim.align & Qt::AlignRight)
                x = inner.right() / unit - width;
            else if (prim.align & Qt::AlignHCenter)
                x = (inner.left() + inner.width() / 2) / unit - width / 2;

            if (!highlight.isEmpty()) {
                qsizetype at = 0;
                while ((at = line.indexOf(highlight, at, Qt::CaseInsensitive)) >= 0) {
                    const double x0 = x + fm.metrics.horizontalAdvance(line.left(at));
                    const double w = fm.metrics.horizontalAdvance(line.mid(at, highlight.size()));
                    p.fillRect(QRectF(x0, y, w, lineUnits), kHighlight);
                    at += highlight.size();
                }
            }
            p.drawText(QPointF(x, y + ascent), line);
            y += lineUnits;
        }
        p.restore();
    }
    paintFrame(p, r, prim.frame, k);
}

void paintImage(QPainter& p, const Primitive& prim, double k)
{
    const QRectF r = scaled(prim.rectMm, k);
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
    paintFrame(p, r, prim.frame, k);
}

} // namespace

void paintPage(QPainter& painter, const Page& page, double pixelsPerMm, const QString& highlight)
{
    const double k = pixelsPerMm;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const Primitive& prim : page.primitives) {
        switch (prim.kind) {
        case PrimitiveKind::Text:
            paintText(painter, prim, k, highlight);
            break;
        case PrimitiveKind::Line:
            painter.setPen(penOf(prim.lineColor, prim.lineWidthMm, k));
            painter.drawLine(QPointF(prim.rectMm.left() * k, prim.rectMm.top() * k),
                             QPointF(prim.rectMm.right() * k, prim.rectMm.bottom() * k));
            break;
        case PrimitiveKind::Rect: {
            const QRectF r = scaled(prim.rectMm, k);
            if (prim.fill.isValid() && prim.fill.alpha() > 0)
                painter.fillRect(r, prim.fill);
            if (prim.lineWidthMm > 0) {
                painter.setPen(penOf(prim.lineColor, prim.lineWidthMm, k));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r);
            }
            break;
        }
        case PrimitiveKind::Image:
            paintImage(painter, prim, k);
            break;
        }
    }
    painter.restore();
}

} // namespace report
