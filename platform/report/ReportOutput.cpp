#include "platform/report/ReportOutput_p.h"

#include "platform/report/ReportData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace report::detail {

void throwWriteError(const QString& path, const QString& reason)
{
    QString text = QStringLiteral("Não foi possível gravar o arquivo %1").arg(QDir::toNativeSeparators(path));
    if (!reason.isEmpty())
        text += QStringLiteral(": ") + reason;
    throw ReportError(text);
}

OutputFile::OutputFile(QString path) : m_path(std::move(path))
{
    const QFileInfo info(m_path);
    if (m_path.isEmpty() || info.fileName().isEmpty())
        throwWriteError(m_path, QStringLiteral("nome de arquivo vazio"));
    if (info.isDir())
        throwWriteError(m_path, QStringLiteral("é uma pasta"));
    QTemporaryFile tmp(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    tmp.setAutoRemove(false);
    if (!tmp.open())
        throwWriteError(m_path, tmp.errorString());
    m_temp = tmp.fileName();
    tmp.close();
}

OutputFile::~OutputFile()
{
    if (!m_done && !m_temp.isEmpty())
        QFile::remove(m_temp);
}

void OutputFile::commit()
{
    // rename() troca o destino de uma vez (sem janela em que ele não existe).
    if (std::rename(QFile::encodeName(m_temp).constData(), QFile::encodeName(m_path).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(m_temp);
        m_done = true;
        throwWriteError(m_path, reason);
    }
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    m_done = true;
}

QPageLayout pageLayoutOf(const Page& page)
{
    QSizeF size = page.sizeMm;
    if (size.isEmpty())
        size = QSizeF(210, 297);
    const bool landscape = size.width() > size.height();
    const QSizeF portrait = landscape ? size.transposed() : size;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

QList<BandRef> flowBands(const PreparedReport& report)
{
    QList<BandRef> out;
    const int last = int(report.pages.size()) - 1;
    for (int p = 0; p <= last; ++p) {
        const Page& page = report.pages[p];
        QList<QList<int>> perBand(page.bands.size());
        for (int i = 0; i < page.primitives.size(); ++i) {
            const int b = page.primitives[i].band;
            if (b >= 0 && b < perBand.size())
                perBand[b].append(i);
        }
        // Instâncias na ordem vertical da folha (o rodapé de página é
        // montado antes das linhas em alguns renderizadores).
        QList<int> order(page.bands.size());
        for (int b = 0; b < order.size(); ++b)
            order[b] = b;
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return page.bands[a].topMm < page.bands[b].topMm; });
        for (int b : order) {
            const BandKind kind = page.bands[b].kind;
            if ((kind == BandKind::PageHeader || kind == BandKind::ColumnHeader) && p > 0)
                continue;
            if (kind == BandKind::PageFooter && p < last)
                continue;
            BandRef ref{p, b, perBand[b]};
            std::stable_sort(ref.primitives.begin(), ref.primitives.end(), [&](int a, int c) {
                const QRectF& ra = page.primitives[a].rectMm;
                const QRectF& rc = page.primitives[c].rectMm;
                if (qAbs(ra.top() - rc.top()) > 1.0)
                    return ra.top() < rc.top();
                return ra.left() < rc.left();
            });
            out.append(std::move(ref));
        }
    }
    return out;
}

QList<double> columnPositions(QList<double> lefts, double mergeMm)
{
    std::sort(lefts.begin(), lefts.end());
    QList<double> cols;
    for (double x : lefts)
        if (cols.isEmpty() || x - cols.last() >= mergeMm)
            cols.append(x);
    return cols;
}

int columnOf(const QList<double>& columns, double x, double)
{
    // Toda borda fica na coluna que começa nela ou logo antes (as posições
    // juntadas são sempre maiores ou iguais ao começo da sua coluna).
    int col = 0;
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i] <= x + 1e-6)
            col = i;
        else
            break;
    return col;
}

QString cleanText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x20 && u != '\t' && u != '\n')
            continue;
        if (u == 0xFFFE || u == 0xFFFF)
            continue;
        out.append(c);
    }
    return out;
}

} // namespace report::detail
