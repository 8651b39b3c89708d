#include "platform/db/Db.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// O gateway sobre um banco real: transações explícitas, chaves do RETURNING
// visíveis a outra conexão, repetição em conflito, guardas e identificadores.
class TestGateway : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_tdb.create(u"test_db_gateway"_s), qPrintable(m_tdb.error()));
        db::Db& d = m_tdb.db();
        d.exec(u"CREATE TABLE GW_T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20), FLAG CHAR(4), N INTEGER)"_s);
        d.exec(u"CREATE GENERATOR GEN_GW_T_ID"_s);
        d.exec(u"CREATE TRIGGER GW_T_BI FOR GW_T BEFORE INSERT AS BEGIN "
               "IF (NEW.ID IS NULL OR NEW.ID <= 0) THEN NEW.ID = NEXT VALUE FOR GEN_GW_T_ID; END"_s);
    }
    void cleanupTestCase() { m_tdb.drop(); }
    void init() { m_tdb.db().exec(u"DELETE FROM GW_T"_s); }

    // Uma conexão derrubada pelo servidor (a sessão apagada por outra
    // estação) é reaberta no próximo uso: a leitura seguinte e a ação
    // seguinte funcionam, numa sessão nova. O comando que encontrou a
    // conexão caída ao gravar não é repetido às cegas.
    void lostConnectionReopensOnNextUse()
    {
        auto station = m_tdb.connect();
        auto kill = [&] {
            const int id = station->selectOne(u"SELECT CURRENT_CONNECTION AS ID FROM RDB$DATABASE"_s)
                               ->toInt(u"ID");
            m_tdb.db().exec(u"DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :ID"_s, {{u"ID"_s, id}});
            return id;
        };
        const int first = kill();
        const auto row = station->selectOne(u"SELECT CURRENT_CONNECTION AS ID FROM RDB$DATABASE"_s);
        QVERIFY(row.has_value());
        QVERIFY(row->toInt(u"ID") != first);

        kill();
        station->action([](db::Transaction& tx) { tx.exec(u"INSERT INTO GW_T (ID, N) VALUES (0, 7)"_s); });
        QCOMPARE(m_tdb.db().select(u"SELECT ID FROM GW_T WHERE N = 7"_s).size(), size_t(1));

        // Caiu no meio de uma ação: o erro de conexão chega a quem chamou,
        // nada é gravado, e a próxima ação já roda numa sessão nova.
        bool lost = false;
        try {
            station->action([&](db::Transaction& tx) {
                tx.exec(u"INSERT INTO GW_T (ID, N) VALUES (0, 8)"_s);
                kill();
                tx.exec(u"INSERT INTO GW_T (ID, N) VALUES (0, 8)"_s);
            });
        } catch (const db::Error& e) {
            lost = e.kind() == db::ErrorKind::Connection;
        }
        QVERIFY(lost);
        QCOMPARE(m_tdb.db().select(u"SELECT ID FROM GW_T WHERE N = 8"_s).size(), size_t(0));
        QCOMPARE(station->exec(u"UPDATE GW_T SET N = 9 WHERE N = 7"_s), 1);
    }

    void insertReturningIsCommittedForOthers()
    {
        auto other = m_tdb.connect();
        const qint64 id = m_tdb.db().insertReturning(
            u"INSERT INTO GW_T (ID, NOME, FLAG, N) VALUES (0, :NOME, :FLAG, 1) RETURNING ID"_s,
            {{u"NOME"_s, u"José"_s}, {u"FLAG"_s, u"S"_s}});
        QVERIFY(id > 0);
        const auto row = other->selectOne(u"SELECT NOME, FLAG FROM GW_T WHERE ID = :ID"_s, {{u"ID"_s, id}});
        QVERIFY(row.has_value());
        QCOMPARE(row->text(u"NOME"), u"José"_s);
        QCOMPARE(row->text(u"flag"), u"S"_s);   // CHAR chega sem brancos à direita
    }

    void failedActionLeavesNothing()
    {
        bool thrown = false;
        try {
            m_tdb.db().action([](db::Transaction& tx) {
                tx.insertReturning(u"INSERT INTO GW_T (ID, N) VALUES (0, 1) RETURNING ID"_s);
                tx.execExpectOne(u"UPDATE GW_T SET N = 2 WHERE ID = -1"_s);   // guarda perdida
            });
        } catch (const db::Error& e) {
            thrown = e.kind() == db::ErrorKind::Lost;
        }
        QVERIFY(thrown);
        auto other = m_tdb.connect();
        QCOMPARE(other->select(u"SELECT ID FROM GW_T"_s).size(), size_t(0));
    }

    void conflictRetriesWholeAction()
    {
        db::Db& d = m_tdb.db();
        const qint64 id = d.insertReturning(u"INSERT INTO GW_T (ID, N) VALUES (0, 10) RETURNING ID"_s);
        auto station2 = m_tdb.connect();
        int attempts = 0;
        d.action([&](db::Transaction& tx) {
            ++attempts;
            const int n = tx.select(u"SELECT N FROM GW_T WHERE ID = :ID"_s, {{u"ID"_s, id}}).front().toInt(u"N");
            if (attempts == 1)   // a outra estação grava depois do nosso instantâneo
                station2->exec(u"UPDATE GW_T SET N = N + 5 WHERE ID = :ID"_s, {{u"ID"_s, id}});
            tx.execExpectOne(u"UPDATE GW_T SET N = :N WHERE ID = :ID AND N = :LIDO"_s,
                             {{u"N"_s, n + 1}, {u"ID"_s, id}, {u"LIDO"_s, n}});
        });
        QCOMPARE(attempts, 2);
        QCOMPARE(station2->select(u"SELECT N FROM GW_T WHERE ID = :ID"_s, {{u"ID"_s, id}}).front().toInt(u"N"), 16);
    }

    void errorKinds()
    {
        db::Db& d = m_tdb.db();
        d.exec(u"INSERT INTO GW_T (ID, N) VALUES (900, 1)"_s);
        try {
            d.exec(u"INSERT INTO GW_T (ID, N) VALUES (900, 2)"_s);
            QFAIL("chave duplicada aceita");
        } catch (const db::Error& e) {
            QCOMPARE(int(e.kind()), int(db::ErrorKind::Unique));
        }
        try {
            d.exec(u"UPDATE GW_T SET NOME = :N WHERE ID = 900"_s, {{u"N"_s, QString(30, u'x')}});
            QFAIL("texto longo aceito");
        } catch (const db::Error& e) {
            QCOMPARE(int(e.kind()), int(db::ErrorKind::Statement));
        }
    }

    void typedNullStaysNull()
    {
        db::Db& d = m_tdb.db();
        const qint64 id = d.insertReturning(u"INSERT INTO GW_T (ID, N) VALUES (0, :N) RETURNING ID"_s,
                                            {{u"N"_s, db::null<int>()}});
        QVERIFY(d.selectOne(u"SELECT N FROM GW_T WHERE ID = :ID"_s, {{u"ID"_s, id}})->isNull(u"N"));
    }

    void identifiers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("gerador") << u"GEN_TICKETS_ID"_s << true;
        QTest::newRow("cifrao") << u"RDB$DATABASE"_s << true;
        QTest::newRow("sublinhado") << u"_x1"_s << true;
        QTest::newRow("vazio") << QString() << false;
        QTest::newRow("espaco") << u"GEN X"_s << false;
        QTest::newRow("aspas") << u"GEN'X"_s << false;
        QTest::newRow("ponto-e-virgula") << u"GEN;DROP"_s << false;
        QTest::newRow("parentese") << u"GEN_ID(X,1)"_s << false;
        QTest::newRow("digito-inicial") << u"1GEN"_s << false;
        QTest::newRow("acento") << u"GERAÇÃO"_s << false;
    }
    void identifiers()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        QCOMPARE(db::isIdent(name), accepted);
        db::Db& d = m_tdb.db();
        const int before = d.statementCount();
        bool refused = false;
        try {
            db::BuscaInc(name, d);
        } catch (const db::Error& e) {
            refused = e.kind() == db::ErrorKind::Identifier;
        }
        if (!accepted) {
            QVERIFY(refused);
            QCOMPARE(d.statementCount(), before);   // recusado antes de qualquer SQL
        }
    }

    void buscaIncReadsWithoutIncrement()
    {
        db::Db& d = m_tdb.db();
        const qint64 id = d.insertReturning(u"INSERT INTO GW_T (ID, N) VALUES (0, 1) RETURNING ID"_s);
        QCOMPARE(db::BuscaInc(u"GEN_GW_T_ID"_s, d), int(id));
        QCOMPARE(db::BuscaInc(u"GEN_GW_T_ID"_s, d), int(id));
    }

private:
    TestDatabase m_tdb;
};

QTEST_GUILESS_MAIN(TestGateway)
#include "tst_gateway.moc"
