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
        QTest::addColumn<bool>("fromServer");
        QTest::newRow("senha errada") << u"wrong-password"_s << u"user name and password are not defined"_s << true;
        QTest::newRow("banco inexistente") << u"missing-database"_s << u"/nao-existe.fdb"_s << true;
        // O arquivo de backup é aberto por este processo, não pelo servidor.
        QTest::newRow("cópia inexistente") << u"missing-backup"_s << u"/nao-existe.fbk"_s << false;
    }
    void errorsCarryServerText()
    {
        QFETCH(QString, operation);
        QFETCH(QString, expected);
        QFETCH(bool, fromServer);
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
        QCOMPARE(code != 0, fromServer);
        QVERIFY(!QFileInfo::exists(m_tdb.folder() + u"/x.fdb"_s));
    }

    // Um backup que só o dono lê (0600) restaura: o servidor recebe o arquivo
    // pela ligação. Um backup truncado não passa por restauração concluída,
    // ainda que o servidor não acuse erro.
    void restoreReadsFileItselfAndChecksCompletion_data()
    {
        QTest::addColumn<int>("percent");
        QTest::newRow("inteiro, 0600") << 100;
        QTest::newRow("metade") << 50;
        QTest::newRow("quase inteiro") << 97;
    }
    void restoreReadsFileItselfAndChecksCompletion()
    {
        QFETCH(int, percent);
        const QString fbk = m_tdb.folder() + u"/privado.fbk"_s;
        const QString target = m_tdb.folder() + u"/privado.fdb"_s;
        fbsvc::FbService svc;
        svc.attach(login());
        svc.backup(m_tdb.path(), m_tdb.folder() + u"/servidor.fbk"_s, {});
        {
            QFile whole(m_tdb.folder() + u"/servidor.fbk"_s);
            QVERIFY(whole.open(QIODevice::ReadOnly));
            const QByteArray bytes = whole.readAll();
            QFile out(fbk);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(bytes.left(bytes.size() * percent / 100));
        }
        QFile::remove(m_tdb.folder() + u"/servidor.fbk"_s);
        QVERIFY(QFile::setPermissions(fbk, QFileDevice::ReadOwner | QFileDevice::WriteOwner));

        QString error;
        QStringList lines;
        try {
            svc.restore(fbk, target, fbsvc::RestoreMode::CreateNew, [&](const QString& l) { lines << l; });
        } catch (const fbsvc::FbError& e) {
            error = e.text();
        }
        if (percent == 100) {
            QVERIFY2(error.isEmpty(), qPrintable(error));
            db::Db copy;
            copy.open(schema::connectionParams(m_tdb.server(), target));
            QCOMPARE(tipos(copy).size(), 3);
        } else {
            QVERIFY2(!error.isEmpty(), qPrintable(lines.join(u'\n')));
            QVERIFY(!lines.contains(u"gbak:finishing, closing, and going home"_s));
        }
        svc.detach();
        dropIfExists(target);
        QFile::remove(fbk);
    }

    // Conexões de outros num banco: as que existem contam, a própria não; um
    // arquivo que não é banco, ou que não existe, não tem nenhuma.
    void otherAttachmentsCountsSessions()
    {
        const QString text = m_tdb.folder() + u"/texto.fdb"_s;
        {
            QFile f(text);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("isto não é um banco");
        }
        QCOMPARE(fbsvc::otherAttachments(login(), text), 0);
        QCOMPARE(fbsvc::otherAttachments(login(), m_tdb.folder() + u"/nao-existe.fdb"_s), 0);
        QFile::remove(text);

        const int before = fbsvc::otherAttachments(login(), m_tdb.path());   // a conexão da suíte
        QVERIFY(before >= 1);
        {
            db::Db second;
            second.open(schema::connectionParams(m_tdb.server(), m_tdb.path()));
            QCOMPARE(fbsvc::otherAttachments(login(), m_tdb.path()), before + 1);
        }
        QCOMPARE(fbsvc::otherAttachments(login(), m_tdb.path()), before);

        fbsvc::ServiceLogin wrong = login();
        wrong.password += u"-errada"_s;
        QVERIFY_THROWS_EXCEPTION(fbsvc::FbError, fbsvc::otherAttachments(wrong, m_tdb.path()));
    }

    // Cancelado, o servidor para: o backup pela metade some e a restauração
    // desiste. Só a conexão do gbak cai; a da suíte e uma aberta durante o
    // backup seguem vivas. (Roda por último: o banco fica com uma carga.)
    void cancelStopsTheServer()
    {
        m_tdb.db().exec(u"CREATE TABLE CARGA (ID INTEGER, S VARCHAR(200))"_s);
        // Bloco com uma linha de saída: o driver não aceita bloco sem saída.
        m_tdb.db().action([](db::Transaction& tx) {
            tx.select(u"EXECUTE BLOCK RETURNS (N INTEGER) AS DECLARE I INTEGER = 0; BEGIN"
                      " WHILE (I < 500000) DO BEGIN"
                      " INSERT INTO CARGA VALUES (:I, LPAD('', 150, 'x')); I = I + 1; END"
                      " N = I; SUSPEND; END"_s);
        });
        const QString whole = m_tdb.folder() + u"/inteiro.fbk"_s;
        const QString partial = m_tdb.folder() + u"/cancelado.fbk"_s;
        const QString target = m_tdb.folder() + u"/cancelado.fdb"_s;
        fbsvc::FbService svc;
        svc.attach(login());
        svc.backup(m_tdb.path(), whole, {});

        bool cancel = false;
        svc.setCancelCheck([&] { return cancel; });
        QStringList lines;
        std::unique_ptr<db::Db> during;
        QVERIFY_THROWS_EXCEPTION(
            fbsvc::FbCancelled, svc.backup(m_tdb.path(), partial, {}, [&](const QString& l) {
                lines << l;
                if (!cancel && l.contains(u"writing data for table"_s)) {
                    during = std::make_unique<db::Db>();
                    during->open(schema::connectionParams(m_tdb.server(), m_tdb.path()));
                    cancel = true;
                }
            }));
        QVERIFY(cancel);
        QVERIFY2(!lines.join(u'\n').contains(u"closing file, committing, and finishing"_s),
                 "o backup foi até o fim");
        QVERIFY(!QFileInfo::exists(partial));
        QCOMPARE(during->select(u"SELECT COUNT(*) FROM CARGA"_s).front()[0].toInt(), 500000);
        QCOMPARE(tipos(m_tdb.db()).size(), 3);

        cancel = false;
        lines.clear();
        QVERIFY_THROWS_EXCEPTION(fbsvc::FbCancelled,
                                 svc.restore(whole, target, fbsvc::RestoreMode::CreateNew, [&](const QString& l) {
                                     lines << l;
                                     cancel = true;
                                 }));
        QVERIFY(!lines.contains(u"gbak:finishing, closing, and going home"_s));
        svc.detach();
        dropIfExists(target);
        QFile::remove(whole);
    }
};

QTEST_GUILESS_MAIN(TestFbService)
#include "tst_fbsvc.moc"
