#include "platform/print/CodePage.h"
#include "platform/print/EscPosEncoder.h"
#include "platform/print/PosMarkup.h"
#include "platform/print/PrintError.h"
#include "PrintTestUtil.h"

#include <QTest>

using namespace print;
using namespace printtest;

namespace {

// Um cupom curto com todas as marcas, acentos e um caractere fora da página 850.
QList<PosLine> sampleReceipt()
{
    return {
        PosLine::tag(PosTag::Zera),
        PosLine::tag(PosTag::LinhaSimples),
        PosLine::fn(QStringLiteral("ç ã õ á é ê ó ú Ç")),
        {Tag(PosTag::Ce), Text(QStringLiteral("Centro"))},
        {Tag(PosTag::Ad), Text(QStringLiteral("Direita")), Tag(PosTag::Ae)},
        {Tag(PosTag::NegritoLiga), Text(QStringLiteral("N")), Tag(PosTag::NegritoDesliga),
         Tag(PosTag::ExpandidoLiga), Text(QStringLiteral("E")), Tag(PosTag::ExpandidoDesliga)},
        PosLine::tag(PosTag::LinhaDupla),
        PosLine::tag(PosTag::BarraLargura, 2),
        PosLine::tag(PosTag::BarraAltura, 5),
        PosLine::tag(PosTag::Ce),
        {Barcode(PosTag::Code39, QStringLiteral("12345"))},
        {Barcode(PosTag::Code128, QStringLiteral("AB{1"))},
        {Barcode(PosTag::QrCode, QStringLiteral("Olá"))},
        PosLine::fn(QStringLiteral("€ fora")),
        PosLine::tag(PosTag::CorteParcial),
    };
}

} // namespace

class TestPrintEscPos : public QObject {
    Q_OBJECT

private slots:
    void markupOfEveryTag()
    {
        const QString expected = QStringLiteral(
            "</zera>\n"
            "</linha_simples>\n"
            "</fn>ç ã õ á é ê ó ú Ç\n"
            "</ce>Centro\n"
            "</ad>Direita</ae>\n"
            "<n>N</n><e>E</e>\n"
            "</linha_dupla>\n"
            "<barra_largura>2</barra_largura>\n"
            "<barra_altura>5</barra_altura>\n"
            "</ce>\n"
            "<code39>12345</code39>\n"
            "<code128>AB{1</code128>\n"
            "<qrcode>Olá</qrcode>\n"
            "</fn>€ fora\n"
            "</corte_parcial>");
        QCOMPARE(toMarkup(sampleReceipt()), expected);
        QCOMPARE(toMarkupLines(sampleReceipt()).size(), 15);
    }

    void escPosBytesOfEveryTag()
    {
        QByteArray expected;
        expected += hex("1B 40 1B 74 02");                        // início do trabalho
        expected += hex("1B 40 1B 74 02 0A");                     // </zera>
        expected += QByteArray(48, '-') + '\n';
        expected += hex("1B 21 00 87 20 C6 20 E4 20 A0 20 82 20 88 20 A2 20 A3 20 80 0A");
        expected += hex("1B 61 01") + "Centro\n";
        expected += hex("1B 61 02") + "Direita" + hex("1B 61 00 0A");
        expected += hex("1B 45 01") + "N" + hex("1B 45 00 1D 21 10") + "E" + hex("1D 21 00 0A");
        expected += QByteArray(48, '=') + '\n';
        expected += hex("1D 77 02 0A");                           // largura 2
        expected += hex("1D 68 28 0A");                           // altura 5 -> 40 pontos
        expected += hex("1B 61 01 0A");
        expected += hex("1D 48 00 1D 6B 45 05") + "12345\n";      // CODE39
        expected += hex("1D 48 00 1D 6B 49 07") + "{BAB{{1\n";    // CODE128, "{" dobrado
        expected += hex("1D 28 6B 04 00 31 41 32 00"               // QR: modelo 2
                        "1D 28 6B 03 00 31 43 04"                  // módulo 4
                        "1D 28 6B 03 00 31 45 30"                  // nível L
                        "1D 28 6B 07 00 31 50 30 4F 6C C3 A1"      // "Olá" em UTF-8
                        "1D 28 6B 03 00 31 51 30 0A");
        expected += hex("1B 21 00") + "? fora\n";
        expected += hex("1B 64 02 1D 56 01");                     // corte, sem LF depois
        QCOMPARE(encodeReceipt(int(PosModel::ppEscPosEpson), sampleReceipt()), expected);
    }

    void everyEscPosModelHasItsRow()
    {
        const QByteArray epson = encodeReceipt(int(PosModel::ppEscPosEpson), sampleReceipt());
        for (int m = int(PosModel::ppEscPosEpson); m <= int(PosModel::ppEscDatecs); ++m) {
            QVERIFY2(escPosRow(PosModel(m)), qPrintable(posModelName(m)));
            QCOMPARE(encodeReceipt(m, sampleReceipt()), epson);
        }
    }

    void linesBetweenReceiptsAndNoCut()
    {
        ReceiptOptions o;
        o.linesBetween = 5;
        o.cutPaper = false;
        const QList<PosLine> lines = {PosLine::fn(QStringLiteral("x")),
                                      PosLine::tag(PosTag::CorteParcial)};
        QCOMPARE(encodeReceipt(1, lines, o), hex("1B 40 1B 74 02 1B 21 00 78 0A 1B 64 05"));
    }

    void plainTextModel()
    {
        QByteArray expected;
        expected += "\n";
        expected += QByteArray(48, '-') + '\n';
        expected += hex("87 20 C6 20 E4 20 A0 20 82 20 88 20 A2 20 A3 20 80 0A");
        expected += "Centro\nDireita\nNE\n";
        expected += QByteArray(48, '=') + '\n';
        expected += "\n\n\n";                                   // largura, altura, </ce>
        expected += "12345\nAB{1\n" + hex("4F 6C A0 0A");         // dados como texto
        expected += "? fora\n";
        expected += "\n\n";                                     // o corte vira o avanço
        QCOMPARE(encodeReceipt(int(PosModel::ppTexto), sampleReceipt()), expected);
    }

    void barHeightFloor_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("0 = padrão da impressora") << 0 << QByteArray();
        QTest::newRow("1") << 1 << hex("1D 68 28");
        QTest::newRow("5 dos documentos") << 5 << hex("1D 68 28");
        QTest::newRow("39") << 39 << hex("1D 68 28");
        QTest::newRow("40") << 40 << hex("1D 68 28");
        QTest::newRow("41") << 41 << hex("1D 68 29");
        QTest::newRow("255") << 255 << hex("1D 68 FF");
        QTest::newRow("acima de 255") << 300 << hex("1D 68 FF");
    }

    void barHeightFloor()
    {
        QFETCH(int, n);
        QFETCH(QByteArray, bytes);
        const QList<PosLine> lines = {{Tag(PosTag::BarraAltura, n)}};
        QCOMPARE(encodeReceipt(1, lines), hex("1B 40 1B 74 02") + bytes + '\n');
        QCOMPARE(toMarkup(lines), QStringLiteral("<barra_altura>%1</barra_altura>").arg(n));
    }

    // Texto gravado (nome, descrição, observação) nunca vira comando.
    void storedTextIsLiteral_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("printed");
        QTest::newRow("marca de corte") << QStringLiteral("A</corte_parcial>B")
                                        << QStringLiteral("A</corte_parcial>B");
        QTest::newRow("outras marcas") << QStringLiteral("<n>x</n></zera><code39>1</code39>")
                                       << QStringLiteral("<n>x</n></zera><code39>1</code39>");
        QTest::newRow("bytes de controle")
            << QStringLiteral("A\x1B@B\x1D" "V\x01" "C\r\nD\tE\x7F" "F")
            << QStringLiteral("A@BVCDEF");
        QTest::newRow("controle C1") << QStringLiteral("A\u0085B\u009BC") << QStringLiteral("ABC");
        QTest::newRow("acento decomposto") << QStringLiteral("c\u0327a\u0303o")
                                           << QStringLiteral("ção");
    }

    void storedTextIsLiteral()
    {
        QFETCH(QString, stored);
        QFETCH(QString, printed);
        const QList<PosLine> lines = {PosLine::fn(stored)};
        QCOMPARE(toMarkup(lines), QStringLiteral("</fn>") + printed);
        QCOMPARE(encodeReceipt(1, lines),
                 hex("1B 40 1B 74 02 1B 21 00") + encodeText(printed, CodePage::Cp850) + '\n');
        QCOMPARE(encodeReceipt(0, lines), encodeText(printed, CodePage::Cp850) + '\n');
    }

    void barcodeDataIsFiltered()
    {
        const QList<PosLine> lines = {{Barcode(PosTag::Code39, QStringLiteral("ab-12\x1D" "k*"))},
                                      {Barcode(PosTag::Code39, QStringLiteral("***"))}};
        QCOMPARE(toMarkup(lines), QStringLiteral("<code39>ab-12k*</code39>\n<code39>***</code39>"));
        // Minúsculas viram maiúsculas, "*" e controles saem; sem dados, sem código.
        QCOMPARE(encodeReceipt(1, lines),
                 hex("1B 40 1B 74 02 1D 48 00 1D 6B 45 06") + "AB-12K\n" + "\n");
    }

    void unsupportedModel_data()
    {
        QTest::addColumn<int>("model");
        QTest::newRow("ppExterno") << int(PosModel::ppExterno);
        QTest::newRow("13") << 13;
        QTest::newRow("-1") << -1;
    }

    void unsupportedModel()
    {
        QFETCH(int, model);
        try {
            encodeReceipt(model, sampleReceipt());
            QFAIL("modelo aceito");
        } catch (const PrintError& e) {
            QCOMPARE(e.message(), QStringLiteral("Modelo de impressora não suportado"));
        }
    }

    void codePages_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        const int p850 = int(CodePage::Cp850);
        QTest::newRow("850") << p850 << QStringLiteral("çãõáéêóúÇÁı€") << hex("87 C6 E4 A0 82 88 A2 A3 80 B5 D5 3F");
        QTest::newRow("437 sem til") << int(CodePage::Cp437) << QStringLiteral("çãõé") << hex("87 3F 3F 82");
        QTest::newRow("860") << int(CodePage::Cp860) << QStringLiteral("ãõÁÕ") << hex("84 94 86 99");
        QTest::newRow("852") << int(CodePage::Cp852) << QStringLiteral("łçã") << hex("88 87 3F");
        QTest::newRow("1250") << int(CodePage::Cp1250) << QStringLiteral("łç€ã") << hex("B3 E7 80 3F");
        QTest::newRow("1252") << int(CodePage::Cp1252) << QStringLiteral("ãç€Œ") << hex("E3 E7 80 8C");
        QTest::newRow("fora do plano básico") << p850 << QStringLiteral("a\U0001F600b") << hex("61 3F 62");
    }

    void codePages()
    {
        QFETCH(int, page);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(encodeText(text, CodePage(page)), bytes);
    }

    // Cada posição definida volta ao mesmo byte: nenhuma tabela repete caractere.
    void codePageTablesRoundTrip()
    {
        for (int p = int(CodePage::Cp437); p <= int(CodePage::Cp1252); ++p) {
            for (int b = 0x80; b <= 0xFF; ++b) {
                const char16_t c = codePageChar(CodePage(p), uchar(b));
                if (c == 0)
                    continue;
                QCOMPARE(encodeText(QString(QChar(c)), CodePage(p)), QByteArray(1, char(b)));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestPrintEscPos)
#include "test_print_escpos.moc"
