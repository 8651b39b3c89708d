#pragma once

// Um relatório pronto montado à mão (o de tickets vendidos, em miniatura)
// para as suítes do pintor, das exportações e da visualização.

#include "common/Money.h"
#include "platform/report/ReportPages.h"

#include <QDateTime>
#include <QImage>

namespace outputtest {

using namespace report;

inline Primitive text(int band, QRectF rect, QString s, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    Primitive p;
    p.kind = PrimitiveKind::Text;
    p.band = band;
    p.rectMm = rect;
    p.lines = s.split(QLatin1Char('\n'));
    p.font = FontSpec{QStringLiteral("Arial"), 13};
    p.align = align;
    return p;
}

inline Primitive valued(int band, QRectF rect, QString s, QVariant value, FormatKind kind,
                        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    Primitive p = text(band, rect, std::move(s), align);
    p.value = std::move(value);
    p.format.kind = kind;
    return p;
}

struct TicketRow {
    QString placa;
    QDateTime entrada;
    Money valor;
    QString obs;
};

inline QList<TicketRow> ticketRows()
{
    return {
        {QStringLiteral("ABC1D23"), QDateTime(QDate(2026, 3, 2), QTime(8, 15, 0)), Money::fromCents(1250), QStringLiteral("Mensalista")},
        {QStringLiteral("XYZ9K88"), QDateTime(QDate(2026, 3, 2), QTime(9, 40, 30)), Money::fromCents(123456), QStringLiteral("Sócio & <amigo>")},
        {QStringLiteral("JKL4M56"), QDateTime(QDate(2026, 3, 3), QTime(17, 5, 0)), Money::fromCents(700), QString()},
        {QStringLiteral("QWE7R12"), QDateTime(QDate(2026, 3, 4), QTime(7, 0, 0)), Money::fromCents(0), QStringLiteral("Cortesia")},
    };
}

// Duas folhas A4: título (com um logotipo), cabeçalho de página e de colunas,
// duas linhas de dados em cada folha, resumo e rodapé "Página n de 2".
inline PreparedReport ticketsReport()
{
    PreparedReport r;
    r.title = QStringLiteral("Relatório Tickets Vendidos");
    const QList<TicketRow> rows = ticketRows();
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(QColor(200, 20, 20));

    for (int pageNo = 0; pageNo < 2; ++pageNo) {
        Page page;
        page.sizeMm = QSizeF(210, 297);
        page.marginsMm = QMarginsF(10, 10, 10, 10);
        double y = 10;
        auto addBand = [&](BandKind kind, const QString& name, double h, int row = -1) {
            BandInstance b;
            b.kind = kind;
            b.bandName = name;
            b.topMm = y;
            b.heightMm = h;
            if (kind == BandKind::MasterData) {
                b.dataset = QStringLiteral("frxDBTicketVendido");
                b.row = row;
            }
            page.bands.append(b);
            y += h;
            return int(page.bands.size() - 1);
        };
        if (pageNo == 0) {
            const int t = addBand(BandKind::ReportTitle, QStringLiteral("ReportTitle1"), 20);
            Primitive img;
            img.kind = PrimitiveKind::Image;
            img.band = t;
            img.rectMm = QRectF(10, 10, 20, 10);
            img.image = logo;
            page.primitives.append(img);
            Primitive title = text(t, QRectF(40, 10, 160, 10), r.title, Qt::AlignHCenter | Qt::AlignVCenter);
            title.font.bold = true;
            title.font.sizePx = 20;
            page.primitives.append(title);
        }
        const int ph = addBand(BandKind::PageHeader, QStringLiteral("PageHeader1"), 6);
        page.primitives.append(text(ph, QRectF(10, y - 6, 190, 6), QStringLiteral("Período: 01/03/2026 até 31/03/2026")));
        const int ch = addBand(BandKind::ColumnHeader, QStringLiteral("ColumnHeader1"), 6);
        for (auto [x, w, caption] : {std::tuple{10.0, 30.0, "Placa"}, {45.0, 40.0, "Entrada"}, {90.0, 30.0, "Valor"}, {125.0, 75.0, "Observação"}}) {
            Primitive p = text(ch, QRectF(x, y - 6, w, 6), QString::fromUtf8(caption));
            p.font.bold = true;
            p.frame.bottom = true;
            page.primitives.append(p);
        }
        for (int i = pageNo * 2; i < pageNo * 2 + 2; ++i) {
            const TicketRow& t = rows[i];
            const int b = addBand(BandKind::MasterData, QStringLiteral("MasterData1"), 5, i);
            const double top = y - 5;
            page.primitives.append(valued(b, QRectF(10, top, 30, 5), t.placa, t.placa, FormatKind::None));
            page.primitives.append(valued(b, QRectF(45, top, 40, 5), t.entrada.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
                                          t.entrada, FormatKind::DateTime));
            page.primitives.append(valued(b, QRectF(90, top, 30, 5), QStringLiteral("R$ ") + t.valor.toBR(),
                                          QVariant::fromValue(t.valor), FormatKind::Currency, Qt::AlignRight | Qt::AlignVCenter));
            if (!t.obs.isEmpty())
                page.primitives.append(valued(b, QRectF(125, top, 75, 5), t.obs, t.obs, FormatKind::None));
            Primitive line;
            line.kind = PrimitiveKind::Line;
            line.band = b;
            line.rectMm = QRectF(QPointF(10, y), QPointF(200, y));
            line.lineWidthMm = 0.1;
            page.primitives.append(line);
        }
        if (pageNo == 1) {
            const int s = addBand(BandKind::Summary, QStringLiteral("ReportSummary1"), 8);
            Money total;
            for (const TicketRow& t : rows)
                total += t.valor;
            Primitive label = text(s, QRectF(45, y - 8, 40, 8), QStringLiteral("Total:"));
            label.font.bold = true;
            page.primitives.append(label);
            Primitive sum = valued(s, QRectF(90, y - 8, 30, 8), QStringLiteral("R$ ") + total.toBR(),
                                   QVariant::fromValue(total), FormatKind::Currency, Qt::AlignRight | Qt::AlignVCenter);
            sum.fill = QColor(230, 230, 230);
            page.primitives.append(sum);
        }
        y = 281;
        const int pf = addBand(BandKind::PageFooter, QStringLiteral("PageFooter1"), 6);
        Primitive box;
        box.kind = PrimitiveKind::Rect;
        box.band = pf;
        box.rectMm = QRectF(10, 281, 190, 6);
        box.lineWidthMm = 0.3;
        page.primitives.append(box);
        page.primitives.append(text(pf, QRectF(150, 281, 50, 6), QStringLiteral("Página %1 de 2").arg(pageNo + 1),
                                    Qt::AlignRight | Qt::AlignVCenter));
        r.pages.append(page);
    }
    r.outline = {
        {QStringLiteral("Página 1"), 0, 0, 0},
        {QStringLiteral("02/03/2026"), 0, 42, 1},
        {QStringLiteral("Página 2"), 1, 0, 0},
        {QStringLiteral("04/03/2026"), 1, 22, 1},
    };
    return r;
}

} // namespace outputtest
