#include "common/ConversionError.h"
#include "common/DataIni.h"
#include "common/IniFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace DataIniScrambler;

namespace {

QString latin1Run(int from, int count)
{
    QString s;
    for (int i = 0; i < count; ++i)
        s += QChar(char16_t((from + i) & 0xFF));
    return s;
}

}  // namespace

class TestDataIni : public QObject {
    Q_OBJECT

private slots:
    void knownVectors_data();
    void knownVectors();
    void roundTripOfStorableTexts_data();
    void roundTripOfStorableTexts();
    void randomStorableTextsRoundTrip();
    void oddLengthLosesLastDigit();
    void lowerCaseHexIsRead();
    void nonHexThrows_data();
    void nonHexThrows();
    void storable_data();
    void storable();
    void writeThenRead();
    void writeKeepsOtherSections();
    void writeRefusesUnstorable();
    void readMissing_data();
    void readMissing();
    void readCutsTo255Digits();
    void readNonHexThrows();
    void pathBesideTheProgram();
};

// Os valores de Data.ini já gravados dependem destas saídas: mudar as
// constantes ou o algoritmo quebra a conexão de toda instalação.
void TestDataIni::knownVectors_data()
{
    QTest::addColumn<QString>("clear");
    QTest::addColumn<QString>("scrambled");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("A") << "A" << "2A";
    QTest::newRow("AA") << "AA" << "2ABA";
    QTest::newRow("SYSDBA") << "SYSDBA" << "38FBA2506728";
    QTest::newRow("masterkey") << "masterkey" << "06DDFCA25BEC674947";
}

void TestDataIni::knownVectors()
{
    QFETCH(QString, clear);
    QFETCH(QString, scrambled);
    QCOMPARE(Encrypt(clear, Key), scrambled);
    QCOMPARE(Decrypt(scrambled, Key), clear);
}

void TestDataIni::roundTripOfStorableTexts_data()
{
    QTest::addColumn<QString>("clear");
    QTest::newRow("codes 0-126") << latin1Run(0, 127);
    QTest::newRow("codes 127-253") << latin1Run(127, 127);
    QTest::newRow("codes 129-255") << latin1Run(129, 127);
    QTest::newRow("all 256 codes") << latin1Run(0, 256);  // Encrypt/Decrypt em si não limitam
    QTest::newRow("repeated") << QString(127, QChar(0xFF));
    QTest::newRow("national") << u"JOSÉ AÇÃO ü ñ"_qs;
}

void TestDataIni::roundTripOfStorableTexts()
{
    QFETCH(QString, clear);
    const QString scrambled = Encrypt(clear, Key);
    QCOMPARE(scrambled.size(), 2 * clear.size());
    QVERIFY(QRegularExpression(u"^[0-9A-F]*$"_qs).match(scrambled).hasMatch());
    QCOMPARE(Decrypt(scrambled, Key), clear);
    if (!clear.isEmpty())
        QVERIFY(Decrypt(scrambled, quint16(Key + 1)) != clear);
}

void TestDataIni::randomStorableTextsRoundTrip()
{
    QRandomGenerator rng(20240601);
    for (int n = 0; n <= 127; ++n) {
        QString clear;
        for (int i = 0; i < n; ++i)
            clear += QChar(char16_t(rng.bounded(256)));
        QVERIFY(DataIniStorable(clear));
        const QString scrambled = Encrypt(clear, Key);
        QCOMPARE(scrambled.size(), 2 * n);
        QCOMPARE(Decrypt(scrambled.left(255), Key), clear);
    }
}

void TestDataIni::oddLengthLosesLastDigit()
{
    const QString scrambled = Encrypt(u"abc"_qs, Key);
    QCOMPARE(Decrypt(scrambled + u'7', Key), u"abc"_qs);
    QCOMPARE(Decrypt(scrambled.chopped(1), Key), u"ab"_qs);
    QCOMPARE(Decrypt(u"F"_qs, Key), QString());
}

void TestDataIni::lowerCaseHexIsRead()
{
    QCOMPARE(Decrypt(Encrypt(u"SYSDBA"_qs, Key).toLower(), Key), u"SYSDBA"_qs);
}

void TestDataIni::nonHexThrows_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("letters") << "ZZ";
    QTest::newRow("second digit") << "0G";
    QTest::newRow("later pair") << "2ABAx1";
    QTest::newRow("blank") << "2A B";
    QTest::newRow("sign") << "-1";
    QTest::newRow("clear text") << "SYSDBA";
}

void TestDataIni::nonHexThrows()
{
    QFETCH(QString, stored);
    QVERIFY_THROWS_EXCEPTION(ConversionError, Decrypt(stored, Key));
}

void TestDataIni::storable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("storable");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("127 chars") << QString(127, u'a') << true;
    QTest::newRow("128 chars") << QString(128, u'a') << false;
    QTest::newRow("latin-1") << u"José ÿ"_qs << true;
    QTest::newRow("euro") << u"senha€"_qs << false;
    QTest::newRow("beyond bmp") << u"a😀"_qs << false;
}

void TestDataIni::storable()
{
    QFETCH(QString, text);
    QFETCH(bool, storable);
    QCOMPARE(DataIniStorable(text), storable);
}

void TestDataIni::writeThenRead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Data.ini"_qs);
    const DataIniConnection written{u"Localhost"_qs, u"C:\\Dados"_qs, u"SYSDBA"_qs,
                                    u"s3nh@;,=\\ção"_qs};
    QString error;
    QVERIFY2(writeDataIni(path, written, &error), qPrintable(error));

    const DataIniConnection read = readDataIni(path);
    QCOMPARE(read.server, written.server);
    QCOMPARE(read.database, written.database);
    QCOMPARE(read.user, written.user);
    QCOMPARE(read.password, written.password);

    const IniFile ini(path);
    QCOMPARE(ini.read(u"FIREBIRD", u"Server"), u"Localhost"_qs);
    QCOMPARE(ini.read(u"FIREBIRD", u"Database"), u"C:\\Dados"_qs);
    QCOMPARE(ini.read(u"FIREBIRD", u"User"), u"38FBA2506728"_qs);
    QCOMPARE(ini.read(u"FIREBIRD", u"Password").size(), 2 * written.password.size());

    const auto mode = QFile::permissions(path);
    QVERIFY(mode.testFlag(QFileDevice::ReadOwner) && mode.testFlag(QFileDevice::WriteOwner));
    QVERIFY(!(mode & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                      | QFileDevice::WriteOther)));
}

void TestDataIni::writeKeepsOtherSections()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Data.ini"_qs);
    QVERIFY(IniFile(path).write(u"CAMERA", u"camera_pessoa", u"1"_qs));
    QVERIFY(writeDataIni(path, {u"srv"_qs, u"/dados"_qs, u"U"_qs, u"P"_qs}));
    QVERIFY(writeDataIni(path, {u"srv2"_qs, u"/dados"_qs, u"U"_qs, u"P"_qs}));
    QCOMPARE(IniFile(path).read(u"CAMERA", u"camera_pessoa"), u"1"_qs);
    QCOMPARE(readDataIni(path).server, u"srv2"_qs);
}

void TestDataIni::writeRefusesUnstorable()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Data.ini"_qs);
    QString error;
    QVERIFY(!writeDataIni(path, {u"srv"_qs, u"/d"_qs, u"USU€"_qs, u"x"_qs}, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!writeDataIni(path, {u"srv"_qs, u"/d"_qs, u"u"_qs, QString(128, u'x')}));
    QVERIFY(!QFile::exists(path));
    QVERIFY(!writeDataIni(dir.filePath(u"falta/Data.ini"_qs), {u"s"_qs, u"d"_qs, u"u"_qs, u"p"_qs},
                          &error));
    QVERIFY(error.contains(u"falta/Data.ini"));
}

void TestDataIni::readMissing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("exists");
    QTest::newRow("no file") << QByteArray() << false;
    QTest::newRow("no section") << QByteArray("[CAMERA]\r\ncamera_pessoa=0\r\n") << true;
    QTest::newRow("empty keys") << QByteArray("[FIREBIRD]\r\nServer=\r\nUser=\r\n") << true;
}

void TestDataIni::readMissing()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Data.ini"_qs);
    if (exists) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    const DataIniConnection c = readDataIni(path);
    QVERIFY(c.server.isEmpty() && c.database.isEmpty() && c.user.isEmpty() && c.password.isEmpty());
}

void TestDataIni::readCutsTo255Digits()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Data.ini"_qs);
    const QString longUser = latin1Run(40, 200);
    QVERIFY(IniFile(path).write(u"FIREBIRD", u"User", Encrypt(longUser, Key)));
    QCOMPARE(readDataIni(path).user, longUser.left(127));
}

void TestDataIni::readNonHexThrows()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Data.ini"_qs);
    QVERIFY(IniFile(path).write(u"FIREBIRD", {{u"User"_qs, u"SYSDBA"_qs}, {u"Password"_qs, u"00"_qs}}));
    QVERIFY_THROWS_EXCEPTION(ConversionError, readDataIni(path));
}

void TestDataIni::pathBesideTheProgram()
{
    QCOMPARE(dataIniPath(), QCoreApplication::applicationDirPath() + u"/Data.ini");
}

QTEST_GUILESS_MAIN(TestDataIni)
#include "test_dataini.moc"
