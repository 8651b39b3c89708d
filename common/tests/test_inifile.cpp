#include "common/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                             | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                             | QFileDevice::WriteOther | QFileDevice::ExeOther;

}  // namespace

class TestIniFile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void read_data();
    void read();
    void readMissingFile();
    void findTellsAbsentFromEmpty_data();
    void findTellsAbsentFromEmpty();
    void write_data();
    void write();
    void writeCreatesFile();
    void writeThenReadGivesValueBack_data();
    void writeThenReadGivesValueBack();
    void writeManyKeysAtOnce();
    void writeRefusesWhatCannotBeStored_data();
    void writeRefusesWhatCannotBeStored();
    void writeFailureIsReported_data();
    void writeFailureIsReported();
    void modeIsEnforced();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void TestIniFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(u"Data.ini"_qs);
}

void TestIniFile::read_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("backslash path") << QByteArray("[FIREBIRD]\r\nDatabase=C:\\Dados\\Sub\r\n")
                                    << "FIREBIRD" << "Database" << "C:\\Dados\\Sub";
    QTest::newRow("unc path") << QByteArray("[PORTA]\r\nporta=\\\\servidor\\fila\r\n") << "PORTA"
                              << "porta" << "\\\\servidor\\fila";
    QTest::newRow("commas") << QByteArray("[A]\nlista=a,b,c\n") << "A" << "lista" << "a,b,c";
    QTest::newRow("semicolon") << QByteArray("[A]\nv=ab;cd\n") << "A" << "v" << "ab;cd";
    QTest::newRow("quotes literal") << QByteArray("[A]\nv=\"x\"\n") << "A" << "v" << "\"x\"";
    QTest::newRow("case-insensitive") << QByteArray("[Firebird]\nSERVER=Localhost\n") << "FIREBIRD"
                                      << "Server" << "Localhost";
    QTest::newRow("blanks trimmed") << QByteArray("  [ A ]  \n  Server  =  Local host  \n") << "A"
                                    << "Server" << "Local host";
    QTest::newRow("value with equals") << QByteArray("[A]\nk=a=b\n") << "A" << "k" << "a=b";
    QTest::newRow("empty value") << QByteArray("[A]\nk=\nk=2\n") << "A" << "k" << "";
    QTest::newRow("first key wins") << QByteArray("[A]\nk=1\nk=2\n") << "A" << "k" << "1";
    QTest::newRow("first section wins") << QByteArray("[A]\nk=1\n[A]\nk=2\n") << "A" << "k" << "1";
    QTest::newRow("repeated section searched")
        << QByteArray("[A]\nx=1\n[B]\nk=0\n[a]\nk=2\n") << "A" << "k" << "2";
    QTest::newRow("other section") << QByteArray("[A]\nk=1\n[B]\n") << "B" << "k" << "";
    QTest::newRow("missing section") << QByteArray("[A]\nk=1\n") << "C" << "k" << "";
    QTest::newRow("missing key") << QByteArray("[A]\nk=1\n") << "A" << "j" << "";
    QTest::newRow("before any section") << QByteArray("k=1\n[A]\n") << "A" << "k" << "";
    QTest::newRow("comment") << QByteArray("[A]\n;k=1\nk=2\n") << "A" << "k" << "2";
    QTest::newRow("General is plain") << QByteArray("[General]\nk=v\n") << "general" << "K" << "v";
    QTest::newRow("crlf and bom") << QByteArray("\xEF\xBB\xBF[FIREBIRD]\r\nServer=Localhost\r\n")
                                  << "FIREBIRD" << "Server" << "Localhost";
    QTest::newRow("no final newline") << QByteArray("[A]\r\nk=fim") << "A" << "k" << "fim";
    QTest::newRow("utf-8") << QByteArray("[A]\r\nnome=Jo\xC3\xA3o\r\n") << "A" << "nome"
                           << u"João"_qs;
    QTest::newRow("latin-1 fallback") << QByteArray("[A]\r\nnome=Jo\xE3o\r\n") << "A" << "nome"
                                      << u"João"_qs;
    QTest::newRow("utf-8 section name") << QByteArray("[C\xC3\x82MERA]\nk=1\n") << u"câmera"_qs
                                        << "k" << "1";
}

void TestIniFile::read()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    writeBytes(m_path, content);
    QCOMPARE(IniFile(m_path).read(section, key), expected);
}

void TestIniFile::readMissingFile()
{
    QCOMPARE(IniFile(m_path).read(u"FIREBIRD", u"Server"), QString());
    QCOMPARE(IniFile(m_dir->path()).read(u"FIREBIRD", u"Server"), QString());  // uma pasta
}

// Uma chave gravada vazia existe; seção, chave ou arquivo ausentes não.
void TestIniFile::findTellsAbsentFromEmpty_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("key");
    QTest::addColumn<std::optional<QString>>("expected");
    QTest::newRow("empty value") << QByteArray("[A]\nk=\n") << "k" << std::optional<QString>(u""_qs);
    QTest::newRow("value") << QByteArray("[A]\nk=10\n") << "k" << std::optional<QString>(u"10"_qs);
    QTest::newRow("missing key") << QByteArray("[A]\nj=1\n") << "k" << std::optional<QString>();
    QTest::newRow("missing section") << QByteArray("[B]\nk=1\n") << "k" << std::optional<QString>();
    QTest::newRow("missing file") << QByteArray() << "k" << std::optional<QString>();
}

void TestIniFile::findTellsAbsentFromEmpty()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, key);
    QFETCH(std::optional<QString>, expected);
    if (!content.isEmpty())
        writeBytes(m_path, content);
    QCOMPARE(IniFile(m_path).find(u"A", key), expected);
}

void TestIniFile::write_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("rewrites only the key's line")
        << QByteArray("; config\r\n[A]\r\nk = 1\r\nOutra=\xC3\xA7\r\n\r\n[B]\r\nk=2\r\n") << "a"
        << "K" << "novo"
        << QByteArray("; config\r\n[A]\r\nk=novo\r\nOutra=\xC3\xA7\r\n\r\n[B]\r\nk=2\r\n");
    QTest::newRow("key spelling kept") << QByteArray("[firebird]\r\nSERVER=a\r\n") << "FIREBIRD"
                                       << "Server" << "b"
                                       << QByteArray("[firebird]\r\nSERVER=b\r\n");
    QTest::newRow("lf file keeps lf") << QByteArray("[A]\nx=1\n") << "A" << "y" << "2"
                                      << QByteArray("[A]\nx=1\ny=2\n");
    QTest::newRow("new key before blank line")
        << QByteArray("[A]\r\nx=1\r\n\r\n[B]\r\ny=1\r\n") << "A" << "z" << "3"
        << QByteArray("[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=1\r\n");
    QTest::newRow("new key in empty section") << QByteArray("[A]\r\n[B]\r\n") << "A" << "k" << "v"
                                              << QByteArray("[A]\r\nk=v\r\n[B]\r\n");
    QTest::newRow("new key, no final newline") << QByteArray("[A]\r\nx=1") << "A" << "y" << "2"
                                               << QByteArray("[A]\r\nx=1\r\ny=2");
    QTest::newRow("new section, no final newline") << QByteArray("[A]\nx=1") << "B" << "k" << "v"
                                                   << QByteArray("[A]\nx=1\n[B]\nk=v\n");
    QTest::newRow("new section at the end") << QByteArray("[A]\r\nx=1\r\n") << "CAMERA"
                                            << "camera_pessoa" << "0"
                                            << QByteArray("[A]\r\nx=1\r\n[CAMERA]\r\ncamera_pessoa=0\r\n");
    QTest::newRow("empty file") << QByteArray() << "A" << "k" << "v" << QByteArray("[A]\r\nk=v\r\n");
    QTest::newRow("bom kept") << QByteArray("\xEF\xBB\xBF[A]\r\nx=1\r\n") << "A" << "x" << "2"
                              << QByteArray("\xEF\xBB\xBF[A]\r\nx=2\r\n");
    QTest::newRow("bom only") << QByteArray("\xEF\xBB\xBF") << "A" << "k" << "v"
                              << QByteArray("\xEF\xBB\xBF[A]\r\nk=v\r\n");
    QTest::newRow("backslashes literal") << QByteArray("[FIREBIRD]\r\n") << "FIREBIRD"
                                         << "Database" << "C:\\Dados\\"
                                         << QByteArray("[FIREBIRD]\r\nDatabase=C:\\Dados\\\r\n");
    QTest::newRow("utf-8 value") << QByteArray("[A]\n") << "A" << "x" << u"ção"_qs
                                 << QByteArray("[A]\nx=\xC3\xA7\xC3\xA3o\n");
    QTest::newRow("latin-1 file stays latin-1")
        << QByteArray("[A]\r\nnome=Jo\xE3o\r\nx=1\r\n") << "A" << "x" << u"é"_qs
        << QByteArray("[A]\r\nnome=Jo\xE3o\r\nx=\xE9\r\n");
    QTest::newRow("latin-1 file becomes utf-8 for a wider character")
        << QByteArray("[A]\r\nnome=Jo\xE3o\r\n") << "A" << "x" << u"€"_qs
        << QByteArray("[A]\r\nnome=Jo\xC3\xA3o\r\nx=\xE2\x82\xAC\r\n");
    // A linha trocada tinha o único byte que não é UTF-8: "Ã§" continua "Ã§".
    QTest::newRow("latin-1 file keeps its text when the last invalid byte goes")
        << QByteArray("[A]\r\nx=\xCA\r\nt=\xC3\xA7\r\n") << "A" << "x" << "1"
        << QByteArray("[A]\r\nx=1\r\nt=\xC3\x83\xC2\xA7\r\n");
    QTest::newRow("new key after a final lone cr") << QByteArray("[A]\r") << "A" << "k" << "v"
                                                   << QByteArray("[A]\r\r\nk=v");
}

void TestIniFile::write()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    writeBytes(m_path, before);
    IniFile ini(m_path);
    QVERIFY2(ini.write(section, key, value), qPrintable(ini.errorString()));
    QCOMPARE(readBytes(m_path), after);
    QCOMPARE(ini.read(section, key), value);
    // Nenhum arquivo temporário fica para trás.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"Data.ini"_qs});
}

void TestIniFile::writeCreatesFile()
{
    IniFile ini(m_path);
    QVERIFY(ini.write(u"FIREBIRD", u"Server", u"Localhost"_qs));
    QVERIFY(ini.write(u"FIREBIRD", u"Database", u"C:\\Dados"_qs));
    QCOMPARE(readBytes(m_path), QByteArray("[FIREBIRD]\r\nServer=Localhost\r\nDatabase=C:\\Dados\r\n"));
}

void TestIniFile::writeThenReadGivesValueBack_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("backslashes") << "C:\\Dados\\Sub";
    QTest::newRow("unc") << "\\\\host\\share";
    QTest::newRow("commas") << "a,b";
    QTest::newRow("semicolons") << "ab;cd";
    QTest::newRow("equals") << "x=y";
    QTest::newRow("brackets") << "[FIREBIRD]";
    QTest::newRow("hash") << "#1";
    QTest::newRow("national") << u"Câmera Pátio"_qs;
    QTest::newRow("empty") << "";
}

void TestIniFile::writeThenReadGivesValueBack()
{
    QFETCH(QString, value);
    writeBytes(m_path, "[A]\r\nk=antigo\r\n[B]\r\nk=outro\r\n");
    IniFile ini(m_path);
    QVERIFY(ini.write(u"A", u"k", value));
    QCOMPARE(ini.read(u"A", u"k"), value);
    QCOMPARE(ini.read(u"B", u"k"), u"outro"_qs);
}

void TestIniFile::writeManyKeysAtOnce()
{
    writeBytes(m_path, "[CAMERA]\r\ncamera_pessoa=1\r\n[FIREBIRD]\r\nUser=X\r\n");
    IniFile ini(m_path);
    QVERIFY(ini.write(u"FIREBIRD", {{u"Server"_qs, u"srv"_qs}, {u"User"_qs, u"Y"_qs}}));
    QCOMPARE(readBytes(m_path),
             QByteArray("[CAMERA]\r\ncamera_pessoa=1\r\n[FIREBIRD]\r\nUser=Y\r\nServer=srv\r\n"));
}

void TestIniFile::writeRefusesWhatCannotBeStored_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("section bracket") << "A]" << "k" << "v";
    QTest::newRow("empty section") << " " << "k" << "v";
    QTest::newRow("empty key") << "A" << "" << "v";
    QTest::newRow("key with equals") << "A" << "a=b" << "v";
    QTest::newRow("key like a section") << "A" << "[k" << "v";
    QTest::newRow("value with newline") << "A" << "k" << "linha\r\noutra";
}

void TestIniFile::writeRefusesWhatCannotBeStored()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const QByteArray before("[A]\r\nk=1\r\n");
    writeBytes(m_path, before);
    IniFile ini(m_path);
    QVERIFY(!ini.write(section, key, value));
    QVERIFY(!ini.errorString().isEmpty());
    QCOMPARE(readBytes(m_path), before);
}

void TestIniFile::writeFailureIsReported_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("read-only folder") << "readonly";
    QTest::newRow("missing folder") << "missing";
    QTest::newRow("folder is a file") << "file";
}

void TestIniFile::writeFailureIsReported()
{
    QFETCH(QString, where);
    QString path;
    const QByteArray before("[A]\r\nk=1\r\n");
    if (where == u"readonly") {
        if (::geteuid() == 0)
            QSKIP("o superusuário grava em pastas sem permissão");
        const QString folder = m_dir->filePath(u"ro"_qs);
        QVERIFY(QDir().mkdir(folder));
        path = folder + u"/Data.ini";
        writeBytes(path, before);
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    } else if (where == u"missing") {
        path = m_dir->filePath(u"falta/Data.ini"_qs);
    } else {
        writeBytes(m_dir->filePath(u"arquivo"_qs), "x");
        path = m_dir->filePath(u"arquivo/Data.ini"_qs);
    }
    IniFile ini(path);
    const bool ok = ini.write(u"A", u"k", u"2"_qs);
    if (where == u"readonly")
        QFile::setPermissions(QFileInfo(path).path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                          | QFileDevice::ExeOwner);
    QVERIFY(!ok);
    QVERIFY(ini.errorString().contains(path));
    if (where == u"readonly")
        QCOMPARE(readBytes(path), before);
    else
        QVERIFY(!QFile::exists(path));
}

void TestIniFile::modeIsEnforced()
{
    writeBytes(m_path, "[A]\r\nk=1\r\n");
    QVERIFY(QFile::setPermissions(m_path, kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QVERIFY(IniFile(m_path, kOwnerOnly).write(u"A", u"k", u"2"_qs));
    QCOMPARE(QFile::permissions(m_path) & (kOwnerOnly | kOthers), kOwnerOnly);

    const QString fresh = m_dir->filePath(u"Config.ini"_qs);
    QVERIFY(IniFile(fresh, kOwnerOnly).write(u"BACKUP_BANCO", u"senha", u"00"_qs));
    QCOMPARE(QFile::permissions(fresh) & (kOwnerOnly | kOthers), kOwnerOnly);
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "test_inifile.moc"
