#include "platform/fbsvc/FbService.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// Cópia e restauração pelo gerenciador de serviços do servidor local, como o
// dono do banco de teste.
class TestFbService : public QObject {
    Q_OBJECT

private:
    TestDatabase m_tdb;

    fbsvc::ServiceLogin login() const
    {
        const schema::ServerLogin& s = m_tdb.server();
        return {s.host, s.port, s.user, s.password};
    }

    QStringList tipos(db::Db& d)
    {
        QStringList out;
        for (const db::Row& r : d.select(u"SELECT ID_TIPO, DESCRICAO FROM TIPOS_VEICULO ORDER BY ID_TIPO"_s))
            out << r.text(u"ID_TIPO") + u'=' + r.text(u"DESCRICAO");
        return out;
    }

    void dropIfExists(const QString& path)
    {
        if (QFileInfo::exists(path)) {
            try {
                schema::dropDatabase(m_tdb.server(), path);
            } catch (...) {
                QFile::remove(path);
            }
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_tdb.create(u"test_fbsvc"_s), qPrintable(m_tdb.error()));
        m_tdb.db().action([](db::Transaction& tx) {
            tx.exec(u"DELETE FROM TIPOS_VEICULO"_s);
            for (const QString& d : {u"CARRO"_s, u"MOTOCICLETA"_s, u"CAMINHÃO"_s})
                tx.exec(u"INSERT INTO TIPOS_VEICULO (ID_TIPO, DESCRICAO) VALUES (0, :D)"_s, {{u"D"_s, d}});
        });
    }
    void cleanupTestCase() { m_tdb.drop(); }

    // A cópia restaurada num arquivo novo abre e tem as mesmas linhas; a
    // saída detalhada chega linha a linha, sem a quebra do fim.
    void backupThenRestoreKeepsRows()
    {
        const QString fbk = m_tdb.folder() + u"/copia.fbk"_s;
        const QString restored = m_tdb.folder() + u"/restaurado.fdb"_s;
        QStringList backupLines;
        {
            fbsvc::FbService svc;
            svc.attach(login());
            QVERIFY(svc.attached());
            svc.backup(m_tdb.path(), fbk,
                       fbsvc::BackupOption::IgnoreLimbo | fbsvc::BackupOption::NonTransportable,
                       [&](const QString& l) { backupLines << l; });
            svc.detach();
            QVERIFY(!svc.attached());
        }
        QVERIFY(QFileInfo(fbk).size() > 0);
        QVERIFY2(backupLines.size() > 5, qPrintable(backupLines.join(u'\n')));
        QVERIFY(backupLines.first().startsWith(u"gbak:"_s));
        QVERIFY(backupLines.last().contains(u"finishing"_s));
        for (const QString& l : backupLines)
            QVERIFY(!l.endsWith(u'\n') && !l.endsWith(u' '));

        QStringList restoreLines;
        fbsvc::FbService svc;
        svc.attach(login());
        svc.restore(fbk, restored, fbsvc::RestoreMode::CreateNew,
                    [&](const QString& l) { restoreLines << l; });
        svc.detach();
        QVERIFY(!restoreLines.isEmpty());

        db::Db copy;
        copy.open(schema::connectionParams(m_tdb.server(), restored));
        const QStringList rows = tipos(copy);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows, tipos(m_tdb.db()));
        QVERIFY(rows.last().endsWith(u"CAMINHÃO"_s));
        copy.close();
        dropIfExists(restored);
        QFile::remove(fbk);
    }

    // "Criar" recusa um banco existente (e não o toca); "substituir" o troca.
    void restoreModes()
    {
        const QString fbk = m_tdb.folder() + u"/modos.fbk"_s;
        const QString target = m_tdb.folder() + u"/modos.fdb"_s;
        fbsvc::FbService svc;
        svc.attach(login());
        svc.backup(m_tdb.path(), fbk, {});
        svc.restore(fbk, target, fbsvc::RestoreMode::CreateNew);
        QVERIFY(QFileInfo::exists(target));

        bool refused = false;
        try {
            svc.restore(fbk, target, fbsvc::RestoreMode::CreateNew);
        } catch (const fbsvc::FbError& e) {
            refused = !e.text().isEmpty();
        }
        QVERIFY(refused);

        svc.attach(login());   // a ligação anterior pode ter ficado inutilizável
        svc.restore(fbk, target, fbsvc::RestoreMode::Replace);
        db::Db copy;
        copy.open(schema::connectionParams(m_tdb.server(), target));
        QCOMPARE(tipos(copy).size(), 3);
        copy.close();
        dropIfExists(target);
        QFile::remove(fbk);
    }

    void errorsCarryServerText_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("expected");
        QTest::newRow("senha errada") << u"wrong-password"_s << u"user name and password are not defined"_s;
        QTest::newRow("banco inexistente") << u"missing-database"_s << u"/nao-existe.fdb"_s;
        QTest::newRow("cópia inexistente") << u"missing-backup"_s << u"/nao-existe.fbk"_s;
    }
    void errorsCarryServerText()
    {
        QFETCH(QString, operation);
        QFETCH(QString, expected);
        fbsvc::ServiceLogin l = login();
        if (operation == u"wrong-password")
            l.password += u"-errada"_s;
        QString text;
        long code = 0;
        fbsvc::FbService svc;
        try {
            svc.attach(l);
            if (operation == u"missing-database")
                svc.backup(m_tdb.folder() + u"/nao-existe.fdb"_s, m_tdb.folder() + u"/x.fbk"_s, {});
            else if (operation == u"missing-backup")
                svc.restore(m_tdb.folder() + u"/nao-existe.fbk"_s, m_tdb.folder() + u"/x.fdb"_s,
                            fbsvc::RestoreMode::CreateNew);
        } catch (const fbsvc::FbError& e) {
            text = e.text();
            code = e.gdsCode();
        }
        QVERIFY2(text.contains(expected, Qt::CaseInsensitive), qPrintable(text));
        QVERIFY(code != 0);
        QVERIFY(!QFileInfo::exists(m_tdb.folder() + u"/x.fdb"_s));
    }
};

QTEST_GUILESS_MAIN(TestFbService)
#include "tst_fbsvc.moc"
