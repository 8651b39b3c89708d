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

    // Leitura avulsa guardada: preparada uma vez, cada execução enxerga o que
    // outra conexão confirmou entre duas leituras (o comando do driver
    // reaproveitado ficaria na fotografia velha).
    void cachedSelectSeesOtherCommits()
    {
        db::Db& d = m_tdb.db();
        d.close();
        d.open(m_tdb.params());
        QCOMPARE(d.cachedStatements(), 0);
        const QString sql = u"SELECT COUNT(*) FROM GW_T WHERE N = :N"_s;
        QCOMPARE(d.select(sql, {{u"N"_s, 7}}).front()[0].toInt(), 0);
        QCOMPARE(d.cachedStatements(), 1);
        auto other = m_tdb.connect();
        other->exec(u"INSERT INTO GW_T (ID, N) VALUES (0, 7)"_s);
        QCOMPARE(d.select(sql, {{u"N"_s, 7}}).front()[0].toInt(), 1);
        other->exec(u"INSERT INTO GW_T (ID, N) VALUES (0, 7)"_s);
        QCOMPARE(d.select(sql, {{u"N"_s, 7}}).front()[0].toInt(), 2);
        QCOMPARE(d.cachedStatements(), 1);   // o mesmo comando, três vezes

        // Reconectar solta os comandos do anexo velho; a leitura prepara de novo.
        d.ensureOpen();
        d.close();
        QCOMPARE(d.cachedStatements(), 0);
        d.open(m_tdb.params());
        QCOMPARE(d.select(sql, {{u"N"_s, 7}}).front()[0].toInt(), 2);
        QCOMPARE(d.cachedStatements(), 1);

        // Mudança de esquema: a leitura seguinte vê as colunas novas.
        const QString all = u"SELECT * FROM GW_T WHERE N = 7"_s;
        QCOMPARE(d.select(all).front().size(), 4);
        d.exec(u"ALTER TABLE GW_T ADD EXTRA INTEGER"_s);
        QCOMPARE(d.select(all).front().size(), 5);
        d.exec(u"ALTER TABLE GW_T DROP EXTRA"_s);
        QCOMPARE(d.select(all).front().size(), 4);
    }

    // A leitura guardada entrega os mesmos valores (tipo e conteúdo) que o
    // caminho do driver, com parâmetros de cada tipo e com nulos.
    void cachedSelectMatchesDriver_data()
    {
        QTest::addColumn<bool>("nulos");
        QTest::newRow("valores") << false;
        QTest::newRow("nulos") << true;
    }
    void cachedSelectMatchesDriver()
    {
        QFETCH(bool, nulos);
        db::Db& d = m_tdb.db();
        const QString sql =
            u"SELECT CAST(:TXT AS VARCHAR(20)) AS TXT, CAST(:CH AS CHAR(6)) AS CH,"
            " CAST(:N2 AS NUMERIC(15,2)) AS N2, CAST(:N4 AS NUMERIC(15,4)) AS N4, CAST(:N9 AS NUMERIC(9,2)) AS N9,"
            " CAST(:I AS INTEGER) AS I, CAST(:B AS BIGINT) AS B, CAST(:S AS SMALLINT) AS S,"
            " CAST(:DB AS DOUBLE PRECISION) AS DB, CAST(:F AS FLOAT) AS F, CAST(:D AS DATE) AS D,"
            " CAST(:TS AS TIMESTAMP) AS TS, CAST(:T AS TIME) AS T, 'fixo' AS K, 2.675 AS LIT"
            " FROM RDB$DATABASE WHERE 'a:b' <> ''"_s;
        const auto v = [&](QVariant x) { return nulos ? QVariant() : x; };
        const db::Binds binds{
            {u"TXT"_s, v(u"Ação ç"_s)}, {u"CH"_s, v(u"ab"_s)}, {u"N2"_s, v(2.675)}, {u"N4"_s, v(1.2345)},
            {u"N9"_s, v(-131072.01)}, {u"I"_s, v(-42)}, {u"B"_s, v(qint64(1) << 40)}, {u"S"_s, v(7)},
            {u"DB"_s, v(1.0 / 3)}, {u"F"_s, v(33.33)}, {u"D"_s, v(QDate(2026, 2, 28))},
            {u"TS"_s, v(QDateTime(QDate(2026, 3, 1), QTime(23, 59, 58, 123)))}, {u"T"_s, v(QTime(7, 5, 3))}};
        const db::Row cached = d.select(sql, binds).front();
        const db::Row driver = d.action([&](db::Transaction& tx) { return tx.select(sql, binds).front(); });
        QVERIFY(d.cachedStatements() > 0);
        QCOMPARE(cached.names(), driver.names());
        for (int i = 0; i < driver.size(); ++i) {
            const QString what = driver.names().at(i);
            QVERIFY2(cached[i].metaType() == driver[i].metaType(), qPrintable(what));
            QVERIFY2(cached[i].isNull() == driver[i].isNull(), qPrintable(what));
            QVERIFY2(cached[i] == driver[i], qPrintable(what + u" "_s + cached[i].toString() + u" / "_s
                                                        + driver[i].toString()));
        }
        if (!nulos) {
            QCOMPARE(cached.text(u"CH"), u"ab"_s);
            QCOMPARE(cached.text(u"TXT"), u"Ação ç"_s);
        }
    }

    // A leitura guardada roda numa transação só de leitura: um SELECT que grava
    // (procedimento selecionável) vai pelo driver e grava como antes.
    void selectThatWritesStillWrites()
    {
        db::Db& d = m_tdb.db();
        d.execScript(u"CREATE PROCEDURE GW_GRAVA RETURNS (N INTEGER) AS BEGIN"
                     " INSERT INTO GW_T (ID, N) VALUES (0, 99); N = 1; SUSPEND; END"_s);
        for (int vez = 1; vez <= 2; ++vez) {
            const db::Rows rows = d.select(u"SELECT N FROM GW_GRAVA"_s);
            QCOMPARE(rows.size(), size_t(1));
            QCOMPARE(rows.front()[0].toInt(), 1);
            auto other = m_tdb.connect();
            QCOMPARE(other->select(u"SELECT ID FROM GW_T WHERE N = 99"_s).size(), size_t(vez));
        }
        d.execScript(u"DROP PROCEDURE GW_GRAVA"_s);
    }

    // Erros pela leitura guardada: os mesmos tipos de erro do driver.
    void cachedSelectErrors()
    {
        db::Db& d = m_tdb.db();
        const QString sql = u"SELECT 60 / CAST(:X AS INTEGER) FROM RDB$DATABASE"_s;
        QCOMPARE(d.select(sql, {{u"X"_s, u"12"_s}}).front()[0].toInt(), 5);
        for (const QString& bad : {u"SELECT NADA FROM GW_T"_s, sql}) {
            bool thrown = false;
            try {
                d.select(bad, {{u"X"_s, 0}});   // divisão por zero na execução
            } catch (const db::Error& e) {
                thrown = e.kind() == db::ErrorKind::Statement && !e.text().isEmpty();
            }
            QVERIFY2(thrown, qPrintable(bad));
        }
        // Depois do erro o comando guardado continua servindo.
        QCOMPARE(d.select(sql, {{u"X"_s, 3}}).front()[0].toInt(), 20);
    }

    void buscaIncReadsWithoutIncrement()
    {
        db::Db& d = m_tdb.db();
        const qint64 id = d.insertReturning(u"INSERT INTO GW_T (ID, N) VALUES (0, 1) RETURNING ID"_s);
        QCOMPARE(db::BuscaInc(u"GEN_GW_T_ID"_s, d), int(id));
        QCOMPARE(db::BuscaInc(u"GEN_GW_T_ID"_s, d), int(id));
    }

    // Uma leitura longa avisa a cada 1.000 linhas; interrompida, termina em
    // Cancelled, sem transação presa, e a conexão segue servindo.
    void longFetchReportsAndCancels()
    {
        db::Db& d = m_tdb.db();
        const QString sql = u"WITH RECURSIVE N (I) AS (SELECT 1 FROM RDB$DATABASE UNION ALL"
                            " SELECT I + 1 FROM N WHERE I < 50)"
                            " SELECT A.I * 100 + B.I AS V FROM N A CROSS JOIN N B"_s;
        QList<qint64> seen;
        const db::Result all = d.selectWithColumns(sql, {}, [&](qint64 n) {
            seen << n;
            return true;
        });
        QCOMPARE(all.rows.size(), size_t(2500));
        QCOMPARE(seen, (QList<qint64>{1000, 2000}));

        seen.clear();
        bool cancelled = false;
        try {
            d.selectWithColumns(sql, {}, [&](qint64 n) {
                seen << n;
                return false;
            });
        } catch (const db::Error& e) {
            cancelled = e.kind() == db::ErrorKind::Cancelled;
        }
        QVERIFY(cancelled);
        QCOMPARE(seen, (QList<qint64>{1000}));
        d.exec(u"INSERT INTO GW_T (ID, N) VALUES (0, 5)"_s);
        auto other = m_tdb.connect();
        QCOMPARE(other->select(u"SELECT N FROM GW_T"_s).size(), size_t(1));
    }

private:
    TestDatabase m_tdb;
};

QTEST_GUILESS_MAIN(TestGateway)
#include "tst_gateway.moc"
