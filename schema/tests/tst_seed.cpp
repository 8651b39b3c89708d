#include "common/PasswordHash.h"
#include "tests/support/TestDatabase.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// O que o criador entrega além das tabelas: a linha de configuração, a
// empresa, o primeiro grupo e o administrador com a senha dada; e as recusas
// do dbtool.
class TestSeed : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_tdb.create(u"test_schema_seed"_s), qPrintable(m_tdb.error())); }
    void cleanupTestCase() { m_tdb.drop(); }

    void seededRows()
    {
        db::Db& d = m_tdb.db();
        const auto cfg = d.select(u"SELECT * FROM CONFIGURACAO"_s);
        QCOMPARE(cfg.size(), size_t(1));
        QCOMPARE(cfg.front().toInt(u"ID_REGISTRO"), 1);
        for (const QString& c : cfg.front().names())
            QVERIFY2(!cfg.front().isNull(c), qPrintable(u"CONFIGURACAO."_s + c + u" nulo"_s));
        QCOMPARE(d.select(u"SELECT ID_EMPRESA FROM EMPRESA"_s).size(), size_t(1));
        // Uma segunda linha de configuração é recusada.
        bool refused = false;
        try {
            d.exec(u"INSERT INTO CONFIGURACAO (ID_REGISTRO) VALUES (2)"_s);
        } catch (const db::Error&) {
            refused = true;
        }
        QVERIFY(refused);
        // A multa e os juros guardam quatro casas (0,033 % ao dia).
        d.exec(u"UPDATE CONFIGURACAO SET JUROS = :J"_s, {{u"J"_s, 0.033}});
        QCOMPARE(d.selectOne(u"SELECT JUROS FROM CONFIGURACAO"_s)->toDouble(u"JUROS"), 0.033);
    }

    void administratorVerifies()
    {
        const auto admin = m_tdb.db().selectOne(
            u"SELECT U.NOME_USUARIO, U.ATIVO, U.SENHA, G.ID_EMPRESA FROM USUARIO U "
            "JOIN GRUPO_USUARIO G ON G.ID_GRUPO_USUARIO = U.ID_GRUPO_USUARIO"_s);
        QVERIFY(admin.has_value());
        QCOMPARE(admin->text(u"NOME_USUARIO"), u"Administrador"_s);
        QCOMPARE(admin->text(u"ATIVO"), u"1"_s);
        const QString stored = admin->text(u"SENHA");
        QCOMPARE(stored.size(), 97);
        QVERIFY(!stored.contains(m_tdb.adminPassword()));
        QVERIFY(PasswordHash::verify(m_tdb.adminPassword(), stored));
        QVERIFY(!PasswordHash::verify(m_tdb.adminPassword() + u"x"_s, stored));
        QVERIFY(!PasswordHash::verify(QString(), stored));
        QVERIFY(!admin->isNull(u"ID_EMPRESA"));
    }

    void passwordForm_data()
    {
        QTest::addColumn<QString>("stored");
        const QString good = PasswordHash::make(u"segredo"_s);
        QTest::newRow("texto puro") << u"segredo"_s;
        QTest::newRow("vazio") << QString();
        QTest::newRow("maiusculas") << good.toUpper();
        QTest::newRow("sem dois-pontos") << QString(good).replace(u':', u'0');
        QTest::newRow("curto") << good.left(96);
        QTest::newRow("nao-hex") << QString(good).replace(0, 1, u"g"_s);
    }
    void passwordForm()
    {
        QFETCH(QString, stored);
        QVERIFY(!PasswordHash::verify(u"segredo"_s, stored));
    }

    void saltsDiffer()
    {
        const QString a = PasswordHash::make(u"1234"_s);
        const QString b = PasswordHash::make(u"1234"_s);
        QVERIFY(a != b);
        QVERIFY(PasswordHash::verify(u"1234"_s, a));
        QVERIFY(PasswordHash::verify(u"1234"_s, b));
    }

    // Vetor conhecido do PBKDF2-HMAC-SHA-256 (RFC 7914, 11.4).
    void knownVector()
    {
        const QByteArray dk = PasswordHash::derive("passwd", "salt", 1);
        QCOMPARE(dk.toHex(), QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"));
    }

    void dbtoolRefuses_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("banco existente") << QStringList{u"--folder"_s, m_tdb.folder()} << u"já existe"_s;
        QTest::newRow("pasta inexistente") << QStringList{u"--folder"_s, m_tdb.folder() + u"/nao-existe"_s}
                                           << u"pasta não existe"_s;
        QTest::newRow("servidor inalcançável")
            << QStringList{u"--folder"_s, u"/tmp"_s, u"--server"_s, u"127.0.0.1/1"_s, u"--file"_s, u"X.FDB"_s}
            << u"conectar ao servidor"_s;
    }
    void dbtoolRefuses()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QProcess p;
        p.start(QStringLiteral(DBTOOL),
                QStringList{u"create"_s, u"--credentials"_s, qEnvironmentVariable("QUILVEX_TEST_CREDENTIALS"),
                            u"--admin-password-file"_s, u"-"_s} + args);
        QVERIFY(p.waitForStarted());
        p.write("senha\n");
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(30000));
        QVERIFY(p.exitCode() != 0);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains(message, Qt::CaseInsensitive), qPrintable(err));
    }

private:
    TestDatabase m_tdb;
};

QTEST_GUILESS_MAIN(TestSeed)
#include "tst_seed.moc"
