#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QSet>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// O catálogo do próprio banco criado tem exatamente os objetos esperados:
// tabelas, colunas, geradores, gatilhos, procedimentos e seus parâmetros.
class TestCatalogue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_tdb.create(u"test_schema_catalogue"_s), qPrintable(m_tdb.error())); }
    void cleanupTestCase() { m_tdb.drop(); }

    void catalogueMatchesExpected()
    {
        QFile f(QStringLiteral(EXPECTED_CATALOGUE));
        QVERIFY2(f.open(QIODevice::ReadOnly | QIODevice::Text), "lista esperada ausente");
        QSet<QString> expected;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                expected.insert(QString::fromUtf8(line.trimmed()));

        QSet<QString> actual;
        db::Db& d = m_tdb.db();
        for (const auto& r : d.select(u"SELECT TRIM(RDB$RELATION_NAME) AS N FROM RDB$RELATIONS "
                                      "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL"_s))
            actual.insert(u"TABLE "_s + r.text(u"N"));
        for (const auto& r : d.select(u"SELECT TRIM(F.RDB$RELATION_NAME) AS T, TRIM(F.RDB$FIELD_NAME) AS C "
                                      "FROM RDB$RELATION_FIELDS F JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = F.RDB$RELATION_NAME "
                                      "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0"_s))
            actual.insert(u"COLUMN %1.%2"_s.arg(r.text(u"T"), r.text(u"C")));
        for (const auto& r : d.select(u"SELECT TRIM(RDB$GENERATOR_NAME) AS N FROM RDB$GENERATORS "
                                      "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"_s))
            actual.insert(u"GENERATOR "_s + r.text(u"N"));
        for (const auto& r : d.select(u"SELECT TRIM(RDB$TRIGGER_NAME) AS N FROM RDB$TRIGGERS "
                                      "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"_s))
            actual.insert(u"TRIGGER "_s + r.text(u"N"));
        for (const auto& r : d.select(u"SELECT TRIM(RDB$PROCEDURE_NAME) AS N FROM RDB$PROCEDURES "
                                      "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"_s))
            actual.insert(u"PROCEDURE "_s + r.text(u"N"));
        for (const auto& r : d.select(u"SELECT TRIM(RDB$PROCEDURE_NAME) AS P, RDB$PARAMETER_TYPE AS K, "
                                      "TRIM(RDB$PARAMETER_NAME) AS N FROM RDB$PROCEDURE_PARAMETERS "
                                      "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"_s))
            actual.insert(u"PROCPARAM %1.%2.%3"_s.arg(r.text(u"P"), r.toInt(u"K") == 0 ? u"IN"_s : u"OUT"_s,
                                                       r.text(u"N")));

        QStringList missing = (expected - actual).values();
        QStringList extra = (actual - expected).values();
        missing.sort();
        extra.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(u"faltam: "_s + missing.join(u", "_s)));
        QVERIFY2(extra.isEmpty(), qPrintable(u"sobram: "_s + extra.join(u", "_s)));
    }

    // Os nomes que os programas usam, conferidos à parte da lista completa.
    void namedObjects_data()
    {
        QTest::addColumn<QString>("object");
        const char* names[] = {
            "GENERATOR GEN_TICKETS_ID", "GENERATOR GEN_LOG_EQUIPAMENTOS_ID", "GENERATOR GEN_PESSOA_ID",
            "GENERATOR GEN_VEICULO_ID", "GENERATOR GEN_GRUPO_USUARIO_ID", "GENERATOR GEN_EQUIPAMENTO_ID",
            "GENERATOR GEN_TABELA_PRECO_ID", "PROCEDURE EXIBE_CAIXA", "PROCEDURE EXIBE_CAIXA_RESUMIDO",
            "PROCEDURE RELAT_MOVIMENTO_CAIXA", "PROCEDURE RELAT_FLUXO_CAIXA", "PROCEDURE RELAT_ACESSO_EQUIPAMENTO",
            "PROCEDURE RELAT_CONTA_RECEBER", "PROCEDURE RELAT_TICKETS", "PROCEDURE RELAT_MOV_ESTOQUE"};
        for (const char* n : names)
            QTest::newRow(n) << QString::fromLatin1(n);
    }
    void namedObjects()
    {
        QFETCH(QString, object);
        QFile f(QStringLiteral(EXPECTED_CATALOGUE));
        QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
        QVERIFY(QString::fromUtf8(f.readAll()).split(u'\n').contains(object));
    }

    void tableCount()
    {
        const auto n = m_tdb.db().selectOne(u"SELECT COUNT(*) AS N FROM RDB$RELATIONS "
                                            "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL"_s);
        QCOMPARE(n->toInt(u"N"), 31);
    }

private:
    TestDatabase m_tdb;
};

QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
