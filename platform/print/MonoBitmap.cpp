#include "platform/print/MonoBitmap.h"

#include "platform/print/PrintError.h"

#include <QFile>
#include <QtEndian>

namespace print {

bool MonoBitmap::black(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return false;
    const int i = y * bytesPerRow() + x / 8;
    return (uchar(bits.at(i)) >> (7 - x % 8)) & 1;
}

MonoBitmap MonoBitmap::fromImage(const QImage& image)
{
    MonoBitmap m;
    if (image.isNull())
        return m;
    const QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
    m.width = rgb.width();
    m.height = rgb.height();
    m.bits = QByteArray(m.bytesPerRow() * m.height, '\0');
    for (int y = 0; y < m.height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < m.width; ++x) {
            if (qAlpha(line[x]) >= 128 && qGray(line[x]) < 128)
                m.bits[y * m.bytesPerRow() + x / 8] |= char(0x80 >> (x % 8));
        }
    }
    return m;
}

QByteArray MonoBitmap::toBmp() const
{
    const int stride = (bytesPerRow() + 3) / 4 * 4;
    const int dataSize = stride * height;
    const int offset = 14 + 40 + 8;
    QByteArray out(offset + dataSize, '\0');
    uchar* p = reinterpret_cast<uchar*>(out.data());
    p[0] = 'B';
    p[1] = 'M';
    qToLittleEndian<quint32>(offset + dataSize, p + 2);
    qToLittleEndian<quint32>(offset, p + 10);
    qToLittleEndian<quint32>(40, p + 14);
    qToLittleEndian<qint32>(width, p + 18);
    qToLittleEndian<qint32>(height, p + 22);
    qToLittleEndian<quint16>(1, p + 26);
    qToLittleEndian<quint16>(1, p + 28);
    qToLittleEndian<quint32>(dataSize, p + 34);
    qToLittleEndian<quint32>(2, p + 46);
    // Paleta: índice 0 preto, 1 branco; nos dados o bit 0 é ponto preto.
    p[58] = p[59] = p[60] = 0xFF;
    for (int y = 0; y < height; ++y) {
        uchar* row = p + offset + (height - 1 - y) * stride;
        for (int i = 0; i < bytesPerRow(); ++i)
            row[i] = uchar(~uchar(bits.at(y * bytesPerRow() + i)));
        // Sobras à direita da largura ficam brancas (bits 1), como os brancos.
        if (width % 8)
            row[bytesPerRow() - 1] |= uchar(0xFF >> (width % 8));
    }
    return out;
}

QImage decodePcx(const QByteArray& data)
{
    if (data.size() < 128 || uchar(data[0]) != 0x0A || uchar(data[2]) != 1)
        return {};
    const uchar* h = reinterpret_cast<const uchar*>(data.constData());
    const int bpp = h[3];
    const int width = qFromLittleEndian<quint16>(h + 8) - qFromLittleEndian<quint16>(h + 4) + 1;
    const int height = qFromLittleEndian<quint16>(h + 10) - qFromLittleEndian<quint16>(h + 6) + 1;
    const int planes = h[65];
    const int bytesPerLine = qFromLittleEndian<quint16>(h + 66);
    const bool supported = (bpp == 1 && (planes == 1 || planes == 4))
        || (bpp == 8 && (planes == 1 || planes == 3));
    if (!supported || width <= 0 || height <= 0 || bytesPerLine * 8 < width * bpp)
        return {};

    // Descompacta as linhas (todas as camadas de uma linha em sequência).
    const qsizetype total = qsizetype(bytesPerLine) * planes * height;
    QByteArray raw;
    raw.reserve(total);
    qsizetype pos = 128;
    while (raw.size() < total && pos < data.size()) {
        uchar b = uchar(data[pos++]);
        int count = 1;
        if ((b & 0xC0) == 0xC0) {
            count = b & 0x3F;
            if (pos >= data.size())
                break;
            b = uchar(data[pos++]);
        }
        raw.append(qMin<qsizetype>(count, total - raw.size()), char(b));
    }
    if (raw.size() < total)
        return {};

    QList<QRgb> palette;
    if (bpp == 8 && planes == 1) {
        const qsizetype vga = data.size() - 769;
        if (vga < 128 || uchar(data[vga]) != 0x0C)
            return {};
        for (int i = 0; i < 256; ++i) {
            const qsizetype o = vga + 1 + i * 3;
            palette.append(qRgb(uchar(data[o]), uchar(data[o + 1]), uchar(data[o + 2])));
        }
    } else if (bpp == 1 && planes == 4) {
        for (int i = 0; i < 16; ++i)
            palette.append(qRgb(h[16 + i * 3], h[17 + i * 3], h[18 + i * 3]));
    }

    QImage img(width, height, QImage::Format_RGB32);
    const uchar* r = reinterpret_cast<const uchar*>(raw.constData());
    for (int y = 0; y < height; ++y) {
        const uchar* line = r + qsizetype(y) * bytesPerLine * planes;
        QRgb* out = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (bpp == 8 && planes == 3) {
                out[x] = qRgb(line[x], line[bytesPerLine + x], line[2 * bytesPerLine + x]);
            } else if (bpp == 8) {
                out[x] = palette[line[x]];
            } else if (planes == 1) {
                // PCX monocromático: bit 1 é branco, bit 0 é preto.
                const bool set = (line[x / 8] >> (7 - x % 8)) & 1;
                out[x] = set ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
            } else {
                int index = 0;
                for (int p = 0; p < 4; ++p)
                    index |= ((line[p * bytesPerLine + x / 8] >> (7 - x % 8)) & 1) << p;
                out[x] = palette[index];
            }
        }
    }
    return img;
}

MonoBitmap loadMonoImage(const QString& path)
{
    QFile f(path);
    QImage img;
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray data = f.readAll();
        // O PCX começa pelo byte 0x0A; BMP e os outros, não.
        if (data.startsWith('\x0A'))
            img = decodePcx(data);
        else
            img = QImage::fromData(data);
    }
    const MonoBitmap m = MonoBitmap::fromImage(img);
    if (m.isNull())
        throw PrintError(QStringLiteral("Não foi possível carregar a imagem %1.").arg(path));
    return m;
}

} // namespace print
