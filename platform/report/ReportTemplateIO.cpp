#include "platform/report/ReportTemplateIO.h"

#include "platform/report/ReportExpression.h"
#include "platform/report/ReportRenderer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace Qt::Literals::StringLiterals;

namespace report {

namespace {

struct BandKindName {
    BandKind kind;
    const char* name;
};
constexpr BandKindName kBandNames[] = {
    {BandKind::ReportTitle, "title"},          {BandKind::PageHeader, "page-header"},
    {BandKind::ColumnHeader, "column-header"}, {BandKind::GroupHeader, "group-header"},
    {BandKind::MasterData, "data"},            {BandKind::GroupFooter, "group-footer"},
    {BandKind::Summary, "summary"},            {BandKind::PageFooter, "page-footer"},
};

struct FormatName {
    FormatKind kind;
    const char* name;
};
constexpr FormatName kFormatNames[] = {
    {FormatKind::None, "none"},         {FormatKind::Currency, "currency"}, {FormatKind::Number, "number"},
    {FormatKind::Date, "date"},         {FormatKind::DateTime, "datetime"}, {FormatKind::Time, "time"},
};

QString bandKindName(BandKind k)
{
    for (const auto& b : kBandNames)
        if (b.kind == k)
            return QString::fromLatin1(b.name);
    return {};
}

QString num(double v) { return QString::number(v, 'g', 10); }

QString colorName(const QColor& c)
{
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}

// Leitor com os erros já no texto do usuário.
class Reader {
public:
    Reader(const QByteArray& xml, const QString& fileName) : r(xml), file(fileName) {}

    [[noreturn]] void fail(const QString& why) const
    {
        throw ReportError(u"Formato de modelo de relatório não suportado: "_s + file + u" (linha "_s
                          + QString::number(r.lineNumber()) + u": "_s + why + u')');
    }

    ReportTemplate read()
    {
        ReportTemplate tpl;
        if (!nextElement())
            fail(r.hasError() ? r.errorString() : u"arquivo vazio ou sem elemento <report>"_s);
        if (r.name() != u"report")
            fail(u"o elemento principal é <"_s + r.name().toString() + u">, não <report>"_s);
        const auto a = r.attributes();
        checkAttributes({u"version"_s, u"title"_s});
        if (!a.hasAttribute(u"version"_s))
            fail(u"<report> sem o atributo version"_s);
        bool ok = false;
        tpl.version = a.value(u"version"_s).toInt(&ok);
        if (!ok || tpl.version != 1)
            fail(u"versão "_s + a.value(u"version"_s).toString() + u" desconhecida (esperada 1)"_s);
        tpl.title = a.value(u"title"_s).toString();
        bool seenPage = false;
        while (nextChild()) {
            if (r.name() == u"page") {
                if (seenPage)
                    fail(u"mais de um <page>"_s);
                seenPage = true;
                readPage(tpl.page);
            } else if (r.name() == u"band") {
                tpl.bands.append(readBand());
            } else {
                fail(u"elemento <"_s + r.name().toString() + u"> desconhecido em <report>"_s);
            }
        }
        // Nada depois do fim.
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement())
                fail(u"elemento depois de </report>"_s);
        }
        if (r.hasError())
            fail(r.errorString());
        return tpl;
    }

private:
    // Avança até o próximo elemento de abertura do documento.
    bool nextElement()
    {
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement())
                return true;
            if (r.isCharacters() && !r.isWhitespace())
                fail(u"texto fora de elemento"_s);
        }
        if (r.hasError())
            fail(r.errorString());
        return false;
    }

    // Próximo filho do elemento atual; false no fechamento do atual.
    bool nextChild()
    {
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement())
                return true;
            if (r.isEndElement())
                return false;
            if (r.isCharacters() && !r.isWhitespace())
                fail(u"texto solto dentro de um elemento"_s);
        }
        fail(r.hasError() ? r.errorString() : u"arquivo termina no meio"_s);
    }

    void checkAttributes(std::initializer_list<QString> allowed)
    {
        for (const QXmlStreamAttribute& at : r.attributes()) {
            bool known = false;
            for (const QString& n : allowed)
                known = known || at.name() == n;
            if (!known)
                fail(u"atributo "_s + at.name().toString() + u" desconhecido em <"_s + r.name().toString() + u'>');
        }
    }

    double number(const QString& name, double def, bool positive = false)
    {
        const auto a = r.attributes();
        if (!a.hasAttribute(name))
            return def;
        bool ok = false;
        const double v = a.value(name).toString().trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v) || (positive && v < 0))
            fail(u"valor inválido em "_s + name + u": \""_s + a.value(name).toString() + u'"');
        return v;
    }

    bool boolean(const QString& name, bool def)
    {
        const auto a = r.attributes();
        if (!a.hasAttribute(name))
            return def;
        const QString v = a.value(name).toString().trimmed().toLower();
        if (v == u"true" || v == u"1" || v == u"yes")
            return true;
        if (v == u"false" || v == u"0" || v == u"no")
            return false;
        fail(u"valor inválido em "_s + name + u" (use true ou false): \""_s + v + u'"');
    }

    QColor color(const QString& name, const QColor& def)
    {
        const auto a = r.attributes();
        if (!a.hasAttribute(name))
            return def;
        const QString v = a.value(name).toString().trimmed();
        QColor c = QColor::fromString(v);
        if (!c.isValid())
            fail(u"cor inválida em "_s + name + u": \""_s + v + u'"');
        return c;
    }

    void readFont(FontSpec& f)
    {
        const auto a = r.attributes();
        if (a.hasAttribute(u"font-family"_s))
            f.family = a.value(u"font-family"_s).toString();
        f.sizePx = number(u"font-size"_s, f.sizePx, true);
        f.bold = boolean(u"bold"_s, f.bold);
        f.italic = boolean(u"italic"_s, f.italic);
        f.underline = boolean(u"underline"_s, f.underline);
    }

    void readPage(PageSettings& p)
    {
        checkAttributes({u"paper"_s, u"orientation"_s, u"margin-left"_s, u"margin-top"_s, u"margin-right"_s,
                         u"margin-bottom"_s, u"font-family"_s, u"font-size"_s, u"bold"_s, u"italic"_s,
                         u"underline"_s});
        const auto a = r.attributes();
        if (a.hasAttribute(u"paper"_s)) {
            const QString v = a.value(u"paper"_s).toString().trimmed();
            bool found = false;
            for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
                const auto pid = QPageSize::PageSizeId(id);
                if (pid == QPageSize::Custom)
                    continue;
                if (QPageSize::key(pid).compare(v, Qt::CaseInsensitive) == 0) {
                    p.paper = pid;
                    found = true;
                    break;
                }
            }
            if (!found)
                fail(u"papel desconhecido \""_s + v + u'"');
        }
        if (a.hasAttribute(u"orientation"_s)) {
            const QString v = a.value(u"orientation"_s).toString().trimmed().toLower();
            if (v == u"portrait")
                p.orientation = QPageLayout::Portrait;
            else if (v == u"landscape")
                p.orientation = QPageLayout::Landscape;
            else
                fail(u"orientação desconhecida \""_s + v + u"\" (portrait ou landscape)"_s);
        }
        p.marginsMm = QMarginsF(number(u"margin-left"_s, p.marginsMm.left(), true),
                                number(u"margin-top"_s, p.marginsMm.top(), true),
                                number(u"margin-right"_s, p.marginsMm.right(), true),
                                number(u"margin-bottom"_s, p.marginsMm.bottom(), true));
        readFont(p.defaultFont);
        if (p.defaultFont.family.trimmed().isEmpty())
            fail(u"<page> com font-family vazia"_s);
        if (p.defaultFont.sizePx <= 0)
            fail(u"<page> com font-size zero"_s);
        if (nextChild())
            fail(u"<page> não tem elementos dentro"_s);
    }

    Band readBand()
    {
        checkAttributes({u"type"_s, u"name"_s, u"height"_s, u"dataset"_s, u"condition"_s, u"keep-together"_s});
        Band b;
        const auto a = r.attributes();
        const QString type = a.value(u"type"_s).toString().trimmed();
        bool found = false;
        for (const auto& n : kBandNames)
            if (type.compare(QLatin1StringView(n.name), Qt::CaseInsensitive) == 0) {
                b.kind = n.kind;
                found = true;
            }
        if (!found)
            fail(type.isEmpty() ? u"<band> sem type"_s : u"tipo de faixa desconhecido \""_s + type + u'"');
        b.name = a.value(u"name"_s).toString();
        b.heightMm = number(u"height"_s, b.heightMm, true);
        b.dataset = a.value(u"dataset"_s).toString().trimmed();
        b.condition = a.value(u"condition"_s).toString();
        b.keepTogether = boolean(u"keep-together"_s, false);
        if (b.kind == BandKind::MasterData && b.dataset.isEmpty())
            fail(u"faixa de dados sem dataset"_s);
        if (b.kind != BandKind::MasterData && !b.dataset.isEmpty())
            fail(u"dataset só vale na faixa de dados"_s);
        if (b.kind == BandKind::GroupHeader && b.condition.trimmed().isEmpty())
            fail(u"cabeçalho de grupo sem condition"_s);
        if (b.kind != BandKind::GroupHeader && (!b.condition.isEmpty() || b.keepTogether))
            fail(u"condition e keep-together só valem no cabeçalho de grupo"_s);
        while (nextChild())
            b.items.append(readItem());
        return b;
    }

    ReportItem readItem()
    {
        ReportItem it;
        const QString tag = r.name().toString();
        if (tag == u"text") {
            it.kind = ItemKind::Text;
            checkAttributes({u"name"_s, u"x"_s, u"y"_s, u"width"_s, u"height"_s, u"font-family"_s, u"font-size"_s,
                             u"bold"_s, u"italic"_s, u"underline"_s, u"color"_s, u"align"_s, u"valign"_s, u"wrap"_s,
                             u"stretch"_s, u"frame"_s, u"frame-width"_s, u"frame-color"_s, u"fill"_s, u"format"_s,
                             u"decimals"_s});
        } else if (tag == u"line" || tag == u"rect") {
            it.kind = tag == u"line" ? ItemKind::Line : ItemKind::Rect;
            checkAttributes({u"name"_s, u"x"_s, u"y"_s, u"width"_s, u"height"_s, u"line-width"_s, u"line-color"_s,
                             u"fill"_s});
        } else if (tag == u"image") {
            it.kind = ItemKind::Image;
            checkAttributes({u"name"_s, u"x"_s, u"y"_s, u"width"_s, u"height"_s, u"source"_s, u"keep-aspect"_s,
                             u"frame"_s, u"frame-width"_s, u"frame-color"_s});
        } else {
            fail(u"item <"_s + tag + u"> desconhecido (text, line, rect ou image)"_s);
        }
        const auto a = r.attributes();
        it.name = a.value(u"name"_s).toString();
        const bool isLine = it.kind == ItemKind::Line;
        it.rectMm = QRectF(number(u"x"_s, 0), number(u"y"_s, 0), number(u"width"_s, 0, !isLine),
                           number(u"height"_s, 0, !isLine));
        it.lineWidthMm = number(u"line-width"_s, it.lineWidthMm, true);
        it.lineColor = color(u"line-color"_s, it.lineColor);
        it.fill = color(u"fill"_s, QColor());
        if (it.kind == ItemKind::Text || it.kind == ItemKind::Image) {
            if (a.hasAttribute(u"frame"_s)) {
                const QStringList parts = a.value(u"frame"_s).toString().toLower().split(u' ', Qt::SkipEmptyParts);
                for (const QString& s : parts) {
                    if (s == u"all") it.frame.left = it.frame.top = it.frame.right = it.frame.bottom = true;
                    else if (s == u"left") it.frame.left = true;
                    else if (s == u"top") it.frame.top = true;
                    else if (s == u"right") it.frame.right = true;
                    else if (s == u"bottom") it.frame.bottom = true;
                    else if (s != u"none") fail(u"linha de moldura desconhecida \""_s + s + u'"');
                }
            }
            it.frame.widthMm = number(u"frame-width"_s, it.frame.widthMm, true);
            it.frame.color = color(u"frame-color"_s, it.frame.color);
        }
        if (it.kind == ItemKind::Text) {
            readFont(it.font);
            it.textColor = color(u"color"_s, it.textColor);
            Qt::Alignment h = Qt::AlignLeft, v = Qt::AlignVCenter;
            if (a.hasAttribute(u"align"_s)) {
                const QString s = a.value(u"align"_s).toString().trimmed().toLower();
                if (s == u"left") h = Qt::AlignLeft;
                else if (s == u"center") h = Qt::AlignHCenter;
                else if (s == u"right") h = Qt::AlignRight;
                else if (s == u"justify") h = Qt::AlignJustify;
                else fail(u"alinhamento desconhecido \""_s + s + u"\" (left, center, right, justify)"_s);
            }
            if (a.hasAttribute(u"valign"_s)) {
                const QString s = a.value(u"valign"_s).toString().trimmed().toLower();
                if (s == u"top") v = Qt::AlignTop;
                else if (s == u"center") v = Qt::AlignVCenter;
                else if (s == u"bottom") v = Qt::AlignBottom;
                else fail(u"alinhamento vertical desconhecido \""_s + s + u"\" (top, center, bottom)"_s);
            }
            it.align = h | v;
            it.wordWrap = boolean(u"wrap"_s, false);
            it.stretch = boolean(u"stretch"_s, false);
            if (a.hasAttribute(u"format"_s)) {
                const QString s = a.value(u"format"_s).toString().trimmed().toLower();
                bool found = false;
                for (const auto& f : kFormatNames)
                    if (s == QLatin1StringView(f.name)) {
                        it.format.kind = f.kind;
                        found = true;
                    }
                if (!found)
                    fail(u"formato desconhecido \""_s + s + u"\" (currency, number, date, datetime, time)"_s);
            }
            const double d = number(u"decimals"_s, it.format.decimals, true);
            if (d != std::floor(d) || d > 10)
                fail(u"decimals deve ser inteiro de 0 a 10"_s);
            it.format.decimals = int(d);
            // O texto é o conteúdo do elemento, como está.
            it.text = r.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (r.hasError())
                fail(r.errorString());
            return it;
        }
        if (it.kind == ItemKind::Image) {
            it.imageSource = a.value(u"source"_s).toString();
            if (it.imageSource.trimmed().isEmpty())
                fail(u"<image> sem source"_s);
            it.keepAspect = boolean(u"keep-aspect"_s, true);
        }
        if (nextChild())
            fail(u"<"_s + tag + u"> não tem elementos dentro"_s);
        return it;
    }

    QXmlStreamReader r;
    QString file;
};

void writeFont(QXmlStreamWriter& w, const FontSpec& f, const FontSpec& def)
{
    if (f.family != def.family)
        w.writeAttribute(u"font-family"_s, f.family);
    if (f.sizePx != def.sizePx)
        w.writeAttribute(u"font-size"_s, num(f.sizePx));
    if (f.bold != def.bold)
        w.writeAttribute(u"bold"_s, f.bold ? u"true"_s : u"false"_s);
    if (f.italic != def.italic)
        w.writeAttribute(u"italic"_s, f.italic ? u"true"_s : u"false"_s);
    if (f.underline != def.underline)
        w.writeAttribute(u"underline"_s, f.underline ? u"true"_s : u"false"_s);
}

void writeItem(QXmlStreamWriter& w, const ReportItem& it)
{
    const ReportItem def;
    static const char* tags[] = {"text", "line", "rect", "image"};
    w.writeStartElement(QString::fromLatin1(tags[int(it.kind)]));
    if (!it.name.isEmpty())
        w.writeAttribute(u"name"_s, it.name);
    w.writeAttribute(u"x"_s, num(it.rectMm.x()));
    w.writeAttribute(u"y"_s, num(it.rectMm.y()));
    w.writeAttribute(u"width"_s, num(it.rectMm.width()));
    w.writeAttribute(u"height"_s, num(it.rectMm.height()));
    auto writeFrame = [&] {
        if (it.frame.any()) {
            QStringList parts;
            if (it.frame.left && it.frame.top && it.frame.right && it.frame.bottom) {
                parts << u"all"_s;
            } else {
                if (it.frame.left) parts << u"left"_s;
                if (it.frame.top) parts << u"top"_s;
                if (it.frame.right) parts << u"right"_s;
                if (it.frame.bottom) parts << u"bottom"_s;
            }
            w.writeAttribute(u"frame"_s, parts.join(u' '));
        }
        if (it.frame.widthMm != def.frame.widthMm)
            w.writeAttribute(u"frame-width"_s, num(it.frame.widthMm));
        if (it.frame.color != def.frame.color)
            w.writeAttribute(u"frame-color"_s, colorName(it.frame.color));
    };
    switch (it.kind) {
    case ItemKind::Text: {
        writeFont(w, it.font, FontSpec{});
        if (it.textColor != def.textColor)
            w.writeAttribute(u"color"_s, colorName(it.textColor));
        const Qt::Alignment h = it.align & Qt::AlignHorizontal_Mask;
        const Qt::Alignment v = it.align & Qt::AlignVertical_Mask;
        if (h != Qt::AlignLeft && h)
            w.writeAttribute(u"align"_s, h == Qt::AlignHCenter ? u"center"_s
                                         : h == Qt::AlignRight ? u"right"_s
                                         : h == Qt::AlignJustify ? u"justify"_s : u"left"_s);
        if (v != Qt::AlignVCenter && v)
            w.writeAttribute(u"valign"_s, v == Qt::AlignTop ? u"top"_s : v == Qt::AlignBottom ? u"bottom"_s : u"center"_s);
        if (it.wordWrap)
            w.writeAttribute(u"wrap"_s, u"true"_s);
        if (it.stretch)
            w.writeAttribute(u"stretch"_s, u"true"_s);
        writeFrame();
        if (it.fill.isValid())
            w.writeAttribute(u"fill"_s, colorName(it.fill));
        if (it.format.kind != FormatKind::None)
            w.writeAttribute(u"format"_s, QString::fromLatin1(kFormatNames[int(it.format.kind)].name));
        if (it.format.decimals != def.format.decimals)
            w.writeAttribute(u"decimals"_s, QString::number(it.format.decimals));
        w.writeCharacters(it.text);
        break;
    }
    case ItemKind::Line:
    case ItemKind::Rect:
        if (it.lineWidthMm != def.lineWidthMm)
            w.writeAttribute(u"line-width"_s, num(it.lineWidthMm));
        if (it.lineColor != def.lineColor)
            w.writeAttribute(u"line-color"_s, colorName(it.lineColor));
        if (it.fill.isValid())
            w.writeAttribute(u"fill"_s, colorName(it.fill));
        break;
    case ItemKind::Image:
        w.writeAttribute(u"source"_s, it.imageSource);
        if (!it.keepAspect)
            w.writeAttribute(u"keep-aspect"_s, u"false"_s);
        writeFrame();
        break;
    }
    w.writeEndElement();
}

const QList<Field>& companyFieldList()
{
    static const QList<Field> fields = [] {
        QList<Field> f;
        for (const char* n : {"ID_EMPRESA", "COMPLEMENTO", "INSCRICAO", "RAZAO_SOCIAL", "BAIRRO", "FANTASIA", "CEP",
                              "CNPJ", "ENDERECO", "CIDADE", "NUMERO", "UF", "CRIACAO_USU_ID", "CRIACAO_DATA",
                              "ALTERACAO_USU_ID", "ALTERACAO_DATA"}) {
            FieldType t = FieldType::Text;
            const QLatin1StringView name(n);
            if (name == "ID_EMPRESA"_L1 || name.endsWith("_USU_ID"_L1))
                t = FieldType::Integer;
            else if (name.endsWith("_DATA"_L1))
                t = FieldType::DateTime;
            f.append({QString(name), t});
        }
        return f;
    }();
    return fields;
}

} // namespace

QString companyDatasetName() { return u"frxDBEmpresa"_s; }

Dataset companyDatasetShape() { return Dataset(companyDatasetName(), companyFieldList()); }

ReportTemplate parseTemplate(const QByteArray& xml, const QString& fileName)
{
    Reader reader(xml, fileName);
    return reader.read();
}

QByteArray serializeTemplate(const ReportTemplate& tpl)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(u"report"_s);
    w.writeAttribute(u"version"_s, QString::number(tpl.version));
    if (!tpl.title.isEmpty())
        w.writeAttribute(u"title"_s, tpl.title);
    w.writeStartElement(u"page"_s);
    const PageSettings def;
    w.writeAttribute(u"paper"_s, QPageSize::key(tpl.page.paper));
    w.writeAttribute(u"orientation"_s, tpl.page.orientation == QPageLayout::Landscape ? u"landscape"_s : u"portrait"_s);
    w.writeAttribute(u"margin-left"_s, num(tpl.page.marginsMm.left()));
    w.writeAttribute(u"margin-top"_s, num(tpl.page.marginsMm.top()));
    w.writeAttribute(u"margin-right"_s, num(tpl.page.marginsMm.right()));
    w.writeAttribute(u"margin-bottom"_s, num(tpl.page.marginsMm.bottom()));
    w.writeAttribute(u"font-family"_s, tpl.page.defaultFont.family);
    w.writeAttribute(u"font-size"_s, num(tpl.page.defaultFont.sizePx));
    writeFont(w, FontSpec{tpl.page.defaultFont.family, tpl.page.defaultFont.sizePx, tpl.page.defaultFont.bold,
                          tpl.page.defaultFont.italic, tpl.page.defaultFont.underline},
              FontSpec{tpl.page.defaultFont.family, tpl.page.defaultFont.sizePx});
    w.writeEndElement();
    for (const Band& b : tpl.bands) {
        w.writeStartElement(u"band"_s);
        w.writeAttribute(u"type"_s, bandKindName(b.kind));
        if (!b.name.isEmpty())
            w.writeAttribute(u"name"_s, b.name);
        w.writeAttribute(u"height"_s, num(b.heightMm));
        if (!b.dataset.isEmpty())
            w.writeAttribute(u"dataset"_s, b.dataset);
        if (!b.condition.isEmpty())
            w.writeAttribute(u"condition"_s, b.condition);
        if (b.keepTogether)
            w.writeAttribute(u"keep-together"_s, u"true"_s);
        for (const ReportItem& it : b.items)
            writeItem(w, it);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

ReportTemplate loadTemplateFile(const QString& path)
{
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        throw ReportError(u"Modelo de relatório não encontrado: "_s + path);
    return parseTemplate(f.readAll(), path);
}

QString findTemplate(const QString& folder, const QString& fileName)
{
    // Os nomes vêm como "\RelTicketVendido.fr3": só o nome do arquivo conta.
    QString name = fileName;
    name.replace(u'\\', u'/');
    while (name.startsWith(u'/'))
        name.remove(0, 1);
    QString base = folder;
    base.replace(u'\\', u'/');
    while (base.size() > 1 && base.endsWith(u'/'))
        base.chop(1);
    const QString direct = base + u'/' + name;
    if (QFileInfo(direct).isFile())
        return direct;
    const QDir dir(base);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return direct;
}

void validateTemplate(const ReportTemplate& tpl, const ReportInput& input, const QString& fileName)
{
    const Dataset company = companyDatasetShape();
    auto datasetFor = [&](const QString& name) -> const Dataset* {
        if (const Dataset* d = input.dataset(name))
            return d;
        if (name.compare(company.name(), Qt::CaseInsensitive) == 0)
            return &company;
        return nullptr;
    };
    auto where = [&](const Band& b, const ReportItem* it) {
        QString w = u"faixa "_s + (b.name.isEmpty() ? bandKindName(b.kind) : b.name);
        if (it && !it->name.isEmpty())
            w += u", item "_s + it->name;
        return w;
    };
    auto check = [&](const QString& text, const Band& b, const ReportItem* it) {
        TextExpression t;
        try {
            t = parseTextExpression(text);
        } catch (const ExprError& e) {
            throw ReportError(u"Expressão inválida no modelo de relatório "_s + fileName + u" ("_s + where(b, it)
                              + u"): "_s + e.text());
        }
        forEachNode(t, [&](const Expr& n) {
            if (n.kind == Expr::Field) {
                const Dataset* d = datasetFor(n.dataset);
                if (!d)
                    throw ReportError(u"Conjunto de dados desconhecido no modelo de relatório "_s + fileName + u": "_s
                                      + n.dataset + u" ("_s + where(b, it) + u')');
                if (d->fieldIndex(n.name) < 0)
                    throw ReportError(u"Campo desconhecido no modelo de relatório "_s + fileName + u": "_s + n.dataset
                                      + u".\""_s + n.name + u"\" ("_s + where(b, it) + u')');
            } else if (n.kind == Expr::Variable) {
                if (!input.variable(n.name))
                    throw ReportError(u"Variável desconhecida no modelo de relatório "_s + fileName + u": "_s + n.name
                                      + u" ("_s + where(b, it) + u')');
            }
        });
    };
    for (const Band& b : tpl.bands) {
        if (b.kind == BandKind::MasterData && !datasetFor(b.dataset))
            throw ReportError(u"Conjunto de dados desconhecido no modelo de relatório "_s + fileName + u": "_s
                              + (b.dataset.isEmpty() ? u"(vazio)"_s : b.dataset) + u" ("_s + where(b, nullptr) + u')');
        if (b.kind == BandKind::GroupHeader)
            check(b.condition.contains(u'[') ? b.condition : u'[' + b.condition + u']', b, nullptr);
        for (const ReportItem& it : b.items) {
            if (it.kind == ItemKind::Text)
                check(it.text, b, &it);
            else if (it.kind == ItemKind::Image && it.imageSource.trimmed().startsWith(u'['))
                check(it.imageSource.trimmed(), b, &it);
        }
    }
    // Estrutura (grupos, faixas repetidas, imagens de arquivo): o renderizador
    // confere ao montar; a mensagem ganha o nome do arquivo.
    try {
        ReportRenderer r(tpl, input, QFileInfo(fileName).absolutePath());
    } catch (const ReportError& e) {
        QString text = e.text();
        if (text.contains(u"no modelo de relatório"_s))
            text.replace(u"no modelo de relatório"_s, u"no modelo de relatório "_s + fileName);
        else
            text += u" ("_s + fileName + u')';
        throw ReportError(text);
    }
}

} // namespace report
