#include "platform/report/ReportData.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportOutput_p.h"

#include <QBuffer>
#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>

// Arquivo de relatório preparado (.qrp):
//   "QVXRELPRONTO" + 0x0D 0x0A 0x1A 0x0A (16 bytes), quint32 versão (1),
//   depois um QDataStream (Qt 6.4, big-endian) com título, configuração de
//   página, "completo", índice e o número de páginas; cada página vem
//   serializada à parte e comprimida (qCompress), para ler e gravar aos
//   poucos relatórios grandes.
namespace report {

namespace {

const QByteArray kMagic = QByteArrayLiteral("QVXRELPRONTO\r\n\x1a\n");
constexpr quint32 kVersion = 1;
constexpr quint32 kMaxPages = 10'000'000;

// Valores tipados: uma marca e o conteúdo (Money não tem operador de
// QDataStream no QVariant; os demais vão por tipo explícito).
enum ValueTag : quint8 {
    TagInvalid = 0,
    TagString = 1,
    TagInteger = 2,
    TagFloat = 3,
    TagMoney = 4,
    TagDate = 5,
    TagDateTime = 6,
    TagTime = 7,
    TagBytes = 8,
    TagBool = 9,
};

void writeValue(QDataStream& s, const QVariant& v)
{
    if (!v.isValid()) {
        s << quint8(TagInvalid);
        return;
    }
    if (v.metaType() == QMetaType::fromType<Money>()) {
        s << quint8(TagMoney) << qint64(v.value<Money>().raw());
        return;
    }
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        s << quint8(TagInteger) << v.toLongLong();
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        s << quint8(TagFloat) << v.toDouble();
        break;
    case QMetaType::QDate:
        s << quint8(TagDate) << v.toDate();
        break;
    case QMetaType::QDateTime:
        s << quint8(TagDateTime) << v.toDateTime();
        break;
    case QMetaType::QTime:
        s << quint8(TagTime) << v.toTime();
        break;
    case QMetaType::QByteArray:
        s << quint8(TagBytes) << v.toByteArray();
        break;
    case QMetaType::Bool:
        s << quint8(TagBool) << v.toBool();
        break;
    default:
        s << quint8(TagString) << v.toString();
        break;
    }
}

bool readValue(QDataStream& s, QVariant& v)
{
    quint8 tag = 0;
    s >> tag;
    switch (tag) {
    case TagInvalid:
        v = QVariant();
        return true;
    case TagString: {
        QString x;
        s >> x;
        v = x;
        return true;
    }
    case TagInteger: {
        qint64 x = 0;
        s >> x;
        v = x;
        return true;
    }
    case TagFloat: {
        double x = 0;
        s >> x;
        v = x;
        return true;
    }
    case TagMoney: {
        qint64 raw = 0;
        s >> raw;
        v = QVariant::fromValue(Money::fromRaw(raw));
        return true;
    }
    case TagDate: {
        QDate x;
        s >> x;
        v = x;
        return true;
    }
    case TagDateTime: {
        QDateTime x;
        s >> x;
        v = x;
        return true;
    }
    case TagTime: {
        QTime x;
        s >> x;
        v = x;
        return true;
    }
    case TagBytes: {
        QByteArray x;
        s >> x;
        v = x;
        return true;
    }
    case TagBool: {
        bool x = false;
        s >> x;
        v = x;
        return true;
    }
    default:
        return false;
    }
}

QDataStream& operator<<(QDataStream& s, const FontSpec& f)
{
    return s << f.family << f.sizePx << f.bold << f.italic << f.underline;
}
QDataStream& operator>>(QDataStream& s, FontSpec& f)
{
    return s >> f.family >> f.sizePx >> f.bold >> f.italic >> f.underline;
}
QDataStream& operator<<(QDataStream& s, const FrameSpec& f)
{
    return s << f.left << f.top << f.right << f.bottom << f.widthMm << f.color;
}
QDataStream& operator>>(QDataStream& s, FrameSpec& f)
{
    return s >> f.left >> f.top >> f.right >> f.bottom >> f.widthMm >> f.color;
}

void writePrimitive(QDataStream& s, const Primitive& p)
{
    s << quint8(p.kind) << p.rectMm << qint32(p.band) << p.lines << p.font << p.textColor << quint32(p.align)
      << p.frame << p.fill;
    writeValue(s, p.value);
    s << quint8(p.format.kind) << qint32(p.format.decimals) << p.lineWidthMm << p.lineColor << p.image << p.keepAspect;
}

bool readPrimitive(QDataStream& s, Primitive& p)
{
    quint8 kind = 0, fmt = 0;
    qint32 band = -1, decimals = 2;
    quint32 align = 0;
    s >> kind >> p.rectMm >> band >> p.lines >> p.font >> p.textColor >> align >> p.frame >> p.fill;
    if (kind > quint8(PrimitiveKind::Image) || !readValue(s, p.value))
        return false;
    s >> fmt >> decimals >> p.lineWidthMm >> p.lineColor >> p.image >> p.keepAspect;
    if (fmt > quint8(FormatKind::Time))
        return false;
    p.kind = PrimitiveKind(kind);
    p.band = band;
    p.align = Qt::Alignment(int(align));
    p.format.kind = FormatKind(fmt);
    p.format.decimals = decimals;
    return s.status() == QDataStream::Ok;
}

QByteArray serializePage(const Page& page)
{
    QByteArray data;
    QDataStream s(&data, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_4);
    s << page.sizeMm << page.marginsMm << quint32(page.bands.size());
    for (const BandInstance& b : page.bands)
        s << quint8(b.kind) << b.bandName << b.dataset << qint32(b.row) << b.topMm << b.heightMm;
    s << quint32(page.primitives.size());
    for (const Primitive& p : page.primitives)
        writePrimitive(s, p);
    return qCompress(data, 6);
}

bool deserializePage(const QByteArray& blob, Page& page)
{
    const QByteArray data = qUncompress(blob);
    if (data.isEmpty())
        return false;
    QDataStream s(data);
    s.setVersion(QDataStream::Qt_6_4);
    quint32 bands = 0;
    s >> page.sizeMm >> page.marginsMm >> bands;
    if (s.status() != QDataStream::Ok || bands > quint32(data.size()))
        return false;
    page.bands.reserve(bands);
    for (quint32 i = 0; i < bands; ++i) {
        BandInstance b;
        quint8 kind = 0;
        qint32 row = -1;
        s >> kind >> b.bandName >> b.dataset >> row >> b.topMm >> b.heightMm;
        if (kind > quint8(BandKind::PageFooter))
            return false;
        b.kind = BandKind(kind);
        b.row = row;
        page.bands.append(std::move(b));
    }
    quint32 prims = 0;
    s >> prims;
    if (s.status() != QDataStream::Ok || prims > quint32(data.size()))
        return false;
    page.primitives.reserve(prims);
    for (quint32 i = 0; i < prims; ++i) {
        Primitive p;
        if (!readPrimitive(s, p))
            return false;
        page.primitives.append(std::move(p));
    }
    return s.status() == QDataStream::Ok && s.atEnd();
}

[[noreturn]] void throwDamaged(const QString& path)
{
    throw ReportError(QStringLiteral("O relatório preparado %1 está danificado ou incompleto.")
                          .arg(QDir::toNativeSeparators(path)));
}

} // namespace

void savePrepared(const PreparedReport& report, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        detail::throwWriteError(path, file.errorString());
    file.write(kMagic);
    QDataStream s(&file);
    s.setVersion(QDataStream::Qt_6_4);
    s << kVersion;
    s << report.title << qint32(report.page.paper) << qint32(report.page.orientation) << report.page.marginsMm
      << report.page.defaultFont << report.complete;
    s << quint32(report.outline.size());
    for (const OutlineEntry& e : report.outline)
        s << e.title << qint32(e.page) << e.yMm << qint32(e.level);
    s << quint32(report.pages.size());
    for (const Page& page : report.pages)
        s << serializePage(page);
    if (s.status() != QDataStream::Ok || !file.commit())
        detail::throwWriteError(path, file.errorString());
}

PreparedReport loadPrepared(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                              .arg(QDir::toNativeSeparators(path), file.errorString()));
    if (file.read(kMagic.size()) != kMagic)
        throw ReportError(QStringLiteral("O arquivo %1 não é um relatório preparado deste sistema.")
                              .arg(QDir::toNativeSeparators(path)));
    QDataStream s(&file);
    s.setVersion(QDataStream::Qt_6_4);
    quint32 version = 0;
    s >> version;
    if (s.status() != QDataStream::Ok)
        throwDamaged(path);
    if (version == 0 || version > kVersion)
        throw ReportError(QStringLiteral("O relatório preparado %1 está num formato mais novo (versão %2) do que "
                                         "este programa lê.")
                              .arg(QDir::toNativeSeparators(path))
                              .arg(version));

    PreparedReport report;
    qint32 paper = 0, orientation = 0;
    s >> report.title >> paper >> orientation >> report.page.marginsMm >> report.page.defaultFont >> report.complete;
    if (paper < 0 || paper > QPageSize::LastPageSize || orientation < 0 || orientation > 1)
        throwDamaged(path);
    report.page.paper = QPageSize::PageSizeId(paper);
    report.page.orientation = QPageLayout::Orientation(orientation);

    quint32 outline = 0;
    s >> outline;
    if (s.status() != QDataStream::Ok || outline > quint32(file.size()))
        throwDamaged(path);
    for (quint32 i = 0; i < outline; ++i) {
        OutlineEntry e;
        qint32 page = 0, level = 0;
        s >> e.title >> page >> e.yMm >> level;
        e.page = page;
        e.level = level;
        report.outline.append(std::move(e));
    }
    quint32 pages = 0;
    s >> pages;
    if (s.status() != QDataStream::Ok || pages > kMaxPages)
        throwDamaged(path);
    report.pages.reserve(pages);
    for (quint32 i = 0; i < pages; ++i) {
        QByteArray blob;
        s >> blob;
        Page page;
        if (s.status() != QDataStream::Ok || !deserializePage(blob, page))
            throwDamaged(path);
        report.pages.append(std::move(page));
    }
    if (s.status() != QDataStream::Ok || !file.atEnd())
        throwDamaged(path);
    return report;
}

} // namespace report
