#include "platform/print/EplEncoder.h"
#include "platform/print/LabelPrinter.h"
#include "platform/print/MonoBitmap.h"
#include "platform/print/PplaEncoder.h"
#include "platform/print/PrintError.h"
#include "platform/print/ZplEncoder.h"
#include "PrintTestUtil.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace print;
using namespace printtest;

Q_DECLARE_METATYPE(print::LabelModel)

namespace {

LabelSection text(const char* fonte, const char* reverso, const char* h, const char* v,
                  const char* mh, const char* mv)
{
    LabelSection s;
    s.fonte = QLatin1String(fonte);
    s.reverso = QLatin1String(reverso);
    s.horizontal = QLatin1String(h);
    s.vertical = QLatin1String(v);
    s.multiplicadorH = QLatin1String(mh);
    s.multiplicadorV = QLatin1String(mv);
    return s;
}

// O leiaute de uma estação: posições em mm, barra fina 2 e larga 4 pontos.
LabelLayout sampleLayout(const QString& logoPath = {})
{
    LabelLayout l;
    l[LabelField::nomeempresa] = text("3", "N", "5", "2", "2", "2");
    l[LabelField::endereco] = text("2", "N", "5", "8", "1", "1");
    l[LabelField::cidade] = text("2", "N", "5", "12", "1", "1");
    l[LabelField::telefone] = text("2", "S", "5", "16", "1", "1");
    l[LabelField::mensagem1] = text("2", "N", "5", "20", "1", "1");
    l[LabelField::mensagem2] = text("2", "N", "5", "24", "1", "1");
    LabelSection& bc = l[LabelField::codigobarra];
    bc.horizontal = QStringLiteral("2");      // barra fina
    bc.vertical = QStringLiteral("4");        // barra larga
    bc.multiplicadorH = QStringLiteral("30"); // posição vertical
    bc.multiplicadorV = QStringLiteral("10"); // posição horizontal
    bc.alturabarra = QStringLiteral("10");
    l[LabelField::identificador] = text("2", "N", "5", "44", "1", "1");
    l[LabelField::ticket] = text("2", "N", "5", "48", "1", "1");
    l[LabelField::dataentrada] = text("2", "N", "5", "52", "1", "1");
    l[LabelField::horaentrada] = text("2", "N", "5", "56", "1", "1");
    l[LabelField::placa] = text("2", "N", "5", "60", "1", "2");
    LabelSection& logo = l[LabelField::logomarca];
    logo.imagem = logoPath;
    logo.horizontal = QStringLiteral("40");
    logo.vertical = QStringLiteral("2");
    return l;
}

LabelSettings sampleSettings(LabelModel model)
{
    LabelSettings s;
    s.porta = QStringLiteral("/tmp/nao-usada.prn");
    s.modelo = model;
    s.temperatura = 10;
    s.velocidade = 3;
    s.paginacodigo = LabelCodePage::pce850;
    s.margem = 2;
    s.copias = 2;
    return s;
}

TicketLabel sampleTicket()
{
    TicketLabel t;
    t.nomeEmpresa = QStringLiteral("Estac. São João");
    t.endereco = QStringLiteral("Rua XV de Novembro, 1234 - Centro Sul"); // 37 caracteres
    t.cidade = QStringLiteral("Curitiba - PR");
    t.telefone = QStringLiteral("(41) 3333-4444");
    t.mensagem1 = QStringLiteral("Volte sempre!");
    t.mensagem2 = QStringLiteral("Preço: R$ 5,00");
    t.codigoBarra = QStringLiteral("12345678901");
    t.identificador = QStringLiteral("12345678901");
    t.ticket = QStringLiteral("123");
    t.dataEntrada = QStringLiteral("05/03/2024");
    t.horaEntrada = QStringLiteral("14:30");
    t.placa = QStringLiteral("ABC1D23");
    return t;
}

// Logotipo de 10 × 2: pretos em (0,0), (1,0), (8,0) e (9,1).
QImage tinyLogo()
{
    QImage img(10, 2, QImage::Format_Mono);
    img.setColor(0, qRgb(255, 255, 255));
    img.setColor(1, qRgb(0, 0, 0));
    img.fill(0);
    img.setPixel(0, 0, 1);
    img.setPixel(1, 0, 1);
    img.setPixel(8, 0, 1);
    img.setPixel(9, 1, 1);
    return img;
}

MonoBitmap tinyBitmap()
{
    return {10, 2, hex("C0 80 00 40")};
}

// O mesmo logotipo em PCX monocromático (bit 1 = branco), RLE.
QByteArray tinyPcx()
{
    QByteArray h(128, '\0');
    h[0] = 0x0A;
    h[1] = 5;
    h[2] = 1;
    h[3] = 1;
    h[8] = 9;   // xmax
    h[10] = 1;  // ymax
    h[65] = 1;  // planos
    h[66] = 2;  // bytes por linha
    return h + hex("3F 7F C1 FF BF");
}

QByteArray encodeFor(LabelModel model, bool withLogo)
{
    LabelJob job = buildTicketLabel(sampleSettings(model), sampleLayout(), sampleTicket());
    if (withLogo) {
        LabelImage img;
        img.name = QStringLiteral("ETIQUETA");
        img.x = 40;
        img.y = 2;
        img.bitmap = tinyBitmap();
        job.items.prepend(img);
    }
    return encodeLabel(job);
}

} // namespace

class TestPrintLabels : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_bmp;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_bmp = m_dir.filePath(QStringLiteral("logo.bmp"));
        QVERIFY(tinyLogo().save(m_bmp, "BMP"));
    }

    void zplTicket()
    {
        const QByteArray body =
            "^FO40,16^A3N,30,24^FDEstac. S\xC6o Jo\xC6o^FS\n"
            "^FO40,64^A2N,15,12^FDRua XV de Novembro, 1234 - Centro Sul^FS\n"
            "^FO40,96^A2N,15,12^FDCuritiba - PR^FS\n"
            "^FO40,128^A2N,15,12^FR^FD(41) 3333-4444^FS\n"
            "^FO40,160^A2N,15,12^FDVolte sempre!^FS\n"
            "^FO40,192^A2N,15,12^FDPre\x87o: R$ 5,00^FS\n"
            "^FO80,240^BY2,2.0,80^BCN,80,N,N,N^FD12345678901^FS\n"
            "^FO40,352^A2N,15,12^FDIdentificador : 12345678901^FS\n"
            "^FO40,384^A2N,15,12^FDTicket        : 123^FS\n"
            "^FO40,416^A2N,15,12^FDData Entrada  : 05/03/2024^FS\n"
            "^FO40,448^A2N,15,12^FDHora Entrada  : 14:30^FS\n"
            "^FO40,480^A2N,30,12^FDPlaca Veiculo : ABC1D23^FS\n"
            "^PQ2\n"
            "^XZ\n";
        const QByteArray header = "^XA\n^CI13\n^LH16,0\n^PR3\n~SD10\n";
        QCOMPARE(encodeFor(LabelModel::etqZPLII, false), header + body);

        // O logotipo vem do leiaute (só no ZPL II), guardado antes do formato.
        const QByteArray withLogo = "~DGR:ETIQUETA.GRF,4,2,C0800040\n" + header
            + "^FO320,16^XGR:ETIQUETA.GRF,1,1^FS\n" + body;
        const LabelJob job = buildTicketLabel(sampleSettings(LabelModel::etqZPLII),
                                              sampleLayout(m_bmp), sampleTicket());
        QCOMPARE(encodeLabel(job), withLogo);
        QCOMPARE(encodeFor(LabelModel::etqZPLII, true), withLogo);
    }

    void eplTicket()
    {
        const QByteArray body =
            "A40,16,0,3,2,2,N,\"Estac. S\xC6o Jo\xC6o\"\n"
            "A40,64,0,2,1,1,N,\"Rua XV de Novembro, 1234 - Centro\"\n"
            "A40,96,0,2,1,1,N,\"Curitiba - PR\"\n"
            "A40,128,0,2,1,1,R,\"(41) 3333-4444\"\n"
            "A40,160,0,2,1,1,N,\"Volte sempre!\"\n"
            "A40,192,0,2,1,1,N,\"Pre\x87o: R$ 5,00\"\n"
            "B80,240,0,1,2,4,80,N,\"12345678901\"\n"
            "A40,352,0,2,1,1,N,\"Identificador : 12345678901\"\n"
            "A40,384,0,2,1,1,N,\"Ticket        : 123\"\n"
            "A40,416,0,2,1,1,N,\"Data Entrada  : 05/03/2024\"\n"
            "A40,448,0,2,1,1,N,\"Hora Entrada  : 14:30\"\n"
            "A40,480,0,2,1,2,N,\"Placa Veiculo : ABC1D23\"\n"
            "P2\n";
        const QByteArray header = "\nN\nI8,1,001\nD10\nS3\nR16,0\n";
        QCOMPARE(encodeFor(LabelModel::etqEpl2, false), header + body);
        QCOMPARE(encodeFor(LabelModel::etqPplb, false), header + body);

        // GW: 2 bytes por linha, 2 linhas, bit 0 = preto.
        const QByteArray withLogo = header + "GW320,16,2,2," + hex("3F 7F FF BF") + "\n" + body;
        QCOMPARE(encodeFor(LabelModel::etqEpl2, true), withLogo);
        QCOMPARE(encodeFor(LabelModel::etqPplb, true), withLogo);
    }

    void pplaTicket()
    {
        const QByteArray body =
            "1322000" "0020" "0050" "Estac. S\xC6o Jo\xC6o\r"
            "1211000" "0080" "0050" "Rua XV de Novembro, 1234 - Centro\r"
            "1211000" "0120" "0050" "Curitiba - PR\r"
            "A5\r" "1211000" "0160" "0050" "(41) 3333-4444\r" "A2\r"
            "1211000" "0200" "0050" "Volte sempre!\r"
            "1211000" "0240" "0050" "Pre\x87o: R$ 5,00\r"
            "1e42" "100" "0300" "0100" "12345678901\r"
            "1211000" "0440" "0050" "Identificador : 12345678901\r"
            "1211000" "0480" "0050" "Ticket        : 123\r"
            "1211000" "0520" "0050" "Data Entrada  : 05/03/2024\r"
            "1211000" "0560" "0050" "Hora Entrada  : 14:30\r"
            "1212000" "0600" "0050" "Placa Veiculo : ABC1D23\r"
            "Q0002\r"
            "E\r";
        const QByteArray start = "\x02m\x02ySPM";
        const QByteArray format = "\x02L\rD11\rH10\rPD\rC0020\r";
        QCOMPARE(encodeFor(LabelModel::etqPpla, false), start + format + body);

        // A imagem vai como BMP de 1 bit (de baixo para cima, bit 0 = preto).
        const QByteArray bmp = hex("424D 46000000 00000000 3E000000"
                                   "28000000 0A000000 02000000 0100 0100 00000000 08000000"
                                   "00000000 00000000 02000000 00000000"
                                   "00000000 FFFFFF00"
                                   "FFBF0000 3F7F0000");
        const QByteArray withLogo = start + "\x02IABETIQUETA\r" + bmp + format
            + "1Y11000" "0020" "0400" "ETIQUETA\r" + body;
        QCOMPARE(encodeFor(LabelModel::etqPpla, true), withLogo);
    }

    void logoFromBmpAndPcx()
    {
        const QString pcx = m_dir.filePath(QStringLiteral("logo.pcx"));
        QFile f(pcx);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(tinyPcx());
        f.close();
        const MonoBitmap fromBmp = loadMonoImage(m_bmp);
        const MonoBitmap fromPcx = loadMonoImage(pcx);
        QCOMPARE(fromBmp.bits, tinyBitmap().bits);
        QCOMPARE(fromPcx.bits, tinyBitmap().bits);
        QCOMPARE(fromPcx.width, 10);
        QCOMPARE(fromPcx.height, 2);
        QCOMPARE(MonoBitmap::fromImage(QImage::fromData(tinyBitmap().toBmp())).bits,
                 tinyBitmap().bits);

        const QString missing = m_dir.filePath(QStringLiteral("nao-existe.bmp"));
        QCOMPARE(errorOf([&] { loadMonoImage(missing); }),
                 QStringLiteral("Não foi possível carregar a imagem %1.").arg(missing));
    }

    void zplWithoutImagePrintsNoLogo()
    {
        const QByteArray bytes = encodeLabel(buildTicketLabel(
            sampleSettings(LabelModel::etqZPLII), sampleLayout(), sampleTicket(),
            [](const QString&) -> MonoBitmap { throw PrintError(QStringLiteral("não devia ler")); }));
        QVERIFY(!bytes.contains("~DG"));
        QVERIFY(!bytes.contains("^XG"));
        QVERIFY(bytes.contains("^FDPlaca Veiculo : ABC1D23^FS"));
        // Fora do ZPL II o logotipo do leiaute não é lido.
        QVERIFY(!encodeLabel(buildTicketLabel(sampleSettings(LabelModel::etqEpl2),
                                              sampleLayout(m_dir.filePath("x.bmp")), sampleTicket()))
                     .contains("GW"));
    }

    // Texto gravado ou digitado não vira comando da linguagem.
    void dataTextIsEscaped_data()
    {
        QTest::addColumn<LabelModel>("model");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("barcode");
        QTest::newRow("ZPL II") << LabelModel::etqZPLII
                                << QByteArray("^FH_^FDA_5EB_7EC\"D\\E_5FFGH^FS")
                                << QByteArray("^FH_^FD1><2_5E3^FS");
        QTest::newRow("EPL2") << LabelModel::etqEpl2 << QByteArray("\"A^B~C\\\"D\\\\E_FGH\"\n")
                              << QByteArray(",N,\"1>2^3\"\n");
        QTest::newRow("PPLB") << LabelModel::etqPplb << QByteArray("\"A^B~C\\\"D\\\\E_FGH\"\n")
                              << QByteArray(",N,\"1>2^3\"\n");
        QTest::newRow("PPLA") << LabelModel::etqPpla << QByteArray("0050A^B~C\"D\\E_FGH\r")
                              << QByteArray("01001>2^3\r");
    }

    void dataTextIsEscaped()
    {
        QFETCH(LabelModel, model);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, barcode);
        TicketLabel t = sampleTicket();
        t.nomeEmpresa = QStringLiteral("A^B~C\"D\\E_F\x02G\r\nH");
        t.codigoBarra = QStringLiteral("1>2^3\x1B");
        const QByteArray bytes = encodeLabel(buildTicketLabel(sampleSettings(model), sampleLayout(), t));
        QVERIFY2(bytes.contains(name), bytes.constData());
        QVERIFY2(bytes.contains(barcode), bytes.constData());
        QVERIFY(!bytes.contains('\x1B'));
        QCOMPARE(bytes.count('\x02'), model == LabelModel::etqPpla ? 3 : 0); // só os comandos
    }

    void codePageRows_data()
    {
        QTest::addColumn<LabelModel>("model");
        QTest::addColumn<int>("page");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("text"); // "Pão" codificado
        using P = LabelCodePage;
        QTest::newRow("ZPL sem página") << LabelModel::etqZPLII << int(P::pceNone) << QByteArray("^XA\n^LH") << QByteArray("P\xC6o");
        QTest::newRow("ZPL 860 cai na 850") << LabelModel::etqZPLII << int(P::pce860) << QByteArray("^CI13\n") << QByteArray("P\xC6o");
        QTest::newRow("ZPL 1252") << LabelModel::etqZPLII << int(P::pce1252) << QByteArray("^CI27\n") << QByteArray("P\xE3o");
        QTest::newRow("ZPL 1250 sem til") << LabelModel::etqZPLII << int(P::pce1250) << QByteArray("^CI31\n") << QByteArray("P?o");
        QTest::newRow("EPL2 sem página (437)") << LabelModel::etqEpl2 << int(P::pceNone) << QByteArray("\nN\nD10") << QByteArray("P?o");
        QTest::newRow("EPL2 860") << LabelModel::etqEpl2 << int(P::pce860) << QByteArray("I8,3,001\n") << QByteArray("P\x84o");
        QTest::newRow("EPL2 1252") << LabelModel::etqEpl2 << int(P::pce1252) << QByteArray("I8,A,001\n") << QByteArray("P\xE3o");
        QTest::newRow("PPLB 1252 cai na 850") << LabelModel::etqPplb << int(P::pce1252) << QByteArray("I8,1,001\n") << QByteArray("P\xC6o");
        QTest::newRow("PPLA 437") << LabelModel::etqPpla << int(P::pce437) << QByteArray("\x02ySPC\x02L") << QByteArray("P?o");
        QTest::newRow("PPLA 1252") << LabelModel::etqPpla << int(P::pce1252) << QByteArray("\x02ySW1\x02L") << QByteArray("P\xE3o");
    }

    void codePageRows()
    {
        QFETCH(LabelModel, model);
        QFETCH(int, page);
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, text);
        LabelSettings s = sampleSettings(model);
        s.paginacodigo = LabelCodePage(page);
        s.velocidade = -1;
        TicketLabel t = sampleTicket();
        t.nomeEmpresa = QStringLiteral("Pão");
        const QByteArray bytes = encodeLabel(buildTicketLabel(s, sampleLayout(), t));
        QVERIFY2(bytes.contains(command), bytes.constData());
        QVERIFY2(bytes.contains(text), bytes.constData());
    }

    void printerSettingsCommands_data()
    {
        QTest::addColumn<LabelModel>("model");
        QTest::addColumn<QList<QByteArray>>("present");
        QTest::addColumn<QList<QByteArray>>("absent");
        // memória, retrocesso ligado, origem embaixo, 300 dpi, velocidade própria,
        // temperatura acima do limite, cópias 0 -> 1, avanço -5 -> 0.
        QTest::newRow("ZPL II") << LabelModel::etqZPLII
                                << QList<QByteArray>{"^XA^IDR:*.*^FS^XZ\n^XA\n", "^POI\n", "~JSA\n",
                                                     "~SD30\n", "^LH24,0\n", "^FO59,24^A3N", "^PQ1\n"}
                                << QList<QByteArray>{"^PR"};
        QTest::newRow("EPL2") << LabelModel::etqEpl2
                              << QList<QByteArray>{"\nGK\"*\"\nN\n", "JF\n", "ZB\n", "D15\n",
                                                   "R24,0\n", "A59,24,0,3", "P1\n"}
                              << QList<QByteArray>{"\nS"};
        QTest::newRow("PPLA") << LabelModel::etqPpla
                              << QList<QByteArray>{"\x02Q\x02m", "H30\r", "C0020\r", "Q0001\r"}
                              << QList<QByteArray>{"\x02" "f", "\rP"};
    }

    void printerSettingsCommands()
    {
        QFETCH(LabelModel, model);
        QFETCH(QList<QByteArray>, present);
        QFETCH(QList<QByteArray>, absent);
        LabelSettings s = sampleSettings(model);
        s.memoria = true;
        s.backfeed = LabelBackFeed::bfOn;
        s.origem = LabelOrigin::ogBottom;
        s.dpi = LabelDpi::dpi300;
        s.velocidade = -1;
        s.temperatura = 99;
        s.copias = 0;
        s.avanco = -5;
        const QByteArray bytes = encodeLabel(buildTicketLabel(s, sampleLayout(), sampleTicket()));
        for (const QByteArray& p : present)
            QVERIFY2(bytes.contains(p), p.constData());
        for (const QByteArray& a : absent)
            QVERIFY2(!bytes.contains(a), a.constData());
    }

    void pplaFeed()
    {
        LabelSettings s = sampleSettings(LabelModel::etqPpla);
        s.avanco = 22;
        const QByteArray bytes = encodeLabel(buildTicketLabel(s, sampleLayout(), sampleTicket()));
        QVERIFY(bytes.startsWith("\x02m\x02ySPM\x02" "f220\x02L\r"));
    }

    void addressCutOutsideZpl()
    {
        for (LabelModel m : {LabelModel::etqPpla, LabelModel::etqPplb, LabelModel::etqEpl2}) {
            const LabelJob job = buildTicketLabel(sampleSettings(m), sampleLayout(), sampleTicket());
            QCOMPARE(std::get<LabelText>(job.items.at(1)).text,
                     QStringLiteral("Rua XV de Novembro, 1234 - Centro"));
        }
        const LabelJob zpl = buildTicketLabel(sampleSettings(LabelModel::etqZPLII), sampleLayout(),
                                              sampleTicket());
        QCOMPARE(std::get<LabelText>(zpl.items.at(1)).text, sampleTicket().endereco);
    }

    void fontIndex()
    {
        LabelLayout l = sampleLayout();
        l[LabelField::cidade].fonte = QStringLiteral("17");
        l[LabelField::telefone].fonte = QStringLiteral("x"); // não inteiro: índice 0
        const LabelJob job = buildTicketLabel(sampleSettings(LabelModel::etqZPLII), l, sampleTicket());
        QCOMPARE(std::get<LabelText>(job.items.at(2)).font, QStringLiteral("0"));
        QCOMPARE(std::get<LabelText>(job.items.at(3)).font, QStringLiteral("0"));
        QCOMPARE(std::get<LabelText>(job.items.at(0)).font, QStringLiteral("3"));
    }

    void invalidConfiguration_data()
    {
        QTest::addColumn<LabelModel>("model");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("reported"); // a chave da mensagem
        const auto zpl = LabelModel::etqZPLII;
        QTest::newRow("multiplicador vazio") << zpl << "nomeempresa" << "multiplicadorH" << "" << "multiplicadorH";
        QTest::newRow("posição não inteira") << zpl << "placa" << "horizontal" << "abc" << "horizontal";
        QTest::newRow("posição negativa") << zpl << "ticket" << "vertical" << "-3" << "vertical";
        QTest::newRow("barra larga vazia") << zpl << "codigobarra" << "vertical" << "" << "vertical";
        QTest::newRow("altura zero") << zpl << "codigobarra" << "alturabarra" << "0" << "alturabarra";
        QTest::newRow("fonte fora da lista") << zpl << "cidade" << "fonte" << "26" << "fonte";
        QTest::newRow("logotipo sem posição") << zpl << "logomarca" << "vertical" << "x" << "vertical";
        QTest::newRow("barra fina larga demais") << zpl << "codigobarra" << "horizontal" << "11" << "horizontal";
        QTest::newRow("EPL2 fonte 0") << LabelModel::etqEpl2 << "mensagem1" << "fonte" << "0" << "fonte";
        QTest::newRow("EPL2 multiplicador 7") << LabelModel::etqEpl2 << "mensagem2" << "multiplicadorH" << "7" << "multiplicadorH";
        QTest::newRow("PPLA fonte GS") << LabelModel::etqPpla << "identificador" << "fonte" << "18" << "fonte";
        QTest::newRow("PPLA multiplicador 25") << LabelModel::etqPpla << "dataentrada" << "multiplicadorV" << "25" << "multiplicadorV";
        QTest::newRow("PPLA altura 100 mm") << LabelModel::etqPpla << "codigobarra" << "alturabarra" << "100" << "alturabarra";
    }

    void invalidConfiguration()
    {
        QFETCH(LabelModel, model);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, reported);
        LabelLayout layout = sampleLayout(m_bmp);
        for (int f = 0; f < kLabelFieldCount; ++f) {
            if (labelSectionName(LabelField(f)) != section)
                continue;
            LabelSection& s = layout[LabelField(f)];
            QString* slot = key == u"fonte" ? &s.fonte
                : key == u"horizontal"      ? &s.horizontal
                : key == u"vertical"        ? &s.vertical
                : key == u"multiplicadorH"  ? &s.multiplicadorH
                : key == u"multiplicadorV"  ? &s.multiplicadorV
                                            : &s.alturabarra;
            *slot = value;
        }
        const QString expected =
            QStringLiteral("Configuração da etiqueta inválida: seção %1, chave %2."
                " Corrija o desenho da etiqueta em Configurações do Sistema, página \"Etiqueta\".")
                .arg(section, reported);

        // Nada chega à porta: o arquivo nem é criado.
        LabelSettings settings = sampleSettings(model);
        settings.porta = m_dir.filePath(QStringLiteral("invalida-%1.prn").arg(QTest::currentDataTag()));
        QCOMPARE(errorOf([&] { LabelPrinter::print(settings, layout, sampleTicket()); }), expected);
        QVERIFY(!QFile::exists(settings.porta));
    }

    void neverSavedSection()
    {
        LabelLayout layout = sampleLayout();
        layout[LabelField::horaentrada] = {};
        QCOMPARE(errorOf([&] { buildTicketLabel(sampleSettings(LabelModel::etqEpl2), layout, sampleTicket()); }),
                 QStringLiteral("Configuração da etiqueta inválida: seção horaentrada, chave multiplicadorH."
                     " Corrija o desenho da etiqueta em Configurações do Sistema, página \"Etiqueta\"."));
        layout = sampleLayout();
        layout[LabelField::codigobarra] = {};
        QCOMPARE(errorOf([&] { buildTicketLabel(sampleSettings(LabelModel::etqEpl2), layout, sampleTicket()); }),
                 QStringLiteral("Configuração da etiqueta inválida: seção codigobarra, chave vertical."
                     " Corrija o desenho da etiqueta em Configurações do Sistema, página \"Etiqueta\"."));
    }

    void modelNotDefined()
    {
        for (LabelModel m : {LabelModel::etqNenhum, LabelModel(9)}) {
            LabelSettings s = sampleSettings(m);
            s.porta = m_dir.filePath(QStringLiteral("sem-modelo.prn"));
            QCOMPARE(errorOf([&] { LabelPrinter::print(s, sampleLayout(), sampleTicket()); }),
                     QStringLiteral("Modelo de impressora de etiqueta não definido."));
            QVERIFY(!QFile::exists(s.porta));
        }
    }

    void emptyPortPrintsNothing()
    {
        LabelSettings s = sampleSettings(LabelModel::etqNenhum);
        s.porta = QStringLiteral("  ");
        QCOMPARE(errorOf([&] { LabelPrinter::print(s, LabelLayout{}, sampleTicket()); }), QString());
    }

    void printsToFile()
    {
        LabelSettings s = sampleSettings(LabelModel::etqZPLII);
        s.porta = m_dir.filePath(QStringLiteral("etiqueta.prn"));
        const LabelLayout layout = sampleLayout(m_bmp);
        LabelPrinter::print(s, layout, sampleTicket());
        QFile f(s.porta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), encodeLabel(buildTicketLabel(s, layout, sampleTicket())));
    }

    void testLabelTexts()
    {
        const TicketLabel t = TicketLabel::teste(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 30), Qt::UTC));
        QCOMPARE(t.nomeEmpresa, QStringLiteral("EMPRESA TESTE"));
        QCOMPARE(t.codigoBarra, QStringLiteral("12345678901"));
        QCOMPARE(t.dataEntrada, QStringLiteral("05/03/2024"));
        QCOMPARE(t.horaEntrada, QStringLiteral("09:07"));
        QCOMPARE(t.placa, QStringLiteral("AAA1H10"));
    }
};

QTEST_GUILESS_MAIN(TestPrintLabels)
#include "test_print_labels.moc"
