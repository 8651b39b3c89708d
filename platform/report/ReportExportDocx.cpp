#include "platform/report/ReportData.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportOutput_p.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QXmlStreamWriter>

#include <minizip/zip.h>

#include <algorithm>

// DOCX: um pacote WordprocessingML mínimo e válido ([Content_Types].xml,
// _rels/.rels, docProps/core.xml, word/document.xml, word/styles.xml,
// word/_rels/document.xml.rels e word/media/*.png).
namespace report {

namespace {

const QString W = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString R = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString WP = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
const QString A = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main");
const QString PIC = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/picture");

constexpr double kTwipsPerMm = 1440.0 / 25.4;
constexpr double kEmuPerMm = 36000.0;

QString twips(double mm)
{
    return QString::number(qMax(0LL, qRound64(mm * kTwipsPerMm)));
}

// Uma entrada aberta no ZIP como QIODevice de escrita (para o
// QXmlStreamWriter gravar o documento direto, sem montá-lo em memória).
class ZipEntryDevice : public QIODevice {
public:
    explicit ZipEntryDevice(zipFile zip) : m_zip(zip) { open(QIODevice::WriteOnly); }
    bool failed() const { return m_failed; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override
    {
        qint64 done = 0;
        while (done < len) {
            const unsigned chunk = unsigned(qMin<qint64>(len - done, 1 << 20));
            if (zipWriteInFileInZip(m_zip, data + done, chunk) != ZIP_OK) {
                m_failed = true;
                return -1;
            }
            done += chunk;
        }
        return len;
    }

private:
    zipFile m_zip;
    bool m_failed = false;
};

struct Image {
    QString rid;
    QString name;
    QByteArray png;
};

class DocxWriter {
public:
    DocxWriter(const PreparedReport& report, const QString& path, const ProgressFn& progress)
        : m_report(report), m_path(path), m_progress(progress)
    {
    }

    bool run()
    {
        detail::OutputFile out(m_path);
        const QByteArray name = QFile::encodeName(out.tempPath());
        m_zip = zipOpen64(name.constData(), APPEND_STATUS_CREATE);
        if (!m_zip)
            detail::throwWriteError(m_path, QStringLiteral("falha ao criar o arquivo compactado"));
        try {
            writeEntry(QStringLiteral("[Content_Types].xml"), contentTypes());
            writeEntry(QStringLiteral("_rels/.rels"), packageRels());
            writeEntry(QStringLiteral("docProps/core.xml"), coreProps());
            writeEntry(QStringLiteral("word/styles.xml"), styles());

            openEntry(QStringLiteral("word/document.xml"));
            ZipEntryDevice device(m_zip);
            const bool done = writeDocument(device);
            closeEntry(!device.failed());
            if (!done) {
                zipClose(m_zip, nullptr);
                m_zip = nullptr;
                return false;
            }
            for (const Image& img : m_images)
                writeEntry(QStringLiteral("word/media/") + img.name, img.png);
            writeEntry(QStringLiteral("word/_rels/document.xml.rels"), documentRels());
        } catch (...) {
            zipClose(m_zip, nullptr);
            m_zip = nullptr;
            throw;
        }
        const int rc = zipClose(m_zip, nullptr);
        m_zip = nullptr;
        if (rc != ZIP_OK)
            detail::throwWriteError(m_path, QStringLiteral("erro %1 ao fechar o arquivo compactado").arg(rc));
        if (m_progress)
            m_progress(m_total, m_total);
        out.commit();
        return true;
    }

private:
    void openEntry(const QString& name)
    {
        zip_fileinfo info{};
        const QDateTime now = QDateTime::currentDateTime();
        info.tmz_date.tm_year = uInt(now.date().year());
        info.tmz_date.tm_mon = uInt(now.date().month() - 1);
        info.tmz_date.tm_mday = uInt(now.date().day());
        info.tmz_date.tm_hour = uInt(now.time().hour());
        info.tmz_date.tm_min = uInt(now.time().minute());
        info.tmz_date.tm_sec = uInt(now.time().second());
        const QByteArray n = name.toUtf8();
        if (zipOpenNewFileInZip64(m_zip, n.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION, 1)
            != ZIP_OK)
            detail::throwWriteError(m_path, QStringLiteral("falha ao gravar %1 no arquivo compactado").arg(name));
    }

    void closeEntry(bool ok)
    {
        if (zipCloseFileInZip(m_zip) != ZIP_OK || !ok)
            detail::throwWriteError(m_path, QStringLiteral("falha ao gravar no arquivo compactado"));
    }

    void writeEntry(const QString& name, const QByteArray& data)
    {
        openEntry(name);
        const bool ok = data.isEmpty() || zipWriteInFileInZip(m_zip, data.constData(), unsigned(data.size())) == ZIP_OK;
        closeEntry(ok);
    }

    static QByteArray xmlHeader() { return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"); }

    static QByteArray contentTypes()
    {
        return xmlHeader() + QByteArrayLiteral(
            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
            "<Default Extension=\"png\" ContentType=\"image/png\"/>"
            "<Override PartName=\"/word/document.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
            "<Override PartName=\"/word/styles.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
            "<Override PartName=\"/docProps/core.xml\" "
            "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
            "</Types>");
    }

    static QByteArray packageRels()
    {
        return xmlHeader() + QByteArrayLiteral(
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
            "Target=\"word/document.xml\"/>"
            "<Relationship Id=\"rId2\" "
            "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
            "Target=\"docProps/core.xml\"/>"
            "</Relationships>");
    }

    QByteArray coreProps() const
    {
        QByteArray out;
        QXmlStreamWriter x(&out);
        x.writeStartDocument(QStringLiteral("1.0"), true);
        const QString cp = QStringLiteral("http://schemas.openxmlformats.org/package/2006/metadata/core-properties");
        const QString dc = QStringLiteral("http://purl.org/dc/elements/1.1/");
        const QString dcterms = QStringLiteral("http://purl.org/dc/terms/");
        const QString xsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
        x.writeNamespace(cp, QStringLiteral("cp"));
        x.writeNamespace(dc, QStringLiteral("dc"));
        x.writeNamespace(dcterms, QStringLiteral("dcterms"));
        x.writeNamespace(xsi, QStringLiteral("xsi"));
        x.writeStartElement(cp, QStringLiteral("coreProperties"));
        x.writeTextElement(dc, QStringLiteral("title"), detail::cleanText(m_report.title));
        x.writeTextElement(dc, QStringLiteral("creator"), QStringLiteral("QuilvexTavolim"));
        x.writeStartElement(dcterms, QStringLiteral("created"));
        x.writeAttribute(xsi, QStringLiteral("type"), QStringLiteral("dcterms:W3CDTF"));
        x.writeCharacters(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        x.writeEndElement();
        x.writeEndElement();
        x.writeEndDocument();
        return out;
    }

    QByteArray styles() const
    {
        const FontSpec& f = m_report.page.defaultFont;
        const QString family = f.family.isEmpty() ? QStringLiteral("Arial") : f.family;
        const double px = f.sizePx > 0 ? f.sizePx : 13;
        QByteArray out;
        QXmlStreamWriter x(&out);
        x.writeStartDocument(QStringLiteral("1.0"), true);
        x.writeNamespace(W, QStringLiteral("w"));
        x.writeStartElement(W, QStringLiteral("styles"));
        x.writeStartElement(W, QStringLiteral("docDefaults"));
        x.writeStartElement(W, QStringLiteral("rPrDefault"));
        x.writeStartElement(W, QStringLiteral("rPr"));
        x.writeEmptyElement(W, QStringLiteral("rFonts"));
        x.writeAttribute(W, QStringLiteral("ascii"), family);
        x.writeAttribute(W, QStringLiteral("hAnsi"), family);
        x.writeAttribute(W, QStringLiteral("cs"), family);
        x.writeEmptyElement(W, QStringLiteral("sz"));
        x.writeAttribute(W, QStringLiteral("val"), QString::number(qMax(2LL, qRound64(px * 1.5))));
        x.writeEmptyElement(W, QStringLiteral("lang"));
        x.writeAttribute(W, QStringLiteral("val"), QStringLiteral("pt-BR"));
        x.writeEndElement(); // rPr
        x.writeEndElement(); // rPrDefault
        x.writeStartElement(W, QStringLiteral("pPrDefault"));
        x.writeStartElement(W, QStringLiteral("pPr"));
        x.writeEmptyElement(W, QStringLiteral("spacing"));
        x.writeAttribute(W, QStringLiteral("before"), QStringLiteral("0"));
        x.writeAttribute(W, QStringLiteral("after"), QStringLiteral("0"));
        x.writeAttribute(W, QStringLiteral("line"), QStringLiteral("240"));
        x.writeAttribute(W, QStringLiteral("lineRule"), QStringLiteral("auto"));
        x.writeEndElement(); // pPr
        x.writeEndElement(); // pPrDefault
        x.writeEndElement(); // docDefaults
        x.writeStartElement(W, QStringLiteral("style"));
        x.writeAttribute(W, QStringLiteral("type"), QStringLiteral("paragraph"));
        x.writeAttribute(W, QStringLiteral("default"), QStringLiteral("1"));
        x.writeAttribute(W, QStringLiteral("styleId"), QStringLiteral("Normal"));
        x.writeEmptyElement(W, QStringLiteral("name"));
        x.writeAttribute(W, QStringLiteral("val"), QStringLiteral("Normal"));
        x.writeEndElement();
        x.writeEndElement(); // styles
        x.writeEndDocument();
        return out;
    }

    QByteArray documentRels() const
    {
        QByteArray out;
        QXmlStreamWriter x(&out);
        x.writeStartDocument(QStringLiteral("1.0"), true);
        x.writeStartElement(QStringLiteral("Relationships"));
        x.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships"));
        x.writeEmptyElement(QStringLiteral("Relationship"));
        x.writeAttribute(QStringLiteral("Id"), QStringLiteral("rIdStyles"));
        x.writeAttribute(QStringLiteral("Type"), R + QStringLiteral("/styles"));
        x.writeAttribute(QStringLiteral("Target"), QStringLiteral("styles.xml"));
        for (const Image& img : m_images) {
            x.writeEmptyElement(QStringLiteral("Relationship"));
            x.writeAttribute(QStringLiteral("Id"), img.rid);
            x.writeAttribute(QStringLiteral("Type"), R + QStringLiteral("/image"));
            x.writeAttribute(QStringLiteral("Target"), QStringLiteral("media/") + img.name);
        }
        x.writeEndElement();
        x.writeEndDocument();
        return out;
    }

    // --- documento -----------------------------------------------------

    bool writeDocument(QIODevice& device)
    {
        QXmlStreamWriter x(&device);
        m_x = &x;
        x.writeStartDocument(QStringLiteral("1.0"), true);
        x.writeNamespace(W, QStringLiteral("w"));
        x.writeNamespace(R, QStringLiteral("r"));
        x.writeNamespace(WP, QStringLiteral("wp"));
        x.writeNamespace(A, QStringLiteral("a"));
        x.writeNamespace(PIC, QStringLiteral("pic"));
        x.writeStartElement(W, QStringLiteral("document"));
        x.writeStartElement(W, QStringLiteral("body"));

        const QList<detail::BandRef> flow = detail::flowBands(m_report);
        m_total = int(flow.size());
        int i = 0;
        while (i < flow.size()) {
            if (m_progress && !m_progress(i, m_total))
                return false;
            const BandKind kind = band(flow[i]).kind;
            // Uma sequência de instâncias da mesma faixa de dados vira uma
            // tabela; o cabeçalho de colunas logo antes dela, a sua primeira
            // linha (repetida no alto de cada página do Word).
            int first = i;
            bool header = false;
            if (kind == BandKind::ColumnHeader && i + 1 < flow.size() && band(flow[i + 1]).kind == BandKind::MasterData) {
                header = true;
                ++i;
            }
            if (band(flow[i]).kind == BandKind::MasterData) {
                const QString name = band(flow[i]).bandName;
                int end = i;
                while (end < flow.size() && band(flow[end]).kind == BandKind::MasterData && band(flow[end]).bandName == name)
                    ++end;
                writeTable(flow, first, header, end);
                if (m_cancelled)
                    return false;
                i = end;
                continue;
            }
            writeBandParagraphs(flow[i]);
            ++i;
        }

        writeSection();
        x.writeEndElement(); // body
        x.writeEndElement(); // document
        x.writeEndDocument();
        m_x = nullptr;
        return !x.hasError();
    }

    const BandInstance& band(const detail::BandRef& ref) const { return m_report.pages[ref.page].bands[ref.band]; }
    const Primitive& prim(const detail::BandRef& ref, int i) const { return m_report.pages[ref.page].primitives[i]; }
    double leftMargin(const detail::BandRef& ref) const { return m_report.pages[ref.page].marginsMm.left(); }

    void writeSection()
    {
        QXmlStreamWriter& x = *m_x;
        const Page* page = m_report.pages.isEmpty() ? nullptr : &m_report.pages.first();
        const QSizeF size = page && !page->sizeMm.isEmpty() ? page->sizeMm : QSizeF(210, 297);
        const QMarginsF m = page ? page->marginsMm : m_report.page.marginsMm;
        x.writeStartElement(W, QStringLiteral("sectPr"));
        x.writeEmptyElement(W, QStringLiteral("pgSz"));
        x.writeAttribute(W, QStringLiteral("w"), twips(size.width()));
        x.writeAttribute(W, QStringLiteral("h"), twips(size.height()));
        if (size.width() > size.height())
            x.writeAttribute(W, QStringLiteral("orient"), QStringLiteral("landscape"));
        x.writeEmptyElement(W, QStringLiteral("pgMar"));
        x.writeAttribute(W, QStringLiteral("top"), twips(m.top()));
        x.writeAttribute(W, QStringLiteral("right"), twips(m.right()));
        x.writeAttribute(W, QStringLiteral("bottom"), twips(m.bottom()));
        x.writeAttribute(W, QStringLiteral("left"), twips(m.left()));
        x.writeAttribute(W, QStringLiteral("header"), QStringLiteral("0"));
        x.writeAttribute(W, QStringLiteral("footer"), QStringLiteral("0"));
        x.writeAttribute(W, QStringLiteral("gutter"), QStringLiteral("0"));
        x.writeEndElement();
    }

    void writeRunProps(const Primitive& p)
    {
        QXmlStreamWriter& x = *m_x;
        x.writeStartElement(W, QStringLiteral("rPr"));
        if (!p.font.family.isEmpty()) {
            x.writeEmptyElement(W, QStringLiteral("rFonts"));
            x.writeAttribute(W, QStringLiteral("ascii"), p.font.family);
            x.writeAttribute(W, QStringLiteral("hAnsi"), p.font.family);
            x.writeAttribute(W, QStringLiteral("cs"), p.font.family);
        }
        if (p.font.bold)
            x.writeEmptyElement(W, QStringLiteral("b"));
        if (p.font.italic)
            x.writeEmptyElement(W, QStringLiteral("i"));
        if (p.font.underline) {
            x.writeEmptyElement(W, QStringLiteral("u"));
            x.writeAttribute(W, QStringLiteral("val"), QStringLiteral("single"));
        }
        if (p.textColor.isValid() && p.textColor != QColor(Qt::black)) {
            x.writeEmptyElement(W, QStringLiteral("color"));
            x.writeAttribute(W, QStringLiteral("val"), p.textColor.name().mid(1).toUpper());
        }
        if (p.font.sizePx > 0) {
            x.writeEmptyElement(W, QStringLiteral("sz"));
            x.writeAttribute(W, QStringLiteral("val"), QString::number(qMax(2LL, qRound64(p.font.sizePx * 1.5))));
        }
        x.writeEndElement();
    }

    // O texto da primitiva em runs: linhas separadas por <w:br/>.
    void writeTextRuns(const Primitive& p)
    {
        QXmlStreamWriter& x = *m_x;
        const QString text = detail::cleanText(p.text());
        const QStringList lines = text.split(QLatin1Char('\n'));
        x.writeStartElement(W, QStringLiteral("r"));
        writeRunProps(p);
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0)
                x.writeEmptyElement(W, QStringLiteral("br"));
            const QStringList pieces = lines[i].split(QLatin1Char('\t'));
            for (int j = 0; j < pieces.size(); ++j) {
                if (j > 0)
                    x.writeEmptyElement(W, QStringLiteral("tab"));
                if (pieces[j].isEmpty())
                    continue;
                x.writeStartElement(W, QStringLiteral("t"));
                x.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
                x.writeCharacters(pieces[j]);
                x.writeEndElement();
            }
        }
        x.writeEndElement();
    }

    void writeImageRun(const Primitive& p)
    {
        if (p.image.isNull())
            return;
        Image img;
        const int n = int(m_images.size()) + 1;
        img.rid = QStringLiteral("rIdImg%1").arg(n);
        img.name = QStringLiteral("image%1.png").arg(n);
        QBuffer buffer(&img.png);
        buffer.open(QIODevice::WriteOnly);
        if (!p.image.save(&buffer, "PNG"))
            return;
        m_images.append(img);

        QSizeF mm = p.rectMm.size();
        if (p.keepAspect && !p.image.size().isEmpty())
            mm = QSizeF(p.image.size()).scaled(mm, Qt::KeepAspectRatio);
        const QString cx = QString::number(qMax(1LL, qRound64(mm.width() * kEmuPerMm)));
        const QString cy = QString::number(qMax(1LL, qRound64(mm.height() * kEmuPerMm)));
        const QString id = QString::number(n);

        QXmlStreamWriter& x = *m_x;
        x.writeStartElement(W, QStringLiteral("r"));
        x.writeStartElement(W, QStringLiteral("drawing"));
        x.writeStartElement(WP, QStringLiteral("inline"));
        x.writeEmptyElement(WP, QStringLiteral("extent"));
        x.writeAttribute(QStringLiteral("cx"), cx);
        x.writeAttribute(QStringLiteral("cy"), cy);
        x.writeEmptyElement(WP, QStringLiteral("docPr"));
        x.writeAttribute(QStringLiteral("id"), id);
        x.writeAttribute(QStringLiteral("name"), QStringLiteral("Imagem ") + id);
        x.writeStartElement(A, QStringLiteral("graphic"));
        x.writeStartElement(A, QStringLiteral("graphicData"));
        x.writeAttribute(QStringLiteral("uri"), PIC);
        x.writeStartElement(PIC, QStringLiteral("pic"));
        x.writeStartElement(PIC, QStringLiteral("nvPicPr"));
        x.writeEmptyElement(PIC, QStringLiteral("cNvPr"));
        x.writeAttribute(QStringLiteral("id"), id);
        x.writeAttribute(QStringLiteral("name"), img.name);
        x.writeEmptyElement(PIC, QStringLiteral("cNvPicPr"));
        x.writeEndElement(); // nvPicPr
        x.writeStartElement(PIC, QStringLiteral("blipFill"));
        x.writeEmptyElement(A, QStringLiteral("blip"));
        x.writeAttribute(R, QStringLiteral("embed"), img.rid);
        x.writeStartElement(A, QStringLiteral("stretch"));
        x.writeEmptyElement(A, QStringLiteral("fillRect"));
        x.writeEndElement(); // stretch
        x.writeEndElement(); // blipFill
        x.writeStartElement(PIC, QStringLiteral("spPr"));
        x.writeStartElement(A, QStringLiteral("xfrm"));
        x.writeEmptyElement(A, QStringLiteral("off"));
        x.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
        x.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
        x.writeEmptyElement(A, QStringLiteral("ext"));
        x.writeAttribute(QStringLiteral("cx"), cx);
        x.writeAttribute(QStringLiteral("cy"), cy);
        x.writeEndElement(); // xfrm
        x.writeStartElement(A, QStringLiteral("prstGeom"));
        x.writeAttribute(QStringLiteral("prst"), QStringLiteral("rect"));
        x.writeEmptyElement(A, QStringLiteral("avLst"));
        x.writeEndElement(); // prstGeom
        x.writeEndElement(); // spPr
        x.writeEndElement(); // pic
        x.writeEndElement(); // graphicData
        x.writeEndElement(); // graphic
        x.writeEndElement(); // inline
        x.writeEndElement(); // drawing
        x.writeEndElement(); // r
    }

    static bool visible(const Primitive& p)
    {
        return (p.kind == PrimitiveKind::Text && !p.lines.isEmpty() && !p.text().trimmed().isEmpty())
               || (p.kind == PrimitiveKind::Image && !p.image.isNull());
    }

    // Faixa que não é de dados: uma linha de texto da folha vira um
    // parágrafo, com paradas de tabulação nas posições dos itens.
    void writeBandParagraphs(const detail::BandRef& ref)
    {
        QList<QList<int>> rows;
        double lastTop = -1e9;
        for (int i : ref.primitives) {
            const Primitive& p = prim(ref, i);
            if (!visible(p))
                continue;
            if (rows.isEmpty() || qAbs(p.rectMm.top() - lastTop) > 1.0) {
                rows.append(QList<int>());
                lastTop = p.rectMm.top();
            }
            rows.last().append(i);
        }
        const double margin = leftMargin(ref);
        QXmlStreamWriter& x = *m_x;
        for (const QList<int>& row : rows) {
            x.writeStartElement(W, QStringLiteral("p"));
            // Um item sozinho na linha usa o alinhamento do parágrafo.
            const Primitive& only = prim(ref, row.first());
            x.writeStartElement(W, QStringLiteral("pPr"));
            if (row.size() > 1) {
                x.writeStartElement(W, QStringLiteral("tabs"));
                for (int k = 1; k < row.size(); ++k)
                    writeTabStop(prim(ref, row[k]), margin);
                x.writeEndElement();
            }
            writeParagraphAlign(row.size() == 1 ? only.align : Qt::AlignLeft, row.size() == 1 ? &only : nullptr, margin);
            x.writeEndElement(); // pPr
            for (int k = 0; k < row.size(); ++k) {
                const Primitive& p = prim(ref, row[k]);
                if (k > 0) {
                    x.writeStartElement(W, QStringLiteral("r"));
                    x.writeEmptyElement(W, QStringLiteral("tab"));
                    x.writeEndElement();
                }
                if (p.kind == PrimitiveKind::Image)
                    writeImageRun(p);
                else
                    writeTextRuns(p);
            }
            x.writeEndElement(); // p
        }
    }

    void writeTabStop(const Primitive& p, double margin)
    {
        QXmlStreamWriter& x = *m_x;
        QString kind = QStringLiteral("left");
        double pos = p.rectMm.left();
        if (p.kind == PrimitiveKind::Text && (p.align & Qt::AlignRight)) {
            kind = QStringLiteral("right");
            pos = p.rectMm.right();
        } else if (p.kind == PrimitiveKind::Text && (p.align & Qt::AlignHCenter)) {
            kind = QStringLiteral("center");
            pos = p.rectMm.center().x();
        }
        x.writeEmptyElement(W, QStringLiteral("tab"));
        x.writeAttribute(W, QStringLiteral("val"), kind);
        x.writeAttribute(W, QStringLiteral("pos"), twips(pos - margin));
    }

    void writeParagraphAlign(Qt::Alignment align, const Primitive* only, double margin)
    {
        QXmlStreamWriter& x = *m_x;
        if (align & Qt::AlignHCenter) {
            x.writeEmptyElement(W, QStringLiteral("jc"));
            x.writeAttribute(W, QStringLiteral("val"), QStringLiteral("center"));
        } else if (align & Qt::AlignRight) {
            x.writeEmptyElement(W, QStringLiteral("jc"));
            x.writeAttribute(W, QStringLiteral("val"), QStringLiteral("right"));
        } else if (only && only->rectMm.left() - margin > 1.0) {
            x.writeEmptyElement(W, QStringLiteral("ind"));
            x.writeAttribute(W, QStringLiteral("left"), twips(only->rectMm.left() - margin));
        }
    }

    // Tabela de uma sequência de instâncias de dados [first, end); `header`:
    // a primeira é o cabeçalho de colunas.
    void writeTable(const QList<detail::BandRef>& flow, int first, bool header, int end)
    {
        QList<double> lefts;
        double right = 0;
        for (int r = first; r < end; ++r)
            for (int i : flow[r].primitives) {
                const Primitive& p = prim(flow[r], i);
                if (!visible(p))
                    continue;
                lefts.append(p.rectMm.left());
                right = qMax(right, p.rectMm.right());
            }
        QList<double> cols = detail::columnPositions(lefts);
        if (cols.isEmpty())
            return;
        QList<double> widths;
        for (int c = 0; c < cols.size(); ++c)
            widths.append(qMax(2.0, (c + 1 < cols.size() ? cols[c + 1] : right) - cols[c]));
        double total = 0;
        for (double w : widths)
            total += w;
        bool framed = false;
        for (int r = first; r < end && !framed; ++r)
            for (int i : flow[r].primitives)
                if (prim(flow[r], i).frame.any()) {
                    framed = true;
                    break;
                }

        QXmlStreamWriter& x = *m_x;
        x.writeStartElement(W, QStringLiteral("tbl"));
        x.writeStartElement(W, QStringLiteral("tblPr"));
        x.writeEmptyElement(W, QStringLiteral("tblW"));
        x.writeAttribute(W, QStringLiteral("w"), twips(total));
        x.writeAttribute(W, QStringLiteral("type"), QStringLiteral("dxa"));
        x.writeEmptyElement(W, QStringLiteral("tblInd"));
        x.writeAttribute(W, QStringLiteral("w"), twips(cols.first() - leftMargin(flow[first])));
        x.writeAttribute(W, QStringLiteral("type"), QStringLiteral("dxa"));
        if (framed) {
            x.writeStartElement(W, QStringLiteral("tblBorders"));
            for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"}) {
                x.writeEmptyElement(W, QString::fromLatin1(side));
                x.writeAttribute(W, QStringLiteral("val"), QStringLiteral("single"));
                x.writeAttribute(W, QStringLiteral("sz"), QStringLiteral("4"));
                x.writeAttribute(W, QStringLiteral("space"), QStringLiteral("0"));
                x.writeAttribute(W, QStringLiteral("color"), QStringLiteral("000000"));
            }
            x.writeEndElement();
        }
        x.writeEmptyElement(W, QStringLiteral("tblLayout"));
        x.writeAttribute(W, QStringLiteral("type"), QStringLiteral("fixed"));
        x.writeStartElement(W, QStringLiteral("tblCellMar"));
        for (const char* side : {"left", "right"}) {
            x.writeEmptyElement(W, QString::fromLatin1(side));
            x.writeAttribute(W, QStringLiteral("w"), QStringLiteral("28"));
            x.writeAttribute(W, QStringLiteral("type"), QStringLiteral("dxa"));
        }
        x.writeEndElement();
        x.writeEndElement(); // tblPr
        x.writeStartElement(W, QStringLiteral("tblGrid"));
        for (double w : widths) {
            x.writeEmptyElement(W, QStringLiteral("gridCol"));
            x.writeAttribute(W, QStringLiteral("w"), twips(w));
        }
        x.writeEndElement();

        for (int r = first; r < end; ++r) {
            if (m_progress && r > first && !m_progress(r, m_total))
                m_cancelled = true;     // a linha fecha a tabela; o arquivo é descartado
            const detail::BandRef& ref = flow[r];
            QList<QList<int>> cells(cols.size());
            for (int i : ref.primitives)
                if (visible(prim(ref, i)))
                    cells[detail::columnOf(cols, prim(ref, i).rectMm.left())].append(i);
            x.writeStartElement(W, QStringLiteral("tr"));
            if (header && r == first) {
                x.writeStartElement(W, QStringLiteral("trPr"));
                x.writeEmptyElement(W, QStringLiteral("tblHeader"));
                x.writeEndElement();
            }
            for (int c = 0; c < cols.size(); ++c) {
                x.writeStartElement(W, QStringLiteral("tc"));
                x.writeStartElement(W, QStringLiteral("tcPr"));
                x.writeEmptyElement(W, QStringLiteral("tcW"));
                x.writeAttribute(W, QStringLiteral("w"), twips(widths[c]));
                x.writeAttribute(W, QStringLiteral("type"), QStringLiteral("dxa"));
                x.writeEndElement();
                x.writeStartElement(W, QStringLiteral("p"));
                if (!cells[c].isEmpty()) {
                    x.writeStartElement(W, QStringLiteral("pPr"));
                    writeParagraphAlign(prim(ref, cells[c].first()).align, nullptr, 0);
                    x.writeEndElement();
                }
                for (int k = 0; k < cells[c].size(); ++k) {
                    const Primitive& p = prim(ref, cells[c][k]);
                    if (k > 0) {
                        x.writeStartElement(W, QStringLiteral("r"));
                        x.writeStartElement(W, QStringLiteral("t"));
                        x.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
                        x.writeCharacters(QStringLiteral(" "));
                        x.writeEndElement();
                        x.writeEndElement();
                    }
                    if (p.kind == PrimitiveKind::Image)
                        writeImageRun(p);
                    else
                        writeTextRuns(p);
                }
                x.writeEndElement(); // p
                x.writeEndElement(); // tc
            }
            x.writeEndElement(); // tr
            if (m_cancelled)
                break;
        }
        x.writeEndElement(); // tbl
        // Um parágrafo vazio separa a tabela do que vem depois (o Word junta
        // duas tabelas seguidas numa só).
        x.writeEmptyElement(W, QStringLiteral("p"));
    }

    const PreparedReport& m_report;
    QString m_path;
    ProgressFn m_progress;
    zipFile m_zip = nullptr;
    QXmlStreamWriter* m_x = nullptr;
    QList<Image> m_images;
    int m_total = 0;
    bool m_cancelled = false;
};

} // namespace

bool exportDocx(const PreparedReport& report, const QString& path, const ProgressFn& progress)
{
    return DocxWriter(report, path, progress).run();
}

} // namespace report
