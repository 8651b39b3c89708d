#include "monitor/FrameCodec.h"

using namespace frame;

QByteArray buildFrame(const QString& text)
{
    const qsizetype length = text.size();
    QByteArray out;
    out.reserve(length + HeaderSize + TrailerSize);
    out.append(STX);
    out.append(char(length % 256));
    out.append(char((length / 256) % 256));
    for (const QChar ch : text)
        out.append(char(ch.unicode() & 0xFF));   // o byte baixo do código
    out.append(frameChecksum(out.at(1), out.at(2), QByteArrayView(out).sliced(HeaderSize)));
    out.append(ETX);
    return out;
}

char frameChecksum(char lengthLow, char lengthHigh, QByteArrayView payload)
{
    char sum = char(lengthLow ^ lengthHigh);
    for (const char b : payload)
        sum = char(sum ^ b);
    return sum;
}

void FrameDecoder::feed(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    m_buffer.append(bytes);
    parse();
}

QString FrameDecoder::takePayload()
{
    return m_ready.isEmpty() ? QString() : m_ready.takeFirst();
}

bool FrameDecoder::awaitingQuietEnd() const
{
    if (m_buffer.isEmpty() || !m_buffer.endsWith(ETX))
        return false;
    // Falta exatamente o ETX do tamanho anunciado: o 0x03 do fim é a
    // verificação (texto não leva 0x03), e o quadro ainda está chegando.
    if (m_buffer.size() >= HeaderSize && m_buffer.at(0) == STX) {
        const qsizetype length = uchar(m_buffer.at(1)) | (uchar(m_buffer.at(2)) << 8);
        if (m_buffer.size() == HeaderSize + length + 1)
            return false;
    }
    return true;
}

void FrameDecoder::flush()
{
    if (awaitingQuietEnd()) {
        takeFallback(0, m_buffer.size() - 1);
        m_buffer.clear();
        m_scan = 0;
    }
}

void FrameDecoder::reset()
{
    m_buffer.clear();
    m_ready.clear();
    m_scan = 0;
}

void FrameDecoder::parse()
{
    // `base`: início do que ainda não foi consumido nesta leitura. O que já foi
    // consumido sai do buffer uma vez só, no fim: uma leitura com muitos quadros
    // (ou muitos STX descartados) não move o resto do buffer a cada um.
    qsizetype base = 0;
    const auto at = [&](qsizetype i) { return m_buffer.at(base + i); };
    const auto consume = [&](qsizetype n) {
        base += n;
        m_scan = qMax<qsizetype>(0, m_scan - n);
    };
    for (;;) {
        const qsizetype size = m_buffer.size() - base;
        if (size == 0) {
            m_scan = 0;
            break;
        }
        if (at(0) != STX) {
            const qsizetype stx = m_buffer.indexOf(STX, base);
            const qsizetype drop = stx < 0 ? size : stx - base;
            m_skipped += drop;
            consume(drop);
            continue;
        }
        if (size < HeaderSize)
            break;
        const qsizetype length = uchar(at(1)) | (uchar(at(2)) << 8);
        const qsizetype etxPos = HeaderSize + length + 1;
        // m_scan: até onde o buffer já foi procurado por um par ETX+STX (antes
        // dele não há nenhum). Um par não depende de onde o quadro começa: nem
        // um STX descartado nem um quadro tirado do início obrigam a procurar
        // de novo o que já foi visto; cada byte é olhado uma vez.
        m_scan = qMax(m_scan, HeaderSize + 1);
        qsizetype end = -1;
        // Um ETX seguido de STX dentro do quadro anunciado: são dois quadros, e
        // o tamanho deste está errado (texto não leva esses controles).
        const qsizetype inside = qMin(size - 1, etxPos);
        for (qsizetype p = m_scan; p < inside; ++p) {
            if (at(p) == ETX && at(p + 1) == STX) {
                end = p;
                break;
            }
        }
        if (end < 0)
            m_scan = qMax(m_scan, inside);
        if (end < 0 && size > etxPos && at(etxPos) == ETX) {
            const QByteArrayView payload = QByteArrayView(m_buffer).sliced(base + HeaderSize, length);
            if (frameChecksum(at(1), at(2), payload) != at(etxPos - 1))
                ++m_checksumErrors;
            m_ready.append(QString::fromLatin1(payload));
            consume(etxPos + 1);
            continue;
        }
        // Os bytes já passam do fim anunciado e ali não há ETX: o quadro vai até
        // o ETX que fecha o que chegou ou que vem antes de outro STX.
        // Esse quadro também não passa de um quadro máximo.
        if (end < 0 && size > etxPos) {
            const qsizetype limit = qMin(size - 1, MaxFrameSize - 1);
            for (qsizetype p = m_scan; p < limit; ++p) {
                if (at(p) == ETX && at(p + 1) == STX) {
                    end = p;
                    break;
                }
            }
            if (end < 0) {
                m_scan = qMax(m_scan, limit);
                if (size <= MaxFrameSize && at(size - 1) == ETX)
                    end = size - 1;
            }
        }
        if (end < 0) {
            // Nenhum quadro passa de 65535 + 5 bytes: o que já passou disso não
            // fecha mais; este STX é descartado e a busca segue do próximo.
            if (size > MaxFrameSize) {
                ++m_skipped;
                consume(1);
                continue;
            }
            break;   // incompleto: espera o resto
        }
        takeFallback(base, end);
        consume(end + 1);
    }
    m_buffer.remove(0, base);
}

void FrameDecoder::takeFallback(qsizetype base, qsizetype etxPos)
{
    // A regra de uma leitura: com 6 bytes ou mais, o texto fica entre os três
    // do cabeçalho e os dois últimos; com menos, é vazio.
    const qsizetype n = etxPos + 1;
    ++m_fallbacks;
    m_ready.append(n >= HeaderSize + TrailerSize + 1
                       ? QString::fromLatin1(
                             QByteArrayView(m_buffer).sliced(base + HeaderSize, n - HeaderSize - TrailerSize))
                       : QString());
}
