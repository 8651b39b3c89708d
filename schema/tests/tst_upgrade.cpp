#include "schema/DatabaseUpgrade.h"
#include "tests/support/TestDatabase.h"

#include <QProcess>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// A atualização de um banco já em uso: cria só os índices do esquema que
// faltam, não mexe num banco em dia e pode rodar de novo; pelo dbtool também.
class TestUpgrade : public QObject {
    Q_OBJECT

    TestDatabase m_tdb;

    bool hasIndex(const QString& name)
    {
        return m_tdb.db()
            .selectOne(u"SELECT 1 AS ACHOU FROM RDB$INDICES WHERE RDB$INDEX_NAME = :N"_s, {{u"N"_s, name}})
            .has_value();
    }

    QString runDbtoolUpgrade()
    {
        QProcess p;
        p.start(QStringLiteral(DBTOOL),
                {u"upgrade"_s, u"--credentials"_s, qEnvironmentVariable("QUILVEX_TEST_CREDENTIALS"),
                 u"--database"_s, m_tdb.path()});
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return u"falhou: "_s + QString::fromUtf8(p.readAllStandardError());
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_tdb.create(u"test_schema_upgrade"_s), qPrintable(m_tdb.error())); }
    void cleanupTestCase() { m_tdb.drop(); }

    // Cada CREATE INDEX dos scripts vira um passo, e o banco novo já tem todos.
    void freshDatabaseIsUpToDate()
    {
        const QList<schema::UpgradeStep> steps = schema::upgradeSteps();
        QStringList names;
        for (const schema::UpgradeStep& s : steps)
            names << s.name;
        QVERIFY2(names.contains(u"índice IX_LOG_CAMERA_TICKET"_s), qPrintable(names.join(u", "_s)));
        QVERIFY(names.contains(u"índice UQ_INICIA_CAIXA_ABERTO"_s));
        QVERIFY(names.contains(u"procedimento RELAT_TICKETS"_s));
        QCOMPARE(schema::upgradeDatabase(m_tdb.db()), QStringList());
    }

    // Um banco de uma versão anterior, sem os índices: são criados uma vez só.
    void missingIndexesCreatedOnce()
    {
        db::Db& db = m_tdb.db();
        db.execScript(u"DROP INDEX IX_LOG_CAMERA_TICKET"_s);
        db.execScript(u"DROP INDEX IX_TICKETS_ESTADO"_s);
        QVERIFY(!hasIndex(u"IX_LOG_CAMERA_TICKET"_s));

        QStringList progress;
        const QStringList applied = schema::upgradeDatabase(db, [&](const QString& step, int done, int total) {
            progress << u"%1 %2/%3"_s.arg(step).arg(done).arg(total);
        });
        QCOMPARE(applied, (QStringList{u"índice IX_TICKETS_ESTADO"_s, u"índice IX_LOG_CAMERA_TICKET"_s}));
        // O progresso conta só o que falta, antes de cada passo.
        QCOMPARE(progress, (QStringList{u"índice IX_TICKETS_ESTADO 0/2"_s, u"índice IX_LOG_CAMERA_TICKET 1/2"_s}));
        QVERIFY(hasIndex(u"IX_LOG_CAMERA_TICKET"_s));
        QVERIFY(hasIndex(u"IX_TICKETS_ESTADO"_s));
        const auto seg = db.selectOne(
            u"SELECT TRIM(S.RDB$FIELD_NAME) AS CAMPO, TRIM(I.RDB$RELATION_NAME) AS TABELA FROM RDB$INDICES I"
            u" JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME"
            u" WHERE I.RDB$INDEX_NAME = 'IX_LOG_CAMERA_TICKET'"_s);
        QVERIFY(seg);
        QCOMPARE(seg->text(u"TABELA"), u"LOG_CAMERA"_s);
        QCOMPARE(seg->text(u"CAMPO"), u"TICKET_ID"_s);
        bool called = false;
        QCOMPARE(schema::upgradeDatabase(db, [&](const QString&, int, int) { called = true; }), QStringList());
        QVERIFY(!called);
    }

    // Um procedimento de uma versão anterior (corpo diferente do dos scripts)
    // é trocado pelo atual, que então não é mais aplicado.
    void changedProcedureReplaced()
    {
        db::Db& db = m_tdb.db();
        db.execScript(u"ALTER PROCEDURE EXIBE_CAIXA_RESUMIDO (CAIXA INTEGER) RETURNS (ORIGEM INTEGER,"
                      u" TIPO_ORIGEM VARCHAR(20), CREDITO NUMERIC(18,2), DEBITO NUMERIC(18,2))"
                      u" AS BEGIN ORIGEM = 99; SUSPEND; END"_s);
        QCOMPARE(db.select(u"SELECT * FROM EXIBE_CAIXA_RESUMIDO(0)"_s).size(), size_t(1));
        QCOMPARE(schema::upgradeDatabase(db), QStringList{u"procedimento EXIBE_CAIXA_RESUMIDO"_s});
        QCOMPARE(db.select(u"SELECT * FROM EXIBE_CAIXA_RESUMIDO(0)"_s).size(), size_t(0));
        QCOMPARE(schema::upgradeDatabase(db), QStringList());
    }

    void dbtoolUpgrade_data()
    {
        QTest::addColumn<bool>("semIndice");
        QTest::addColumn<QString>("saida");
        QTest::newRow("faltando o índice") << true << u"aplicado: índice IX_LOG_CAMERA_TICKET"_s;
        QTest::newRow("em dia") << false << u"banco já atualizado"_s;
    }

    void dbtoolUpgrade()
    {
        QFETCH(bool, semIndice);
        QFETCH(QString, saida);
        if (semIndice)
            m_tdb.db().execScript(u"DROP INDEX IX_LOG_CAMERA_TICKET"_s);
        // A conexão do teste sai do caminho enquanto o dbtool trabalha.
        m_tdb.db().close();
        QCOMPARE(runDbtoolUpgrade(), saida);
        m_tdb.db().open(m_tdb.params());
        QVERIFY(hasIndex(u"IX_LOG_CAMERA_TICKET"_s));
    }
};

QTEST_GUILESS_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
