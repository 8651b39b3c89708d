// Desempenho dos relatórios sobre um conjunto de tickets vendidos (as colunas
// de RELAT_TICKETS): tempo até a primeira página, renderização completa,
// PDF de 100.000 linhas e XLSX de 10.000, com o pico de memória do processo.
//
// Uso: bench_report [linhas-pdf] [linhas-xlsx] [pasta de saída]
#include "platform/report/tests/TicketFields.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportRenderer.h"
#include "platform/report/ReportTemplateIO.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;
using namespace report;

namespace {

// Modelo simples de tickets vendidos: título, cabeçalhos, uma linha por
// ticket com oito campos, total e rodapé com a página.
const QString kTemplate = uR"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1">
  <page paper="A4" orientation="portrait" margin-left="10" margin-top="10" margin-right="10" margin-bottom="10"/>
  <band type="title" height="14">
    <text x="0" y="0" width="190" height="8" font-size="18" bold="true" align="center">Relatório Tickets Vendidos</text>
    <text x="0" y="8" width="190" height="6" align="center">Período: [DATA_INI] até [DATA_FIM]</text>
  </band>
  <band type="column-header" height="6">
    <text x="0" y="0" width="12" height="6" bold="true">Ticket</text>
    <text x="12" y="0" width="34" height="6" bold="true">Entrada</text>
    <text x="46" y="0" width="34" height="6" bold="true">Pagamento</text>
    <text x="80" y="0" width="18" height="6" bold="true">Placa</text>
    <text x="98" y="0" width="26" height="6" bold="true">Tipo</text>
    <text x="124" y="0" width="30" height="6" bold="true">Forma pagto.</text>
    <text x="154" y="0" width="18" height="6" bold="true" align="right">Desconto</text>
    <text x="172" y="0" width="18" height="6" bold="true" align="right">Valor</text>
  </band>
  <band type="data" dataset="frxDBTicketVendido" height="5">
    <text x="0" y="0" width="12" height="5">[frxDBTicketVendido."ID"]</text>
    <text x="12" y="0" width="34" height="5" format="datetime">[frxDBTicketVendido."ENTRADA_DATA_HORA"]</text>
    <text x="46" y="0" width="34" height="5" format="datetime">[frxDBTicketVendido."PAGTO_DATA_HORA"]</text>
    <text x="80" y="0" width="18" height="5">[frxDBTicketVendido."PLACA_VEICULO"]</text>
    <text x="98" y="0" width="26" height="5">[frxDBTicketVendido."DESC_TIPO_VEICULO"]</text>
    <text x="124" y="0" width="30" height="5">[frxDBTicketVendido."FORMA_PAGAMENTO"]</text>
    <text x="154" y="0" width="18" height="5" format="currency" align="right">[frxDBTicketVendido."DESCONTO"]</text>
    <text x="172" y="0" width="18" height="5" format="currency" align="right">[frxDBTicketVendido."PAGTO_VALOR"]</text>
  </band>
  <band type="summary" height="8">
    <text x="120" y="1" width="50" height="6" bold="true">Total recebido:</text>
    <text x="150" y="1" width="40" height="6" bold="true" format="currency" align="right">[SUM(&lt;frxDBTicketVendido."PAGTO_VALOR"&gt;)]</text>
  </band>
  <band type="page-footer" height="6">
    <text x="100" y="0" width="90" height="6" align="right">Página [Page#] de [TotalPages#]</text>
  </band>
</report>
)"_s;

Dataset tickets(int rows)
{
    Dataset d(u"frxDBTicketVendido"_s, ticketFields());
    const QStringList estados{u"PAGO"_s, u"SAIU"_s};
    const QStringList tarifas{u"Avulso"_s, u"Diária"_s, u"Pernoite"_s};
    const QStringList tipos{u"Carro"_s, u"Moto"_s, u"Caminhonete"_s};
    const QStringList formas{u"Dinheiro"_s, u"Cartão de Débito"_s, u"Cartão de Crédito"_s, u"PIX"_s};
    const QString entrada = u"Entrada 1"_s, saida = u"Saída 1"_s;
    const QDateTime start(QDate(2026, 3, 1), QTime(7, 0));
    d.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        const QDateTime in = start.addSecs(qint64(i) * 25);
        const QDateTime paid = in.addSecs(3600 + (i % 7) * 600);
        const QString placa = QString::asprintf("%c%c%c%d%c%02d", 'A' + i % 26, 'A' + (i / 26) % 26,
                                                'A' + (i / 676) % 26, i % 10, 'A' + (i / 10) % 26, i % 100);
        d.addRow({qint64(i + 1), estados[i % 2], in, paid, QVariant::fromValue(Money::fromCents(500 + (i % 40) * 50)),
                  tarifas[i % 3], paid.addSecs(300), (i % 5 == 0) ? QVariant(u"Cliente %1"_s.arg(i % 1000)) : QVariant(),
                  tipos[i % 3], placa, formas[i % 4], QVariant(),
                  QVariant::fromValue(Money::fromCents((i % 10 == 0) ? 100 : 0)), entrada, saida});
    }
    return d;
}

ReportInput inputFor(int rows)
{
    ReportInput in;
    in.datasets.append(tickets(rows));
    in.setVariable(u"DATA_INI"_s, u"01/03/2026 00:00:01"_s);
    in.setVariable(u"DATA_FIM"_s, u"31/03/2026 23:59:59"_s);
    in.now = QDateTime(QDate(2026, 3, 31), QTime(18, 0));
    return in;
}

long rssMb()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong() / 1024;
    return 0;
}

long peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;   // KB no Linux
}

double secs(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e9;
}

struct Run {
    double firstPage = 0, render = 0, write = 0;
    int pages = 0;
    qint64 bytes = 0;
    long rssData = 0, rssReport = 0;
};

Run run(const ReportTemplate& tpl, int rows, const QString& path, bool (*exporter)(const PreparedReport&, const QString&, const ProgressFn&))
{
    Run r;
    ReportInput input = inputFor(rows);
    r.rssData = rssMb();
    validateTemplate(tpl, input, u"bench.fr3"_s);
    QElapsedTimer t;
    t.start();
    {
        ReportRenderer renderer(tpl, std::move(input));
        renderer.step(1);
        r.firstPage = secs(t);
        while (!renderer.step(100)) {
        }
        r.render = secs(t);
        const PreparedReport report = renderer.takeResult();
        r.pages = int(report.pages.size());
        r.rssReport = rssMb();
        QElapsedTimer w;
        w.start();
        exporter(report, path, {});
        r.write = secs(w);
    }
    r.bytes = QFileInfo(path).size();
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);   // fontes (QT_QPA_PLATFORM=offscreen sem tela)
    const QStringList args = app.arguments();
    const int pdfRows = args.size() > 1 ? args[1].toInt() : 100000;
    const int xlsxRows = args.size() > 2 ? args[2].toInt() : 10000;
    QTemporaryDir tmp;
    const QString outDir = args.size() > 3 ? args[3] : tmp.path();

    const ReportTemplate tpl = parseTemplate(kTemplate.toUtf8(), u"bench.fr3"_s);
    std::printf("Relatório de tickets vendidos (modelo de 8 campos por linha)\n");

    const long before = peakRssMb();
    const Run pdf = run(tpl, pdfRows, QDir(outDir).filePath(u"bench.pdf"_s), &exportPdf);
    const long pdfPeak = peakRssMb();
    std::printf("PDF  %7d linhas: 1ª página %.3f s; renderização %.2f s (%d páginas); PDF %.2f s (%.1f MB); "
                "total %.2f s; pico de memória %ld MB (antes: %ld MB)\n",
                pdfRows, pdf.firstPage, pdf.render, pdf.pages, pdf.write, pdf.bytes / 1048576.0, pdf.render + pdf.write,
                pdfPeak, before);
    std::printf("     memória: %ld MB com os dados, %ld MB com os dados e o relatório pronto\n", pdf.rssData, pdf.rssReport);

    const Run xlsx = run(tpl, xlsxRows, QDir(outDir).filePath(u"bench.xlsx"_s), &exportXlsx);
    std::printf("XLSX %7d linhas: 1ª página %.3f s; renderização %.2f s (%d páginas); XLSX %.2f s (%.1f MB); "
                "total %.2f s\n",
                xlsxRows, xlsx.firstPage, xlsx.render, xlsx.pages, xlsx.write, xlsx.bytes / 1048576.0,
                xlsx.render + xlsx.write);

    const Run docx = run(tpl, xlsxRows, QDir(outDir).filePath(u"bench.docx"_s), &exportDocx);
    std::printf("DOCX %7d linhas: renderização %.2f s; DOCX %.2f s (%.1f MB)\n", xlsxRows, docx.render, docx.write,
                docx.bytes / 1048576.0);

    const bool ok = pdf.render + pdf.write <= 10.0 && pdfPeak <= 400 && xlsx.render + xlsx.write <= 3.0;
    std::printf("%s\n", ok ? "Dentro das metas (PDF <= 10 s e <= 400 MB; XLSX <= 3 s)."
                           : "FORA das metas (PDF <= 10 s e <= 400 MB; XLSX <= 3 s).");
    return ok ? 0 : 1;
}
