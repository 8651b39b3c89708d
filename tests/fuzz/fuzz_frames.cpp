// Quadros dos equipamentos e o evento de identificação: os bytes chegam em
// pedaços do tamanho que a própria entrada escolhe.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "common/ConversionError.h"
#include "monitor/EquipmentProtocol.h"
#include "monitor/FrameCodec.h"
#include "monitor/GateDecisions.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Cada texto: tamanho; os primeiros de cada entrada também passam pelo leitor
// do evento e pela volta do quadro (uma entrada repetida traz milhares).
void checkPayload(const QString& payload, qsizetype index)
{
    FUZZ_CHECK(payload.size() <= 65535 + frame::HeaderSize);
    if (index >= 64)
        return;
    const IdentificationEvent ev = LeEvento(payload);
    FUZZ_CHECK(ev.identificador.size() <= 20);
    FUZZ_CHECK(ev.dataHora.size() <= 19);
    FUZZ_CHECK(ev.canal.size() <= 2);
    try {
        const QDateTime when = DataHoraEvento(ev.dataHora);
        FUZZ_CHECK(when.isValid());
    } catch (const ConversionError&) {
    }
    gate::routeFor(ev.canal, u"1"_s, u"2"_s);
    FUZZ_CHECK(NomeVisor(payload).size() <= 15);

    // Um texto sem STX/ETX volta igual do próprio quadro.
    if (!payload.contains(QChar(frame::STX)) && !payload.contains(QChar(frame::ETX))) {
        FrameDecoder again;
        again.feed(buildFrame(payload));
        FUZZ_CHECK(again.hasPayload());
        FUZZ_CHECK(again.takePayload() == payload);
        FUZZ_CHECK(again.pending().isEmpty());
        FUZZ_CHECK(again.checksumErrors() == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // O primeiro byte escolhe o tamanho dos pedaços (0 = tudo de uma vez) e se
    // há silêncio (flush) entre eles.
    // O bit alto repete a entrada até passar de dois quadros máximos: o limite
    // do que o decodificador guarda também é exercitado.
    const size_t chunk = data[0] & 0x3F;
    const bool quiet = data[0] & 0x40;
    QByteArray input = fuzz::bytes(data + 1, size - 1);
    if ((data[0] & 0x80) && !input.isEmpty())
        input = input.repeated(2 * frame::MaxFrameSize / input.size() + 1);
    const qsizetype step = chunk == 0 ? input.size() : qsizetype(chunk) * ((data[0] & 0x80) ? 512 : 1);

    FrameDecoder decoder;
    qsizetype taken = 0;
    qsizetype delivered = 0;
    qsizetype count = 0;
    auto drain = [&] {
        while (decoder.hasPayload()) {
            const QString p = decoder.takePayload();
            delivered += p.size();
            checkPayload(p, count++);
        }
    };
    for (qsizetype pos = 0; pos < input.size();) {
        const qsizetype n = qMin<qsizetype>(step, input.size() - pos);
        decoder.feed(QByteArrayView(input).sliced(pos, n));
        pos += n;
        taken += n;
        // Nunca guarda mais que um quadro máximo, nem entrega mais texto do que chegou.
        FUZZ_CHECK(decoder.pending().size() <= frame::MaxFrameSize);
        drain();
        FUZZ_CHECK(delivered <= taken);
        if (quiet && decoder.awaitingQuietEnd()) {
            decoder.flush();
            drain();
        }
    }
    decoder.flush();
    drain();
    FUZZ_CHECK(delivered + decoder.skippedBytes() <= taken);
    decoder.reset();
    FUZZ_CHECK(!decoder.hasPayload() && decoder.pending().isEmpty());
    return 0;
}
