#include "platform/report/ReportExport.h"
#include "platform/report/ReportOutput_p.h"
#include "platform/report/ReportPainter.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace report {

namespace {

constexpr int kPdfDpi = 1200;

} // namespace

bool exportPdf(const PreparedReport& report, const QString& path, const ProgressFn& progress)
{
    detail::OutputFile out(path);
    QFile file(out.tempPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        detail::throwWriteError(path, file.errorString());

    const int total = int(report.pages.size());
    {
        // Texto continua texto (fontes TrueType embutidas em subconjunto); as
        // imagens vão em JPEG pelo próprio gerador de PDF do Qt.
        QPdfWriter writer(&file);
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
        writer.setResolution(kPdfDpi);
        writer.setTitle(report.title);
        writer.setCreator(QStringLiteral("QuilvexTavolim"));
        writer.setPageLayout(total > 0 ? detail::pageLayoutOf(report.pages.first()) : detail::pageLayoutOf(Page{}));

        QPainter painter;
        if (!painter.begin(&writer))
            detail::throwWriteError(path, QStringLiteral("falha ao iniciar o PDF"));
        const double k = kPdfDpi / 25.4;
        for (int i = 0; i < total; ++i) {
            if (progress && !progress(i, total)) {
                painter.end();
                return false;   // OutputFile apaga o temporário
            }
            if (i > 0) {
                if (report.pages[i].sizeMm != report.pages[i - 1].sizeMm)
                    writer.setPageLayout(detail::pageLayoutOf(report.pages[i]));
                writer.newPage();
            }
            paintPage(painter, report.pages[i], k);
        }
        painter.end();
    }
    file.flush();
    if (file.error() != QFileDevice::NoError)
        detail::throwWriteError(path, file.errorString());
    file.close();
    if (progress)
        progress(total, total);
    out.commit();
    return true;
}

} // namespace report
