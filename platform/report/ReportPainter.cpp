#include "platform/report/ReportPainter.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

namespace report {

namespace {

constexpr double kMmPerPx = 25.4 / 96.0;   // 1 px do modelo = 1/96 pol.
const QColor kHighlight(255, 230, 0, 160);

// Fonte da primitiva no tamanho certo para o dispositivo: o tamanho em px
// do modelo vira milímetros e depois pontos na resolução lógica do
// dispositivo (fracionários, para que o texto caiba como o renderizador
// mediu, em qualquer zoom).
QFont deviceFont(const FontSpec& spec, double pixelsPerMm, const QPaintDevice* device)
{
    QFont font(spec.family.isEmpty() ? QStringLiteral("Arial") : spec.family);
    const double sizePx = spec.sizePx > 0 ? spec.sizePx : 13;
    const double devicePixels = sizePx * kMmPerPx * pixelsPerMm;
    const double dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 96;
    font.setPointSizeF(qMax(0.5, devicePixels * 72.0 / dpi));
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setKerning(false);
    return font;
}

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

void paintText(QPainter& p, const Primitive& prim, double k, const QString& highlight)
{
    const QRectF r = scaled(prim.rectMm, k);
    if (prim.fill.isValid() && prim.fill.alpha() > 0)
        p.fillRect(r, prim.fill);

    if (!prim.lines.isEmpty()) {
        const QFont font = deviceFont(prim.font, k, p.device());
        p.setFont(font);
        const QFontMetricsF fm(font, p.device());
        const double lineHeight = fm.height();
        const double blockHeight = lineHeight * prim.lines.size();
        // Um pequeno recuo horizontal, como nas caixas de texto do desenho.
        const double pad = 0.5 * k;
        const QRectF inner = r.adjusted(pad, 0, -pad, 0);
        double y = inner.top();
        if (prim.align & Qt::AlignBottom)
            y = inner.bottom() - blockHeight;
        else if (prim.align & Qt::AlignVCenter)
            y = inner.top() + (inner.height() - blockHeight) / 2;

        p.setPen(prim.textColor.isValid() ? prim.textColor : QColor(Qt::black));
        for (const QString& line : prim.lines) {
            const double width = fm.horizontalAdvance(line);
            double x = inner.left();
            if (prim.align & Qt::AlignRight)
                x = inner.right() - width;
            else if (prim.align & Qt::AlignHCenter)
                x = inner.left() + (inner.width() - width) / 2;

            if (!highlight.isEmpty()) {
                qsizetype at = 0;
                while ((at = line.indexOf(highlight, at, Qt::CaseInsensitive)) >= 0) {
                    const double x0 = x + fm.horizontalAdvance(line.left(at));
                    const double w = fm.horizontalAdvance(line.mid(at, highlight.size()));
                    p.fillRect(QRectF(x0, y, w, lineHeight), kHighlight);
                    at += highlight.size();
                }
            }
            p.drawText(QPointF(x, y + fm.ascent()), line);
            y += lineHeight;
        }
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
