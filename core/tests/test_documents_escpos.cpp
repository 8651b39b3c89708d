// Um cupom curto pela impressão de verdade: a configuração do Etiqueta.ini,
// o codificador ESC/POS e uma porta de arquivo, conferidos byte a byte.
#include "core/print/EtiquetaIni.h"
#include "core/print/ReceiptDocuments.h"
#include "platform/print/PrintSink.h"
#include "platform/print/tests/PrintTestUtil.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

using printtest::hex;
using printtest::readFile;

// "</fn>" + texto + LF.
QByteArray fn(const QByteArray& text = {})
{
    return hex("1B 21 00") + text + '\n';
}

QList<print::PosLine> expenseWithAccents()
{
    const docs::PrintStamp stamp{u"João"_s, u"15/03/2026 08:00:00"_s,
                                 QDateTime(QDate(2026, 3, 15), QTime(10, 30), Qt::UTC)};
    return docs::expenseVoucher({u"ç ã õ á é ê ó ú Ç"_s, Money::fromCents(123450)}, stamp);
}

// O mesmo comprovante em ESC/POS, página 850 (ESC t 2 depois de cada ESC @).
QByteArray expectedBytes()
{
    QByteArray b = hex("1B 40 1B 74 02");                          // início do trabalho
    b += hex("1B 40 1B 74 02 0A");                                 // </zera>
    b += fn(QByteArray(18, ' ') + "OUTRAS SAIDAS");
    b += fn();
    b += fn(QByteArray(14, ' ') + "15/03/2026 10:30:00");
    b += QByteArray(48, '-') + '\n';
    b += fn("Data Lan" + hex("87") + ".: 15/03/2026 08:00:00");      // ç
    b += fn("Usuario   : Jo" + hex("C6") + "o");                    // ã
    b += QByteArray(48, '=') + '\n';
    b += fn("Descricao ");
    b += fn(hex("87 20 C6 20 E4 20 A0 20 82 20 88 20 A2 20 A3 20 80"));  // ç ã õ á é ê ó ú Ç
    b += fn();
    b += fn("Valor : 1.234,50");
    b += QByteArray(48, '-') + '\n';
    b += fn() + fn() + fn();
    b += fn(QByteArray(7, ' ') + QByteArray(34, '_'));
    b += fn(QByteArray(19, ' ') + "Assinatura");
    b += fn() + fn() + fn() + fn();
    b += QByteArray(48, '-') + '\n';
    b += hex("1B 64 03 1D 56 01");                                  // 3 linhas e corte parcial
    return b;
}

} // namespace

class TestDocumentsEscPos : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    print::ReceiptPrinterSettings stationPrinter(const QString& port, const QString& model)
    {
        EtiquetaIni ini(dir.filePath(u"Etiqueta.ini"_s));
        ini.writeReceipt({port, model, u"3"_s});
        return EtiquetaIni::toReceiptSettings(ini.receipt());
    }

private Q_SLOTS:
    void expenseVoucherBytes()
    {
        const QString port = dir.filePath(u"cupom.prn"_s);
        print::PortPrintSink sink;
        QVERIFY(sink.printReceipt(stationPrinter(port, u"1"_s), expenseWithAccents()).ok);
        QCOMPARE(readFile(port), expectedBytes());

        // Cada cupom é um trabalho inteiro acrescentado à porta de arquivo.
        QVERIFY(sink.printReceipt(stationPrinter(port, u"1"_s), expenseWithAccents()).ok);
        QCOMPARE(readFile(port), expectedBytes() + expectedBytes());
    }

    // O que não pode ser impresso falha com a mensagem e não manda nada.
    void failuresSendNothing_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("message");
        QTest::newRow("modelo externo") << u"falha.prn"_s << u"12"_s << u"Modelo de impressora não suportado"_s;
        QTest::newRow("modelo fora da lista") << u"falha.prn"_s << u"40"_s
                                              << u"Modelo de impressora não suportado"_s;
    }

    void failuresSendNothing()
    {
        QFETCH(QString, port);
        QFETCH(QString, model);
        QFETCH(QString, message);
        const QString path = dir.filePath(port);
        print::PortPrintSink sink;
        const print::PrintResult r = sink.printReceipt(stationPrinter(path, model), expenseWithAccents());
        QVERIFY(!r.ok);
        QCOMPARE(r.message, message);
        QVERIFY(!QFile::exists(path));
    }

    void unreachablePortFails()
    {
        print::PortPrintSink sink;
        const print::PrintResult r =
            sink.printReceipt(stationPrinter(dir.filePath(u"sem-pasta/cupom.prn"_s), u"1"_s), expenseWithAccents());
        QVERIFY(!r.ok);
        QVERIFY(!r.message.isEmpty());
    }
};

QTEST_MAIN(TestDocumentsEscPos)
#include "test_documents_escpos.moc"
