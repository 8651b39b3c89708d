#include "OutputFixture.h"
#include "OutputTestUtil.h"

#include "platform/report/ReportData.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPainter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace outputtest;
using namespace Qt::Literals::StringLiterals;

namespace {

enum class Format { Pdf, Xlsx, Docx };

bool exportAs(Format f, const PreparedReport& r, const QString& path, const ProgressFn& progress = {})
{
    switch (f) {
    case Format::Pdf:
        return exportPdf(r, path, progress);
    case Format::Xlsx:
        return exportXlsx(r, path, progress);
    case Format::Docx:
        return exportDocx(r, path, progress);
    }
    return false;
}

QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ReportError& e) {
        return e.text();
    }
    return {};
}

QImage paint(const Page& page, double k, const QString& highlight = {})
{
    QImage img(qCeil(page.sizeMm.width() * k), qCeil(page.sizeMm.height() * k), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    paintPage(p, page, k, highlight);
    p.end();
    return img;
}

bool isDark(QRgb c)
{
    return qGray(c) < 110;
}

bool isInk(QRgb c)
{
    return qGray(c) < 235;
}

bool isHighlight(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) > 180 && qBlue(c) < 140;
}

// Caixa dos pixels escuros dentro de um retângulo em mm.
QRect darkBox(const QImage& img, const QRectF& mm, double k)
{
    QRect box;
    const QRect area = QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k).toAlignedRect() & img.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isDark(img.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

int countPixels(const QImage& img, bool (*pred)(QRgb))
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += pred(img.pixel(x, y)) ? 1 : 0;
    return n;
}

// Células de uma planilha: referência -> (tipo, valor, formato numérico).
struct XCell {
    QString type;
    QString value;
    QString numFmt;
};

QMap<QString, XCell> readSheet(const QString& xlsx)
{
    QStringList shared;
    {
        QXmlStreamReader x(zipEntry(xlsx, u"xl/sharedStrings.xml"_s));
        QString cur;
        bool inSi = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"si") {
                inSi = true;
                cur.clear();
            } else if (x.isStartElement() && x.name() == u"t" && inSi) {
                cur += x.readElementText();
            } else if (x.isEndElement() && x.name() == u"si") {
                shared.append(cur);
                inSi = false;
            }
        }
    }
    QMap<int, QString> fmts{{0, {}}, {1, u"0"_s}, {2, u"0.00"_s}, {3, u"#,##0"_s}, {4, u"#,##0.00"_s}};
    QList<int> xfFmt;
    {
        QXmlStreamReader x(zipEntry(xlsx, u"xl/styles.xml"_s));
        bool inXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"numFmt")
                fmts[x.attributes().value(QLatin1String("numFmtId")).toInt()] = x.attributes().value(QLatin1String("formatCode")).toString();
            else if (x.isStartElement() && x.name() == u"cellXfs")
                inXfs = true;
            else if (x.isEndElement() && x.name() == u"cellXfs")
                inXfs = false;
            else if (inXfs && x.isStartElement() && x.name() == u"xf")
                xfFmt.append(x.attributes().value(QLatin1String("numFmtId")).toInt());
        }
    }
    QMap<QString, XCell> cells;
    QXmlStreamReader x(zipEntry(xlsx, u"xl/worksheets/sheet1.xml"_s));
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement() || x.name() != u"c")
            continue;
        XCell c;
        const QString ref = x.attributes().value(QLatin1String("r")).toString();
        c.type = x.attributes().value(QLatin1String("t")).toString();
        const int s = x.attributes().value(QLatin1String("s")).toInt();
        c.numFmt = fmts.value(xfFmt.value(s));
        while (!(x.isEndElement() && x.name() == u"c") && !x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"v")
                c.value = x.readElementText();
        }
        if (c.type == u"s")
            c.value = shared.value(c.value.toInt());
        cells.insert(ref, c);
    }
    return cells;
}

double excelSerial(const QDateTime& dt)
{
    return QDate(1899, 12, 30).daysTo(dt.date()) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

void compareReports(const PreparedReport& a, const PreparedReport& b)
{
    QCOMPARE(b.title, a.title);
    QVERIFY(b.page == a.page);
    QCOMPARE(b.complete, a.complete);
    QCOMPARE(b.outline.size(), a.outline.size());
    for (int i = 0; i < a.outline.size(); ++i) {
        QCOMPARE(b.outline[i].title, a.outline[i].title);
        QCOMPARE(b.outline[i].page, a.outline[i].page);
        QCOMPARE(b.outline[i].yMm, a.outline[i].yMm);
        QCOMPARE(b.outline[i].level, a.outline[i].level);
    }
    QCOMPARE(b.pages.size(), a.pages.size());
    for (int p = 0; p < a.pages.size(); ++p) {
        const Page& x = a.pages[p];
        const Page& y = b.pages[p];
        QCOMPARE(y.sizeMm, x.sizeMm);
        QCOMPARE(y.marginsMm, x.marginsMm);
        QCOMPARE(y.bands.size(), x.bands.size());
        for (int i = 0; i < x.bands.size(); ++i) {
            QCOMPARE(int(y.bands[i].kind), int(x.bands[i].kind));
            QCOMPARE(y.bands[i].bandName, x.bands[i].bandName);
            QCOMPARE(y.bands[i].dataset, x.bands[i].dataset);
            QCOMPARE(y.bands[i].row, x.bands[i].row);
            QCOMPARE(y.bands[i].topMm, x.bands[i].topMm);
            QCOMPARE(y.bands[i].heightMm, x.bands[i].heightMm);
        }
        QCOMPARE(y.primitives.size(), x.primitives.size());
        for (int i = 0; i < x.primitives.size(); ++i) {
            const Primitive& u = x.primitives[i];
            const Primitive& v = y.primitives[i];
            QCOMPARE(int(v.kind), int(u.kind));
            QCOMPARE(v.rectMm, u.rectMm);
            QCOMPARE(v.band, u.band);
            QCOMPARE(v.lines, u.lines);
            QVERIFY(v.font == u.font);
            QCOMPARE(v.textColor, u.textColor);
            QCOMPARE(int(v.align), int(u.align));
            QVERIFY(v.frame == u.frame);
            QCOMPARE(v.fill, u.fill);
            QCOMPARE(v.value.metaType(), u.value.metaType());
            QVERIFY2(v.value == u.value, qPrintable(u.value.toString()));
            QVERIFY(v.format == u.format);
            QCOMPARE(v.lineWidthMm, u.lineWidthMm);
            QCOMPARE(v.lineColor, u.lineColor);
            QCOMPARE(v.image.convertToFormat(QImage::Format_RGB32), u.image.convertToFormat(QImage::Format_RGB32));
            QCOMPARE(v.keepAspect, u.keepAspect);
        }
    }
}

} // namespace

class TestReportOutput : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString file(const QString& name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
    }

    // --- pintor -----------------------------------------------------------

    void painterDrawsEveryPrimitive()
    {
        const PreparedReport r = ticketsReport();
        const double k = 4;
        const QImage p1 = paint(r.pages[0], k);
        const QImage p2 = paint(r.pages[1], k);
        // Imagem do título (vermelha) no seu retângulo.
        const QRgb logo = p1.pixel(int(20 * k), int(15 * k));
        QVERIFY(qRed(logo) > 150 && qGreen(logo) < 80);
        // Preenchimento do total (cinza) à esquerda do texto alinhado à direita.
        QCOMPARE(QColor(p2.pixel(int(92 * k), int(34 * k))), QColor(230, 230, 230));
        // Borda esquerda do retângulo do rodapé e a linha sob a 1ª linha de dados.
        QVERIFY(isInk(p1.pixel(int(10 * k), int(284 * k))));
        QVERIFY(isInk(p1.pixel(int(100 * k), int(47 * k))));
        QVERIFY(!isInk(p1.pixel(int(100 * k), int(49 * k))));
        // Linha de moldura inferior do cabeçalho de colunas.
        QVERIFY(isInk(p1.pixel(int(12 * k), int(42 * k))));
        // Nada fora das primitivas: a margem direita fica branca.
        QCOMPARE(darkBox(p1, QRectF(201, 0, 9, 297), k), QRect());
    }

    void painterAlignsAndScalesText()
    {
        const PreparedReport r = ticketsReport();
        const Page& page = r.pages[0];
        for (double k : {4.0, 8.0}) {
            const QImage img = paint(page, k);
            const QRect placa = darkBox(img, QRectF(10, 42.6, 30, 4), k);   // à esquerda
            const QRect valor = darkBox(img, QRectF(90, 42.6, 30, 4), k);   // à direita
            const QRect title = darkBox(img, QRectF(40, 10, 160, 10), k); // centrado
            QVERIFY(!placa.isEmpty() && !valor.isEmpty() && !title.isEmpty());
            QVERIFY2(placa.left() < (10 + 2) * k, "texto à esquerda começa junto da borda");
            QVERIFY2(valor.right() > (120 - 2) * k && valor.left() > 95 * k, "texto à direita termina junto da borda");
            const double mid = (title.left() + title.right()) / 2.0;
            QVERIFY2(qAbs(mid - 120 * k) < 2 * k, "título centrado");
            // Altura do texto de 13 px: perto de 2,4 mm das maiúsculas às descendentes.
            QVERIFY(placa.height() > 1.5 * k && placa.height() < 3.5 * k);
        }
        // A mesma largura em mm em qualquer zoom (as fontes seguem a escala).
        const QRect a = darkBox(paint(page, 4), QRectF(10, 42.6, 30, 4), 4);
        const QRect b = darkBox(paint(page, 8), QRectF(10, 42.6, 30, 4), 8);
        QVERIFY2(qAbs(b.width() / 8.0 - a.width() / 4.0) < 1.0, qPrintable(u"%1 x %2"_s.arg(a.width()).arg(b.width())));
    }

    void painterHighlights_data()
    {
        QTest::addColumn<QString>("find");
        QTest::addColumn<bool>("marked");
        QTest::newRow("sem busca") << QString() << false;
        QTest::newRow("placa, outra caixa") << u"abc1d"_s << true;
        QTest::newRow("acento") << u"PERÍODO"_s << true;
        QTest::newRow("ausente") << u"nada disso"_s << false;
    }
    void painterHighlights()
    {
        QFETCH(QString, find);
        QFETCH(bool, marked);
        const QImage img = paint(ticketsReport().pages[0], 4, find);
        QCOMPARE(countPixels(img, isHighlight) > 20, marked);
    }

    // --- PDF --------------------------------------------------------------

    void pdfKeepsTextPagesAndFonts()
    {
        PreparedReport r = ticketsReport();
        const QString path = file(u"tickets.pdf"_s);
        QVERIFY(exportPdf(r, path));

        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(8).startsWith("%PDF-1.6"));
        f.close();

        const QString text = run(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
        for (const TicketRow& t : ticketRows()) {
            QVERIFY2(text.contains(t.placa), qPrintable(t.placa));
            QVERIFY2(text.contains(u"R$ "_s + t.valor.toBR()), qPrintable(t.valor.toBR()));
            QVERIFY(text.contains(t.entrada.toString(u"dd/MM/yyyy hh:mm:ss"_s)));
        }
        QVERIFY(text.contains(u"Sócio & <amigo>"_s));
        QVERIFY(text.contains(u"Relatório Tickets Vendidos"_s));
        QVERIFY(text.contains(u"Página 1 de 2"_s) && text.contains(u"Página 2 de 2"_s));

        const QString info = run(u"pdfinfo"_s, {path});
        QVERIFY2(info.contains(QRegularExpression(u"Pages:\\s+2\\n"_s)), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression(u"Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)"_s)),
                 qPrintable(info));
        QVERIFY(!info.contains(u"Encrypted:      yes"_s));

        // Toda fonte usada vai embutida.
        const QStringList fonts = run(u"pdffonts"_s, {path}).split(u'\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY(!fonts.isEmpty());
        for (const QString& line : fonts)
            QVERIFY2(line.contains(QRegularExpression(u"\\s+yes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"_s)),
                     qPrintable(line));
        // O logotipo vai como JPEG.
        const QString images = run(u"pdfimages"_s, {u"-list"_s, path});
        QVERIFY2(images.contains(u"jpeg"_s), qPrintable(images));

        // Folha deitada sai deitada.
        for (Page& p : r.pages)
            p.sizeMm = QSizeF(297, 210);
        QVERIFY(exportPdf(r, path));
        const QString landscape = run(u"pdfinfo"_s, {path});
        QVERIFY2(landscape.contains(QRegularExpression(u"Page size:\\s+84[12](\\.\\d+)? x 595(\\.\\d+)? pts"_s)),
                 qPrintable(landscape));
    }

    // --- XLSX -------------------------------------------------------------

    void xlsxRowsPerBandWithTypedCells()
    {
        const QString path = file(u"tickets.xlsx"_s);
        QVERIFY(exportXlsx(ticketsReport(), path));
        const QMap<QString, XCell> cells = readSheet(path);
        QVERIFY(!cells.isEmpty());

        // Linhas: título, cabeçalho de página, de colunas, 4 dados, resumo e o
        // rodapé da última folha (os repetidos das outras folhas não entram).
        QCOMPARE(cells.value(u"B1"_s).value, u"Relatório Tickets Vendidos"_s);
        QVERIFY(cells.value(u"A2"_s).value.startsWith(u"Período"_s));
        QCOMPARE(cells.value(u"A3"_s).value, u"Placa"_s);
        QCOMPARE(cells.value(u"D3"_s).value, u"Valor"_s);
        const QList<TicketRow> rows = ticketRows();
        Money total;
        for (int i = 0; i < rows.size(); ++i) {
            const QString n = QString::number(4 + i);
            const XCell placa = cells.value(u"A"_s + n);
            QCOMPARE(placa.type, u"s"_s);
            QCOMPARE(placa.value, rows[i].placa);
            const XCell entrada = cells.value(u"C"_s + n);
            QCOMPARE(entrada.type, QString());          // numérica
            QCOMPARE(entrada.numFmt, u"dd/mm/yyyy hh:mm:ss"_s);
            QVERIFY(qAbs(entrada.value.toDouble() - excelSerial(rows[i].entrada)) < 1e-6);
            const XCell valor = cells.value(u"D"_s + n);
            QCOMPARE(valor.type, QString());
            QCOMPARE(valor.numFmt, u"#,##0.00"_s);
            QCOMPARE(valor.value.toDouble(), rows[i].valor.toDouble());
            total += rows[i].valor;
        }
        QCOMPARE(cells.value(u"E5"_s).value, u"Sócio & <amigo>"_s);
        QCOMPARE(cells.value(u"C8"_s).value, u"Total:"_s);
        QCOMPARE(cells.value(u"D8"_s).value.toDouble(), total.toDouble());
        QCOMPARE(cells.value(u"D8"_s).numFmt, u"#,##0.00"_s);
        QCOMPARE(cells.value(u"F9"_s).value, u"Página 2 de 2"_s);
        for (const XCell& c : cells)
            QVERIFY(c.value != u"Página 1 de 2"_s);
        QVERIFY(!cells.contains(u"A10"_s));

        // O logotipo vai como PNG.
        bool found = false;
        const QByteArray png = zipEntry(path, u"xl/media/image1.png"_s, &found);
        QVERIFY(found);
        QCOMPARE(QImage::fromData(png, "PNG").size(), QSize(40, 20));
    }

    void xlsxDatesAndNumbers_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("numFmt");
        QTest::addColumn<double>("number");
        QTest::newRow("data") << QVariant(QDate(2026, 3, 15)) << int(FormatKind::Date) << 2 << u"dd/mm/yyyy"_s
                              << double(QDate(1899, 12, 30).daysTo(QDate(2026, 3, 15)));
        QTest::newRow("data sem formato") << QVariant(QDate(2026, 1, 1)) << int(FormatKind::None) << 2 << u"dd/mm/yyyy"_s
                                          << double(QDate(1899, 12, 30).daysTo(QDate(2026, 1, 1)));
        QTest::newRow("hora") << QVariant(QTime(12, 0)) << int(FormatKind::Time) << 2 << u"hh:mm:ss"_s << 0.5;
        QTest::newRow("inteiro") << QVariant(qint64(42)) << int(FormatKind::None) << 2 << u"0"_s << 42.0;
        QTest::newRow("número 3 casas") << QVariant(1.2345) << int(FormatKind::Number) << 3 << u"#,##0.000"_s << 1.2345;
        QTest::newRow("dinheiro sem formato") << QVariant::fromValue(Money::fromCents(123456)) << int(FormatKind::None) << 2
                                              << u"#,##0.00"_s << 1234.56;
        QTest::newRow("dinheiro negativo") << QVariant::fromValue(Money::fromCents(-150)) << int(FormatKind::Currency) << 2
                                           << u"#,##0.00"_s << -1.5;
    }
    void xlsxDatesAndNumbers()
    {
        QFETCH(QVariant, value);
        QFETCH(int, kind);
        QFETCH(int, decimals);
        QFETCH(QString, numFmt);
        QFETCH(double, number);
        PreparedReport r;
        Page page;
        page.sizeMm = QSizeF(210, 297);
        page.bands.append(BandInstance{});
        Primitive p = valued(0, QRectF(10, 10, 30, 5), u"texto mostrado"_s, value, FormatKind(kind));
        p.format.decimals = decimals;
        page.primitives.append(p);
        r.pages.append(page);
        const QString path = file(u"one.xlsx"_s);
        QVERIFY(exportXlsx(r, path));
        const XCell c = readSheet(path).value(u"A1"_s);
        QCOMPARE(c.type, QString());
        QCOMPARE(c.numFmt, numFmt);
        QCOMPARE(c.value.toDouble(), number);
    }

    // --- DOCX -------------------------------------------------------------

    void docxTextsAndTable()
    {
        const QString path = file(u"tickets.docx"_s);
        QVERIFY(exportDocx(ticketsReport(), path));
        const QStringList names = zipNames(path);
        for (const QString& n : {u"[Content_Types].xml"_s, u"_rels/.rels"_s, u"word/document.xml"_s,
                                 u"word/_rels/document.xml.rels"_s, u"word/styles.xml"_s, u"word/media/image1.png"_s})
            QVERIFY2(names.contains(n), qPrintable(n));
        const QByteArray types = zipEntry(path, u"[Content_Types].xml"_s);
        QVERIFY(types.contains("PartName=\"/word/document.xml\""));
        QVERIFY(types.contains("wordprocessingml.document.main+xml"));
        QVERIFY(types.contains("Extension=\"png\""));
        QVERIFY(zipEntry(path, u"_rels/.rels"_s).contains("Target=\"word/document.xml\""));
        QVERIFY(zipEntry(path, u"word/_rels/document.xml.rels"_s).contains("Target=\"media/image1.png\""));
        QCOMPARE(QImage::fromData(zipEntry(path, u"word/media/image1.png"_s), "PNG").size(), QSize(40, 20));

        const QByteArray xml = zipEntry(path, u"word/document.xml"_s);
        QVERIFY(xml.contains("Sócio &amp; &lt;amigo&gt;"));
        // Parágrafos fora das tabelas e linhas das tabelas, com os textos.
        QStringList paragraphs;
        QList<QStringList> tableRows;
        int tables = 0, headerRows = 0, depth = 0;
        QXmlStreamReader x(xml);
        QString para;
        QStringList row;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                if (x.name() == u"tbl") {
                    ++tables;
                    ++depth;
                } else if (x.name() == u"tr") {
                    row.clear();
                } else if (x.name() == u"tblHeader") {
                    ++headerRows;
                } else if (x.name() == u"p") {
                    para.clear();
                } else if (x.name() == u"t") {
                    para += x.readElementText();
                } else if (x.name() == u"tab" && !x.attributes().hasAttribute(QLatin1String("w:val"))) {
                    para += u'\t';
                }
            } else if (x.isEndElement()) {
                if (x.name() == u"tbl")
                    --depth;
                else if (x.name() == u"tr")
                    tableRows.append(row);
                else if (x.name() == u"p")
                    (depth ? row : paragraphs).append(para);
            }
        }
        QVERIFY2(!x.hasError(), qPrintable(x.errorString()));
        QCOMPARE(tables, 1);
        QCOMPARE(headerRows, 1);
        QCOMPARE(tableRows.size(), 5);
        QCOMPARE(tableRows[0], (QStringList{u"Placa"_s, u"Entrada"_s, u"Valor"_s, u"Observação"_s}));
        const QList<TicketRow> rows = ticketRows();
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(tableRows[i + 1].value(0), rows[i].placa);
            QCOMPARE(tableRows[i + 1].value(2), u"R$ "_s + rows[i].valor.toBR());
            QCOMPARE(tableRows[i + 1].value(3), rows[i].obs);
        }
        QVERIFY2(paragraphs.contains(u"\tRelatório Tickets Vendidos"_s), qPrintable(paragraphs.join(u'|')));
        QVERIFY(paragraphs.contains(u"Total:\tR$ 1.254,06"_s));
        QVERIFY(paragraphs.contains(u"Página 2 de 2"_s));
        QVERIFY(!paragraphs.contains(u"Página 1 de 2"_s));
        QVERIFY(xml.contains("w:orient") == false);
        QVERIFY(xml.contains("<w:pgSz w:w=\"11906\" w:h=\"16838\"/>"));
    }

    // --- comum às três exportações ---------------------------------------

    void exportFileHandling_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("ext");
        QTest::newRow("pdf") << int(Format::Pdf) << u"pdf"_s;
        QTest::newRow("xlsx") << int(Format::Xlsx) << u"xlsx"_s;
        QTest::newRow("docx") << int(Format::Docx) << u"docx"_s;
    }
    void exportFileHandling()
    {
        QFETCH(int, format);
        QFETCH(QString, ext);
        const Format f = Format(format);
        const PreparedReport r = ticketsReport();
        QTemporaryDir dir;
        const QString path = dir.filePath(u"saida."_s + ext);

        // Arquivo existente: substituído sem perguntar.
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("antigo");
        }
        QList<int> seen;
        QVERIFY(exportAs(f, r, path, [&](int done, int total) {
            seen.append(done);
            return total > 0;
        }));
        QVERIFY(QFileInfo(path).size() > 100);
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.first(), 0);

        // Cancelado pelo progresso: devolve false, o anterior fica intacto e
        // não sobra arquivo temporário.
        const QByteArray before = [&] {
            QFile x(path);
            x.open(QIODevice::ReadOnly);
            return x.readAll();
        }();
        int calls = 0;
        QVERIFY(!exportAs(f, r, path, [&](int, int) { return ++calls < 2; }));
        QFile again(path);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"saida."_s + ext});

        // Relatório sem páginas (geração interrompida logo no início): um
        // arquivo válido e vazio.
        const QString empty = dir.filePath(u"vazio."_s + ext);
        QVERIFY(exportAs(f, PreparedReport{}, empty));
        QVERIFY(QFileInfo(empty).size() > 0);
        if (f != Format::Pdf)
            QVERIFY(zipNames(empty).size() >= 3);
        QFile::remove(empty);

        // Pasta sem escrita ou inexistente: ReportError com o caminho.
        const QString missing = dir.filePath(u"nao/existe/saida."_s + ext);
        const QString err = errorOf([&] { exportAs(f, r, missing); });
        QVERIFY2(err.startsWith(u"Não foi possível gravar o arquivo "_s) && err.contains(missing), qPrintable(err));
        if (::geteuid() != 0) {
            const QString ro = dir.filePath(u"ro"_s);
            QVERIFY(QDir().mkdir(ro));
            ::chmod(QFile::encodeName(ro).constData(), 0555);
            QVERIFY(!errorOf([&] { exportAs(f, r, ro + u"/x."_s + ext); }).isEmpty());
        }
    }

    // --- relatório preparado ---------------------------------------------

    void preparedRoundTrip()
    {
        PreparedReport r = ticketsReport();
        r.page.orientation = QPageLayout::Landscape;
        r.page.paper = QPageSize::Letter;
        r.page.marginsMm = QMarginsF(5, 6, 7, 8);
        r.complete = false;
        // Todos os tipos de valor.
        Page& p = r.pages[1];
        const QList<QVariant> values{QVariant(qint64(-7)), QVariant(2.5), QVariant(QDate(2026, 2, 28)),
                                     QVariant(QTime(23, 59, 59, 1)), QVariant(QByteArray("\x00\x01", 2)),
                                     QVariant(QDateTime(QDate(2026, 3, 1), QTime(0, 0, 1)))};
        for (const QVariant& v : values)
            p.primitives.append(valued(0, QRectF(1, 2, 3, 4), v.toString(), v, FormatKind::None));
        p.primitives.last().textColor = QColor(10, 20, 30);
        p.primitives.last().frame = FrameSpec{true, false, true, false, 0.5, QColor(Qt::blue)};
        p.primitives.last().format = DisplayFormat{FormatKind::Number, 3};
        p.primitives.last().font.italic = true;

        const QString path = file(u"tickets.qrp"_s);
        savePrepared(r, path);
        compareReports(r, loadPrepared(path));
    }

    void preparedForeignFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        const QString foreign = u"não é um relatório preparado"_s;
        QTest::newRow("vazio") << QByteArray() << foreign;
        QTest::newRow("texto") << QByteArray("<?xml version=\"1.0\"?><report version=\"1\"/>") << foreign;
        QTest::newRow("pdf") << QByteArray("%PDF-1.6\n%...") << foreign;
        QByteArray future("QVXRELPRONTO\r\n\x1a\n", 16);
        future.append(QByteArray::fromHex("00000063"));
        QTest::newRow("versão futura") << future << u"formato mais novo (versão 99)"_s;
        QByteArray bad("QVXRELPRONTO\r\n\x1a\n", 16);
        bad.append(QByteArray::fromHex("00000001"));
        bad.append("lixo");
        QTest::newRow("cabeçalho quebrado") << bad << u"danificado"_s;
    }
    void preparedForeignFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        const QString path = file(u"estranho.qrp"_s);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        const QString err = errorOf([&] { loadPrepared(path); });
        QVERIFY2(err.contains(message) && err.contains(path), qPrintable(err));
    }

    void preparedTruncatedIsDamaged()
    {
        const QString path = file(u"inteiro.qrp"_s);
        savePrepared(ticketsReport(), path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray all = f.readAll();
        f.close();
        for (qsizetype cut : {all.size() - 1, all.size() / 2, qsizetype(30)}) {
            const QString part = file(u"parte.qrp"_s);
            QFile g(part);
            QVERIFY(g.open(QIODevice::WriteOnly | QIODevice::Truncate));
            g.write(all.left(cut));
            g.close();
            const QString err = errorOf([&] { loadPrepared(part); });
            QVERIFY2(err.contains(u"danificado"_s), qPrintable(err));
        }
        QVERIFY(errorOf([&] { loadPrepared(file(u"ausente.qrp"_s)); }).startsWith(u"Não foi possível abrir o arquivo"_s));
    }
};

QTEST_MAIN(TestReportOutput)
#include "test_report_output.moc"
