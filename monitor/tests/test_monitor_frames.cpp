#include "common/ConversionError.h"
#include "monitor/EquipmentProtocol.h"
#include "monitor/FrameCodec.h"

#include <QtTest>

#include <ctime>

using namespace Qt::Literals::StringLiterals;

// O quadro do protocolo dos equipamentos, o decodificador do fluxo de bytes
// e os textos do evento de identificação e das respostas.
class TestMonitorFrames : public QObject {
    Q_OBJECT

    static QByteArray hex(const char* h) { return QByteArray::fromHex(QByteArray(h).replace(' ', "")); }

private Q_SLOTS:
    void initTestCase()
    {
        // A data do evento não pode depender do fuso: em São Paulo, 04/11/2018
        // 00:30 não existia na hora local.
        qputenv("TZ", "America/Sao_Paulo");
        tzset();
    }

    void frameBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("vazio") << QString() << hex("02 00 00 00 03");
        QTest::newRow("abc") << u"abc"_s << hex("02 03 00 61 62 63 63 03");
        QTest::newRow("acento em Latin-1")
            << u"TICKET JÁ EXISTE"_s << hex("02 10 00 54 49 43 4b 45 54 20 4a c1 20 45 58 49 53 54 45 89 03");
        QTest::newRow("acima de U+00FF: byte baixo") << u"€"_s << hex("02 01 00 ac ad 03");
    }
    void frameBytes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        QCOMPARE(buildFrame(text).toHex(' '), expected.toHex(' '));
        QCOMPARE(MontaPacote(text), expected);
    }

    // 256 caracteres: tamanho 00 01, e o 0x01 entra na verificação.
    void frameLengthHighByte()
    {
        const QByteArray f = buildFrame(QString(256, u'a'));
        QCOMPARE(f.size(), 261);
        QCOMPARE(f.left(3), hex("02 00 01"));
        QCOMPARE(f.at(259), '\x01');   // 256 × 0x61 se anulam; sobra 0x00 ^ 0x01
        QCOMPARE(f.at(260), '\x03');
    }

    void decoder_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QList<int>>("readyAfterChunk");   // textos prontos depois de cada pedaço
        QTest::addColumn<bool>("flushAtEnd");
        QTest::addColumn<QStringList>("payloads");
        QTest::addColumn<int>("checksumErrors");
        QTest::addColumn<int>("fallbacks");

        const QByteArray abc = hex("02 03 00 61 62 63 63 03");
        const QByteArray de = buildFrame(u"de"_s);
        QTest::newRow("inteiro") << QList<QByteArray>{abc} << QList<int>{1} << false
                                 << QStringList{u"abc"_s} << 0 << 0;
        QTest::newRow("partido no cabeçalho e no texto")
            << QList<QByteArray>{abc.left(2), abc.mid(2, 3), abc.mid(5)} << QList<int>{0, 0, 1} << false
            << QStringList{u"abc"_s} << 0 << 0;
        QTest::newRow("byte a byte") << [&] {
            QList<QByteArray> l;
            for (const char b : abc)
                l.append(QByteArray(1, b));
            return l;
        }() << QList<int>{0, 0, 0, 0, 0, 0, 0, 1} << false << QStringList{u"abc"_s} << 0 << 0;
        QTest::newRow("dois numa leitura") << QList<QByteArray>{abc + de} << QList<int>{2} << false
                                           << QStringList{u"abc"_s, u"de"_s} << 0 << 0;
        QTest::newRow("o segundo partido") << QList<QByteArray>{abc + de.left(4), de.mid(4)}
                                           << QList<int>{1, 2} << false << QStringList{u"abc"_s, u"de"_s} << 0 << 0;
        QTest::newRow("lixo antes do STX") << QList<QByteArray>{"xy\x03z" + abc} << QList<int>{1} << false
                                           << QStringList{u"abc"_s} << 0 << 0;
        QTest::newRow("verificação errada: contada, entregue")
            << QList<QByteArray>{hex("02 03 00 61 62 63 00 03")} << QList<int>{1} << false
            << QStringList{u"abc"_s} << 1 << 0;
        // "bc" tem verificação 0x03: o pedaço que termina nela não é um fim de quadro.
        QTest::newRow("pedaço termina na verificação 0x03")
            << QList<QByteArray>{hex("02 02 00 62 63 03"), hex("03")} << QList<int>{0, 1} << false
            << QStringList{u"bc"_s} << 0 << 0;
        QTest::newRow("quadro vazio e de um caractere")
            << QList<QByteArray>{hex("02 00 00 00 03 02 01 00 41 40 03")} << QList<int>{2} << false
            << QStringList{QString(), u"A"_s} << 0 << 0;
        QTest::newRow("acento") << QList<QByteArray>{buildFrame(u"Acesso liberado}JOSÉ]"_s)} << QList<int>{1}
                                << false << QStringList{u"Acesso liberado}JOSÉ]"_s} << 0 << 0;
        // Tamanho errado: a regra antiga (entre o cabeçalho e os dois últimos
        // bytes) vale só para aquele quadro; o seguinte sai inteiro.
        QTest::newRow("tamanho curto, seguido de outro")
            << QList<QByteArray>{hex("02 01 00 61 62 63 63 03") + de} << QList<int>{2} << false
            << QStringList{u"abc"_s, u"de"_s} << 0 << 1;
        QTest::newRow("tamanho longo, seguido de outro")
            << QList<QByteArray>{hex("02 09 00 61 62 63 63 03") + de} << QList<int>{2} << false
            << QStringList{u"abc"_s, u"de"_s} << 0 << 1;
        // Sozinho, o tamanho longo espera o resto; depois do silêncio, flush().
        QTest::newRow("tamanho longo, sozinho") << QList<QByteArray>{hex("02 09 00 61 62 63 63 03")}
                                                << QList<int>{0} << true << QStringList{u"abc"_s} << 0 << 1;
        QTest::newRow("flush sem ETX no fim não corta")
            << QList<QByteArray>{abc.left(5)} << QList<int>{0} << true << QStringList{} << 0 << 0;
    }
    void decoder()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QList<int>, readyAfterChunk);
        QFETCH(bool, flushAtEnd);
        QFETCH(QStringList, payloads);
        QFETCH(int, checksumErrors);
        QFETCH(int, fallbacks);

        FrameDecoder d;
        QStringList got;
        for (int i = 0; i < chunks.size(); ++i) {
            d.feed(chunks.at(i));
            while (d.hasPayload())
                got.append(d.takePayload());
            QCOMPARE(got.size(), readyAfterChunk.at(i));
        }
        if (flushAtEnd) {
            QVERIFY(d.awaitingQuietEnd() == !payloads.isEmpty());
            d.flush();
            while (d.hasPayload())
                got.append(d.takePayload());
        }
        QCOMPARE(got, payloads);
        QCOMPARE(d.checksumErrors(), checksumErrors);
        QCOMPARE(d.fallbacks(), fallbacks);
    }

    // A verificação de "bc" é 0x03: o silêncio antes do ETX final não corta o
    // quadro (o último caractere não se perde), e o ETX que chega depois o fecha.
    void silencioAntesDoEtxNaoCorta()
    {
        FrameDecoder d;
        d.feed(hex("02 02 00 62 63 03"));
        QVERIFY(!d.awaitingQuietEnd());
        d.flush();
        QVERIFY(!d.hasPayload());
        d.feed(hex("03"));
        QCOMPARE(d.takePayload(), u"bc"_s);
        QCOMPARE(d.fallbacks(), 0);
    }

    // Um STX com tamanho grande e nenhum fim: o guardado não passa de um
    // quadro máximo, e o quadro bom que vem depois sai inteiro.
    void restoSemFimTemLimite()
    {
        FrameDecoder d;
        d.feed(hex("02 ff ff"));
        const QByteArray chunk(16, 'a');
        qsizetype maior = 0;
        for (int i = 0; i < (1 << 20) / 16; ++i) {
            d.feed(chunk);
            maior = qMax(maior, d.pending().size());
        }
        QVERIFY2(maior <= frame::MaxFrameSize, qPrintable(QString::number(maior)));
        QVERIFY(!d.hasPayload());
        d.feed(buildFrame(u"abc"_s));
        QCOMPARE(d.takePayload(), u"abc"_s);
        QVERIFY(d.pending().isEmpty());
    }

    // Um quadro de tamanho errado que só fecha no ETX do fim do que chegou
    // também não passa de um quadro máximo: o texto nunca tem mais de 65535
    // caracteres. Muitos STX sem fim numa leitura (cada um descartado) e
    // muitos quadros numa leitura só saem todos, cada um uma vez.
    void quadroErradoTemLimite_data()
    {
        QTest::addColumn<QByteArray>("unit");
        QTest::addColumn<int>("chunk");
        QTest::newRow("tamanho errado, ETX no fim de cada leitura") << hex("63 63 63 02 03 00 61 63 63 03") << 16384;
        QTest::newRow("STX sem fim repetido") << (hex("02 ff ff") + QByteArray(40, 'A')) << 8192;
        QTest::newRow("quadros pequenos") << buildFrame(u"abc"_s) << 200000;
        // Um quadro vazio certo dentro de um tamanho grande que nunca fecha.
        QTest::newRow("quadro vazio dentro de um grande") << hex("02 00 14 3b 7f 00 02 00 00 00 03 03 2b") << 27648;
    }
    void quadroErradoTemLimite()
    {
        QFETCH(QByteArray, unit);
        QFETCH(int, chunk);
        const QByteArray all = unit.repeated(200000 / unit.size() + 1);
        FrameDecoder d;
        qsizetype maior = 0, texto = 0;
        for (qsizetype pos = 0; pos < all.size(); pos += chunk) {
            d.feed(QByteArrayView(all).sliced(pos, qMin<qsizetype>(chunk, all.size() - pos)));
            QVERIFY(d.pending().size() <= frame::MaxFrameSize);
            while (d.hasPayload()) {
                const QString p = d.takePayload();
                maior = qMax(maior, p.size());
                texto += p.size();
            }
        }
        QVERIFY2(maior <= 65535, qPrintable(QString::number(maior)));
        QVERIFY(texto + d.skippedBytes() <= all.size());
    }

    void soNumerosCopiaDireita_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("digits");   // SoNumeros(CopiaDireita(n, text))
        QTest::newRow("canal 01") << u"...]01"_s << 2 << u"01"_s << u"01"_s;
        QTest::newRow("um dígito") << u"...]1"_s << 2 << u"]1"_s << u"1"_s;
        QTest::newRow("sem dígito") << u"...]x]"_s << 2 << u"x]"_s << QString();
        QTest::newRow("texto vazio") << QString() << 2 << QString() << QString();
        QTest::newRow("um caractere") << u"7"_s << 2 << u"7"_s << u"7"_s;
        QTest::newRow("n = 0") << u"abc12"_s << 0 << QString() << QString();
        QTest::newRow("n negativo") << u"abc12"_s << -1 << QString() << QString();
    }
    void soNumerosCopiaDireita()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QString, right);
        QFETCH(QString, digits);
        QCOMPARE(CopiaDireita(n, text), right);
        QCOMPARE(SoNumeros(CopiaDireita(n, text)), digits);
    }

    void leEvento_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<bool>("identification");
        QTest::addColumn<QString>("identificador");
        QTest::addColumn<QString>("dataHora");
        QTest::addColumn<QString>("canal");
        // 1-2, marcador 3-13, 14, cartão 15-34, 35, data 36-54, resto; canal nos dois últimos.
        const QString evento = u"01+REON+000+0]00000000000000012345]05/03/2026 08:09:10]1]0]01"_s;
        QTest::newRow("evento") << evento << true << u"12345"_s << u"05/03/2026 08:09:10"_s << u"01"_s;
        QTest::newRow("canal de um dígito") << evento.chopped(2) + u"]2"_s << true << u"12345"_s
                                            << u"05/03/2026 08:09:10"_s << u"2"_s;
        QTest::newRow("outro comando") << u"01+REON+000+5]00000000000000012345]"_s << false << u"12345"_s
                                       << QString() << u"5"_s;
        QTest::newRow("curto: campos cortados") << u"01+REON+000+0]0000123"_s << true << u"123"_s << QString()
                                                << u"23"_s;
        QTest::newRow("vazio") << QString() << false << QString() << QString() << QString();
    }
    void leEvento()
    {
        QFETCH(QString, payload);
        const IdentificationEvent e = LeEvento(payload);
        QTEST(e.isIdentification(), "identification");
        QTEST(e.identificador, "identificador");
        QTEST(e.dataHora, "dataHora");
        QTEST(e.canal, "canal");
    }

    void dataHoraEvento_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");   // inválido = erro de conversão
        QTest::newRow("completa") << u"05/03/2026 08:09:10"_s << QDateTime(QDate(2026, 3, 5), QTime(8, 9, 10), Qt::UTC);
        QTest::newRow("um dígito") << u"5/3/2026 8:09:10"_s << QDateTime(QDate(2026, 3, 5), QTime(8, 9, 10), Qt::UTC);
        QTest::newRow("na hora que o verão pula") << u"04/11/2018 00:30:00"_s
                                                  << QDateTime(QDate(2018, 11, 4), QTime(0, 30), Qt::UTC);
        QTest::newRow("dia que não existe") << u"31/02/2026 10:00:00"_s << QDateTime();
        QTest::newRow("hora inválida") << u"05/03/2026 25:00:00"_s << QDateTime();
        QTest::newRow("cortada") << u"05/03/20"_s << QDateTime();
        QTest::newRow("vazia") << QString() << QDateTime();
    }
    void dataHoraEvento()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        if (!expected.isValid()) {
            QVERIFY_THROWS_EXCEPTION(ConversionError, DataHoraEvento(text));
            return;
        }
        QCOMPARE(DataHoraEvento(text), expected);
    }

    void respostas()
    {
        QCOMPARE(RespostaLiberacao(u"OBRIGADO"_s), u"01+REON+00+1]7]Acesso liberado}OBRIGADO]"_s);
        QCOMPARE(RespostaRecusa(u"TICKET JÁ EXISTE"_s), u"01+REON+00+30]7]Acesso negado}TICKET JÁ EXISTE]"_s);
    }

    // Separadores do equipamento e controles viram branco; acima de U+00FF, "?".
    void nomeVisor_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("visor");
        QTest::newRow("20 caracteres") << u"MARIA APARECIDA SOUZA"_s << u"MARIA APARECIDA"_s;
        QTest::newRow("curto") << u"José"_s << u"José"_s;
        QTest::newRow("separadores") << u"A]B}C{D"_s << u"A B C D"_s;
        QTest::newRow("controles") << u"A\tB\x01""C\x7F""D\u0085E"_s << u"A B C D E"_s;
        QTest::newRow("acima de U+00FF") << u"Łukasz Ωmega"_s << u"?ukasz ?mega"_s;
        QTest::newRow("fora do plano básico conta um") << u"Ana 🚗 Souza Lima"_s << u"Ana ? Souza Lim"_s;
        // U+015D tem o byte baixo 0x5D, "]": não pode chegar ao quadro.
        QTest::newRow("byte baixo seria ]") << u"Ŝ"_s << u"?"_s;
    }
    void nomeVisor()
    {
        QFETCH(QString, nome);
        QTEST(NomeVisor(nome), "visor");
        QVERIFY(!buildFrame(NomeVisor(nome)).mid(3).chopped(2).contains(']'));
    }
};

QTEST_GUILESS_MAIN(TestMonitorFrames)
#include "test_monitor_frames.moc"
