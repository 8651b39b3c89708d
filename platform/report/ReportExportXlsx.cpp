#include "platform/report/ReportData.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportOutput_p.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMap>

#include <xlsxwriter.h>

#include <list>

namespace report {

namespace {

constexpr double kPxPerMm = 96.0 / 25.4;
constexpr double kPtPerMm = 72.0 / 25.4;

// Uma célula montada a partir das primitivas que caem na mesma coluna.
struct Cell {
    QStringList texts;
    QVariant value;                 // só quando uma única primitiva com valor tipado
    DisplayFormat format;
    FontSpec font;
    Qt::Alignment align;
    int count = 0;
};

enum class NumKind { Text, Number, Date, DateTime, Time };

QString numFormat(NumKind kind, const DisplayFormat& f, bool integer)
{
    switch (kind) {
    case NumKind::Date:
        return QStringLiteral("dd/mm/yyyy");
    case NumKind::DateTime:
        return QStringLiteral("dd/mm/yyyy hh:mm:ss");
    case NumKind::Time:
        return QStringLiteral("hh:mm:ss");
    case NumKind::Number:
        if (f.kind == FormatKind::Currency || f.kind == FormatKind::Number) {
            const int decimals = qBound(0, f.decimals, 4);
            return decimals == 0 ? QStringLiteral("#,##0")
                                 : QStringLiteral("#,##0.") + QString(decimals, QLatin1Char('0'));
        }
        return integer ? QStringLiteral("0") : QString();
    case NumKind::Text:
        break;
    }
    return {};
}

class XlsxWriter {
public:
    XlsxWriter(const PreparedReport& report, const QString& path, const ProgressFn& progress)
        : m_report(report), m_path(path), m_progress(progress)
    {
    }

    bool run()
    {
        detail::OutputFile out(m_path);
        const QByteArray tmpName = QFile::encodeName(out.tempPath());
        const QByteArray tmpDir = QFile::encodeName(QDir::tempPath());
        lxw_workbook_options options{};
        options.tmpdir = const_cast<char*>(tmpDir.constData());
        options.use_zip64 = LXW_TRUE;
        m_wb = workbook_new_opt(tmpName.constData(), &options);
        if (!m_wb)
            detail::throwWriteError(m_path, QStringLiteral("falha ao criar a planilha"));
        m_ws = workbook_add_worksheet(m_wb, "Relatório");
        if (!m_ws) {
            lxw_workbook_free(m_wb);
            detail::throwWriteError(m_path, QStringLiteral("falha ao criar a planilha"));
        }
        if (!m_report.title.isEmpty()) {
            const QByteArray title = m_report.title.toUtf8();
            lxw_doc_properties props{};
            props.title = const_cast<char*>(title.constData());
            workbook_set_properties(m_wb, &props);
        }

        const QList<detail::BandRef> flow = detail::flowBands(m_report);
        collectColumns(flow);

        const int total = int(flow.size());
        if (total > int(LXW_ROW_MAX)) {
            lxw_workbook_free(m_wb);
            detail::throwWriteError(m_path, QStringLiteral("o relatório tem mais linhas do que cabem numa planilha"));
        }
        for (int r = 0; r < total; ++r) {
            if (m_progress && !m_progress(r, total)) {
                lxw_workbook_free(m_wb);
                return false;
            }
            writeRow(r, flow[r]);
        }
        setColumnWidths();

        const lxw_error err = workbook_close(m_wb);
        m_wb = nullptr;
        if (err != LXW_NO_ERROR)
            detail::throwWriteError(m_path, QString::fromUtf8(lxw_strerror(err)));
        if (m_progress)
            m_progress(total, total);
        out.commit();
        return true;
    }

private:
    void collectColumns(const QList<detail::BandRef>& flow)
    {
        QList<double> lefts;
        for (const detail::BandRef& ref : flow) {
            const Page& page = m_report.pages[ref.page];
            for (int i : ref.primitives) {
                const Primitive& p = page.primitives[i];
                if (p.kind == PrimitiveKind::Text || p.kind == PrimitiveKind::Image)
                    lefts.append(p.rectMm.left());
            }
        }
        m_columns = detail::columnPositions(lefts);
        if (m_columns.isEmpty())
            m_columns.append(0);
    }

    void setColumnWidths()
    {
        // Largura de cada coluna até a próxima posição (a última, 30 mm).
        for (int c = 0; c < m_columns.size(); ++c) {
            const double mm = c + 1 < m_columns.size() ? m_columns[c + 1] - m_columns[c] : 30.0;
            const double chars = qMax(1.0, (mm * kPxPerMm - 5.0) / 7.0);
            worksheet_set_column(m_ws, lxw_col_t(c), lxw_col_t(c), chars, nullptr);
        }
    }

    lxw_format* format(NumKind kind, const Cell& cell, bool integer, bool wrap)
    {
        const QString num = kind == NumKind::Text ? QString() : numFormat(kind, cell.format, integer);
        const int h = int(cell.align & Qt::AlignHorizontal_Mask);
        const QString key = QStringLiteral("%1|%2|%3|%4%5%6|%7|%8")
                                .arg(num, cell.font.family)
                                .arg(cell.font.sizePx)
                                .arg(int(cell.font.bold))
                                .arg(int(cell.font.italic))
                                .arg(int(cell.font.underline))
                                .arg(h)
                                .arg(int(wrap));
        auto it = m_formats.constFind(key);
        if (it != m_formats.constEnd())
            return it.value();
        lxw_format* f = workbook_add_format(m_wb);
        if (!num.isEmpty())
            format_set_num_format(f, num.toUtf8().constData());
        if (!cell.font.family.isEmpty())
            format_set_font_name(f, cell.font.family.toUtf8().constData());
        if (cell.font.sizePx > 0)
            format_set_font_size(f, qRound(cell.font.sizePx * 0.75 * 2) / 2.0);   // px -> pt
        if (cell.font.bold)
            format_set_bold(f);
        if (cell.font.italic)
            format_set_italic(f);
        if (cell.font.underline)
            format_set_underline(f, LXW_UNDERLINE_SINGLE);
        if (h & Qt::AlignRight)
            format_set_align(f, LXW_ALIGN_RIGHT);
        else if (h & Qt::AlignHCenter)
            format_set_align(f, LXW_ALIGN_CENTER);
        format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
        if (wrap)
            format_set_text_wrap(f);
        m_formats.insert(key, f);
        return f;
    }

    void writeRow(int row, const detail::BandRef& ref)
    {
        const Page& page = m_report.pages[ref.page];
        const BandInstance& band = page.bands[ref.band];
        QMap<int, Cell> cells;
        bool tall = false;
        for (int i : ref.primitives) {
            const Primitive& p = page.primitives[i];
            const int col = detail::columnOf(m_columns, p.rectMm.left());
            if (p.kind == PrimitiveKind::Image) {
                insertImage(row, col, p, band);
                tall = true;
                continue;
            }
            if (p.kind != PrimitiveKind::Text)
                continue;
            const QString text = detail::cleanText(p.text());
            if (text.isEmpty() && !p.value.isValid())
                continue;
            Cell& cell = cells[col];
            if (cell.count == 0) {
                cell.value = p.value;
                cell.format = p.format;
                cell.font = p.font;
                cell.align = p.align;
            } else {
                cell.value = QVariant();   // duas primitivas na mesma célula: fica o texto
            }
            if (!text.isEmpty())
                cell.texts.append(text);
            ++cell.count;
            if (p.lines.size() > 1)
                tall = true;
        }
        if (tall && band.heightMm > 0)
            worksheet_set_row(m_ws, lxw_row_t(row), band.heightMm * kPtPerMm, nullptr);

        for (auto it = cells.cbegin(); it != cells.cend(); ++it)
            writeCell(row, it.key(), it.value());
    }

    void writeCell(int row, int col, const Cell& cell)
    {
        const lxw_row_t r = lxw_row_t(row);
        const lxw_col_t c = lxw_col_t(col);
        const QVariant& v = cell.value;
        const QMetaType type = v.metaType();
        if (v.isValid() && !v.isNull()) {
            if (type == QMetaType::fromType<Money>()) {
                // Dinheiro sem formato no modelo aparece como "1.234,56": duas casas.
                Cell money = cell;
                if (money.format.kind != FormatKind::Currency && money.format.kind != FormatKind::Number)
                    money.format = DisplayFormat{FormatKind::Number, 2};
                worksheet_write_number(m_ws, r, c, v.value<Money>().toDouble(), format(NumKind::Number, money, false, false));
                return;
            }
            switch (type.id()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
                worksheet_write_number(m_ws, r, c, v.toDouble(), format(NumKind::Number, cell, true, false));
                return;
            case QMetaType::Double:
            case QMetaType::Float:
                worksheet_write_number(m_ws, r, c, v.toDouble(), format(NumKind::Number, cell, false, false));
                return;
            case QMetaType::QDate:
                if (v.toDate().isValid()) {
                    writeDateTime(r, c, QDateTime(v.toDate(), QTime(0, 0)),
                                  cell.format.kind == FormatKind::DateTime ? NumKind::DateTime : NumKind::Date, cell);
                    return;
                }
                break;
            case QMetaType::QDateTime:
                if (v.toDateTime().isValid()) {
                    const NumKind kind = cell.format.kind == FormatKind::Date   ? NumKind::Date
                                         : cell.format.kind == FormatKind::Time ? NumKind::Time
                                                                                : NumKind::DateTime;
                    writeDateTime(r, c, v.toDateTime(), kind, cell);
                    return;
                }
                break;
            case QMetaType::QTime:
                if (v.toTime().isValid()) {
                    lxw_datetime dt{0, 0, 0, v.toTime().hour(), v.toTime().minute(),
                                    v.toTime().second() + v.toTime().msec() / 1000.0};
                    worksheet_write_datetime(m_ws, r, c, &dt, format(NumKind::Time, cell, false, false));
                    return;
                }
                break;
            default:
                break;
            }
        }
        const QString text = cell.texts.join(QLatin1Char(' '));
        if (text.isEmpty())
            return;
        const bool wrap = text.contains(QLatin1Char('\n'));
        worksheet_write_string(m_ws, r, c, text.toUtf8().constData(), format(NumKind::Text, cell, false, wrap));
    }

    void writeDateTime(lxw_row_t r, lxw_col_t c, const QDateTime& value, NumKind kind, const Cell& cell)
    {
        const QDate d = value.date();
        const QTime t = value.time();
        lxw_datetime dt{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
        worksheet_write_datetime(m_ws, r, c, &dt, format(kind, cell, false, false));
    }

    void insertImage(int row, int col, const Primitive& p, const BandInstance& band)
    {
        if (p.image.isNull())
            return;
        QByteArray& png = m_images.emplace_back();
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!p.image.save(&buffer, "PNG"))
            return;
        QSizeF target = p.rectMm.size() * kPxPerMm;
        if (p.keepAspect)
            target = QSizeF(p.image.size()).scaled(target, Qt::KeepAspectRatio);
        lxw_image_options opt{};
        opt.x_offset = qMax(0, qRound((p.rectMm.left() - m_columns[col]) * kPxPerMm));
        opt.y_offset = qMax(0, qRound((p.rectMm.top() - band.topMm) * kPxPerMm));
        opt.x_scale = p.image.width() > 0 ? target.width() / p.image.width() : 1;
        opt.y_scale = p.image.height() > 0 ? target.height() / p.image.height() : 1;
        opt.object_position = LXW_OBJECT_MOVE_DONT_SIZE;
        worksheet_insert_image_buffer_opt(m_ws, lxw_row_t(row), lxw_col_t(col),
                                          reinterpret_cast<const unsigned char*>(png.constData()), size_t(png.size()),
                                          &opt);
    }

    const PreparedReport& m_report;
    QString m_path;
    ProgressFn m_progress;
    lxw_workbook* m_wb = nullptr;
    lxw_worksheet* m_ws = nullptr;
    QList<double> m_columns;
    QHash<QString, lxw_format*> m_formats;
    std::list<QByteArray> m_images;     // vivos até o fechamento da planilha
};

} // namespace

bool exportXlsx(const PreparedReport& report, const QString& path, const ProgressFn& progress)
{
    return XlsxWriter(report, path, progress).run();
}

} // namespace report
