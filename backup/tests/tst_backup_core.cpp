#include "backup/BackupConfig.h"
#include "backup/BackupFiles.h"
#include "backup/BackupJobs.h"
#include "backup/FolderCopy.h"
#include "backup/tests/BackupFixture.h"
#include "common/DataIni.h"
#include "common/IniFile.h"

#include <QtTest>

using namespace Qt::Literals::StringLiterals;
using namespace backuptest;

// Peças do gerenciador de backup: nomes, limpeza, cópias, Config.ini, e o
// backup e a restauração de verdade num banco de teste.
class TestBackupCore : public QObject {
    Q_OBJECT

private:
    TestDatabase m_tdb;
    QString m_work;                         // pasta de cada caso, apagada no fim dele
    const QDate m_today{2026, 3, 15};       // domingo
    const QString m_backupName = u"BACKUP-15032026-DOM.fbk"_s;
    const QDateTime m_now{m_today, QTime(9, 45), Qt::UTC};

    BackupRequest request(const QString& destination)
    {
        BackupRequest r;
        r.settings.servidor = m_tdb.path();
        r.settings.backup = destination;
        r.login = serviceLogin(m_tdb);
        r.today = m_today;
        return r;
    }

    QString besideDatabase() const { return m_tdb.folder() + u'/' + m_backupName; }

    // Um .fbk do banco de teste, feito direto pelo serviço.
    QString makeBackupFile(const QString& path)
    {
        fbsvc::FbService svc;
        svc.attach(serviceLogin(m_tdb));
        svc.backup(m_tdb.path(), path, {});
        return path;
    }

    int tiposIn(const QString& database)
    {
        db::Db d;
        d.open(schema::connectionParams(m_tdb.server(), database));
        return int(d.select(u"SELECT ID_TIPO FROM TIPOS_VEICULO"_s).size());
    }

private Q_SLOTS:
    // As linhas do backup do gbak que contam: anúncio de tabela e fim dos dados de uma.
    void gbakProgressCountsTables_data()
    {
        QTest::addColumn<QStringList>("saida");
        QTest::addColumn<QList<int>>("feitas");   // done() depois de cada linha
        QTest::addColumn<int>("total");
        QTest::newRow("backup") << QStringList{u"gbak:writing tables"_s, u"gbak:    writing table A"_s,
                                               u"gbak:    writing table B"_s, u"gbak:    writing data for table B"_s,
                                               u"gbak:12 records written"_s, u"gbak:    writing data for table A"_s,
                                               u"gbak:0 records written"_s}
                                << QList<int>{0, 0, 0, 0, 1, 1, 2} << 2;
        QTest::newRow("título e texto solto") << QStringList{u"gbak:writing table constraints"_s,
                                                              u"gbak:many records written"_s,
                                                              u"restoring table A"_s}
                                              << QList<int>{0, 0, 0} << 0;
    }
    void gbakProgressCountsTables()
    {
        QFETCH(QStringList, saida);
        QFETCH(QList<int>, feitas);
        QFETCH(int, total);
        GbakProgress p;
        QList<int> got;
        for (const QString& l : saida) {
            p.feed(l);
            got << p.done();
        }
        QCOMPARE(got, feitas);
        QCOMPARE(p.total(), total);
    }

    void initTestCase()
    {
        QVERIFY2(m_tdb.create(u"test_backup_core"_s), qPrintable(m_tdb.error()));
        m_tdb.db().action([](db::Transaction& tx) {
            tx.exec(u"DELETE FROM TIPOS_VEICULO"_s);
            for (const QString& d : {u"CARRO"_s, u"MOTO"_s})
                tx.exec(u"INSERT INTO TIPOS_VEICULO (ID_TIPO, DESCRICAO) VALUES (0, :D)"_s, {{u"D"_s, d}});
        });
    }
    void cleanupTestCase() { m_tdb.drop(); }
    void init() { m_work = makeFolder(m_tdb.folder() + u"/caso-"_s + QTest::currentTestFunction()); }
    void cleanup()
    {
        QDir(m_work).removeRecursively();
        QFile::remove(besideDatabase());
    }

    // --- nomes ---

    void backupFileName_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("expected");
        QTest::newRow("FDB, terça") << u"/dados/BDDADOS.FDB"_s << QDate(2026, 12, 15) << u"/dados/BACKUP-15122026-TER.fbk"_s;
        QTest::newRow("fdb minúsculo") << u"/dados/bddados.fdb"_s << QDate(2026, 12, 16) << u"/dados/BACKUP-16122026-QUA.fbk"_s;
        QTest::newRow("Fdb misto") << u"/d/x.Fdb"_s << QDate(2026, 12, 17) << u"/d/BACKUP-17122026-QUI.fbk"_s;
        QTest::newRow("gdb") << u"/dados/BANCO.gdb"_s << QDate(2026, 12, 18) << u"/dados/BACKUP-18122026-SEX.gbk"_s;
        QTest::newRow("outra extensão") << u"/dados/BANCO.ib"_s << QDate(2026, 12, 19) << u"/dados/BACKUP-19122026-SAB.gbk"_s;
        QTest::newRow("sem extensão") << u"/dados/BANCO"_s << QDate(2026, 12, 20) << u"/dados/BACKUP-20122026-DOM.gbk"_s;
        QTest::newRow("segunda, dígitos com zero") << u"/a/b/B.FDB"_s << QDate(2027, 1, 4) << u"/a/b/BACKUP-04012027-SEG.fbk"_s;
        QTest::newRow("brancos em volta") << u"  /dados/BDDADOS.FDB  "_s << QDate(2026, 12, 15) << u"/dados/BACKUP-15122026-TER.fbk"_s;
    }
    void backupFileName()
    {
        QFETCH(QString, database);
        QFETCH(QDate, today);
        QFETCH(QString, expected);
        const QString name = ::backupFileName(database, today);
        QCOMPARE(name, expected);
        QVERIFY(isOwnBackupName(QFileInfo(name).fileName()));
    }

    void restoreTargetName_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fbk") << u"/b/BACKUP-15032026-DOM.fbk"_s << u"BDDADOS.fdb"_s;
        QTest::newRow("FBK") << u"/b/COPIA.FBK"_s << u"BDDADOS.fdb"_s;
        QTest::newRow("Fbk sem ponto") << u"/b/copiafbk"_s << u"BDDADOS.fdb"_s;
        QTest::newRow("gbk") << u"/b/copia.gbk"_s << u"BDDADOS.gdb"_s;
        QTest::newRow("outra") << u"/b/copia.bak"_s << u"BDDADOS.gdb"_s;
    }
    void restoreTargetName()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, expected);
        QCOMPARE(::restoreTargetName(chosen), expected);
    }

    // --- limpeza ---

    // Hoje = 15/03, retenção de 7 dias: idade de hoje à meia-noite até a
    // última modificação, em dias com fração; só os backups que o próprio
    // gerenciador nomeia, só na pasta de destino.
    void cleanupRemovesOnlyOwnOldBackups()
    {
        const auto at = [](int day, int h, int m) { return QDateTime(QDate(2026, 3, day), QTime(h, m)); };
        writeFile(m_work + u"/BACKUP-01032026-DOM.fbk"_s, "x", at(1, 10, 0));     // 13,6 dias
        writeFile(m_work + u"/BACKUP-07032026-SAB.gbk"_s, "x", at(7, 23, 59));    // 7 dias e 1 minuto
        writeFile(m_work + u"/BACKUP-08032026-DOM.fbk"_s, "x", at(8, 0, 0));      // 7,0 exatos: fica
        writeFile(m_work + u"/BACKUP-14032026-SAB.fbk"_s, "x", at(14, 22, 0));    // recente
        writeFile(m_work + u"/dados.fbk"_s, "alheio", at(1, 0, 0));
        writeFile(m_work + u"/BACKUP-manual.gbk"_s, "alheio", at(1, 0, 0));
        writeFile(m_work + u"/notas.txt"_s, "alheio", at(1, 0, 0));
        writeFile(m_work + u"/sub/BACKUP-01012026-QUI.fbk"_s, "subpasta", at(1, 0, 0));

        QStringList removed = ApagarBackupsAntigos(m_work, 7, m_today);
        removed.sort();
        QCOMPARE(removed, QStringList({u"BACKUP-01032026-DOM.fbk"_s, u"BACKUP-07032026-SAB.gbk"_s}));
        QCOMPARE(tree(m_work), QStringList({u"BACKUP-08032026-DOM.fbk"_s, u"BACKUP-14032026-SAB.fbk"_s,
                                            u"BACKUP-manual.gbk"_s, u"dados.fbk"_s, u"notas.txt"_s, u"sub/"_s,
                                            u"sub/BACKUP-01012026-QUI.fbk"_s}));
    }

    // --- cópias de pastas ---

    void folderCopyReplacesAndNestsSource()
    {
        const QString src = m_work + u"/origem/xml"_s;
        const QString dst = makeFolder(m_work + u"/destino"_s);
        writeFile(src + u"/a.xml"_s, "novo");
        writeFile(src + u"/sub/b.xml"_s, "b");
        writeFile(src + u"/.oculto"_s, "o");
        QDir().mkpath(src + u"/vazia"_s);
        writeFile(dst + u"/xml/a.xml"_s, "antigo");
        writeFile(dst + u"/xml/fica.txt"_s, "fica");

        const CopyResult r = copyFolderInto(src, dst);
        QVERIFY2(r.ok, qPrintable(r.firstError));
        QCOMPARE(r.copied, 3);
        QCOMPARE(readFile(dst + u"/xml/a.xml"_s), QByteArray("novo"));
        // Nada de temporários sobrando; o que já estava no destino fica.
        QCOMPARE(tree(dst), QStringList({u"xml/"_s, u"xml/.oculto"_s, u"xml/a.xml"_s, u"xml/fica.txt"_s,
                                         u"xml/sub/"_s, u"xml/sub/b.xml"_s, u"xml/vazia/"_s}));
    }

    // Um arquivo que não pode ser gravado (uma pasta ocupa o nome dele) não
    // impede os outros, mas a cópia não é sucesso e a falha vem com o nome.
    void folderCopyFailureNamesFirstFailure()
    {
        const QString src = m_work + u"/origem/xml"_s;
        const QString dst = makeFolder(m_work + u"/destino"_s);
        writeFile(src + u"/a.xml"_s, "a");
        writeFile(src + u"/b.xml"_s, "b");
        writeFile(src + u"/c.xml"_s, "c");
        writeFile(dst + u"/xml/b.xml/ocupado"_s, "pasta no lugar do arquivo");
        writeFile(dst + u"/xml/c.xml/ocupado"_s, "pasta no lugar do arquivo");

        const CopyResult r = copyFolderInto(src, dst);
        QVERIFY(!r.ok);
        QCOMPARE(r.copied, 1);
        QVERIFY2(r.firstError.startsWith(u"Não foi possível copiar "_s + src + u"/b.xml"_s), qPrintable(r.firstError));
        QVERIFY(!r.firstError.contains(u"c.xml"_s));
        QCOMPARE(readFile(dst + u"/xml/a.xml"_s), QByteArray("a"));
    }

    // Origem e destino sobrepostos: cada backup copia uma vez, sem entrar
    // nas cópias anteriores nem em si mesmo.
    void folderCopyOverlaps_data()
    {
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("destino dentro da origem")
            << u"docs/copias"_s
            << QStringList({u"a.txt"_s, u"copias/"_s, u"copias/antiga.zip"_s, u"copias/docs/"_s, u"copias/docs/a.txt"_s});
        QTest::newRow("destino = origem") << u"docs"_s << QStringList({u"a.txt"_s, u"docs/"_s, u"docs/a.txt"_s});
        QTest::newRow("destino = pasta da origem") << u"."_s << QStringList({u"a.txt"_s});
    }
    void folderCopyOverlaps()
    {
        QFETCH(QString, destination);
        const QString src = m_work + u"/docs"_s;
        writeFile(src + u"/a.txt"_s, "a");
        const QString dst = makeFolder(m_work + u'/' + destination);
        if (destination.endsWith(u"copias"))
            writeFile(dst + u"/antiga.zip"_s, "z");
        QVERIFY(copyFolderInto(src, dst).ok);
        QVERIFY(copyFolderInto(src, dst).ok);
        QTEST(tree(src), "expected");
    }

    // As seis cópias na ordem, com os textos de cada uma: vazio = nada;
    // pasta que falta = linha vazia + "não encontrado"; falha = texto de erro
    // seguido da primeira falha.
    void configuredFolderCopiesLog()
    {
        BackupSettings s;
        s.xmlSaidaCaminho = m_work + u"/nfe"_s;
        s.xmlSaidaSalvar = makeFolder(m_work + u"/destino-nfe"_s);
        writeFile(s.xmlSaidaCaminho + u"/nota.xml"_s, "nfe");
        s.xmlEntradaCaminho = m_work + u"/nao-existe"_s;
        s.xmlEntradaSalvar = s.xmlSaidaSalvar;
        s.comumSalvar = makeFolder(m_work + u"/comum"_s);
        s.comumCaminho[0] = QString();
        s.comumCaminho[1] = m_work + u"/planilhas"_s;
        writeFile(s.comumCaminho[1] + u"/p.ods"_s, "p");
        s.comumCaminho[2] = m_work + u"/fotos"_s;
        writeFile(s.comumCaminho[2] + u"/f.jpg"_s, "f");
        writeFile(s.comumSalvar + u"/fotos/f.jpg/ocupado"_s, "x");
        s.comumCaminho[3] = m_work + u"/sumiu"_s;

        CollectingReport report;
        copyConfiguredFolders(s, report);
        QCOMPARE(report.lines.size(), 7);
        QCOMPARE(report.lines.mid(0, 4),
                 QStringList({u"XML Saída : Backup realizado com sucesso."_s, QString(),
                              u"Backup XML Entrada : Caminho não encontrado."_s,
                              u"Local 2 : Backup realizado com sucesso."_s}));
        QVERIFY2(report.lines[4].startsWith(u"Local 3 : Houve um erro na cópia dos arquivos.Não foi possível copiar "_s),
                 qPrintable(report.lines[4]));
        QVERIFY(report.lines[4].contains(u"f.jpg"_s));
        QCOMPARE(report.lines.mid(5), QStringList({QString(), u"Backup Local 4 : Caminho não encontrado."_s}));
        QCOMPARE(readFile(s.xmlSaidaSalvar + u"/nfe/nota.xml"_s), QByteArray("nfe"));
        QCOMPARE(readFile(s.comumSalvar + u"/planilhas/p.ods"_s), QByteArray("p"));
    }

    // --- Config.ini ---

    void configRoundTrip()
    {
        BackupSettings s;
        s.servidor = u"/srv/dados/BDDADOS.FDB"_s;
        s.backup = u"/mnt/copias"_s;
        s.automatico = true;
        s.apagaBkp = false;
        s.diasApagaBkp = 12;
        s.xmlSaidaCaminho = u"/nfe/saida"_s;
        s.xmlSaidaSalvar = u"/copias/saida"_s;
        s.xmlEntradaCaminho = u"/nfe/entrada"_s;
        s.xmlEntradaSalvar = u"/copias/entrada"_s;
        s.comumCaminho = {u"/a"_s, QString(), u"C:\\Dados\\Sub"_s, u"/d;e,f"_s};
        s.comumSalvar = u"/copias/comum"_s;
        s.senha = u"m@sterkéy"_s;
        const QString path = configIniPath(m_work);
        QString error;
        QVERIFY2(writeBackupConfig(path, s, &error), qPrintable(error));

        QCOMPARE(readBackupConfig(path), s);
        QCOMPARE(QFile::permissions(path) & QFileDevice::Permissions(0x7077),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const IniFile ini(path);
        QCOMPARE(ini.read(u"BACKUP_BANCO", u"automatico"), u"S"_s);
        QCOMPARE(ini.read(u"BACKUP_BANCO", u"apaga_bkp"), u"N"_s);
        QCOMPARE(ini.read(u"BACKUP_BANCO", u"dias_apaga_bkp"), u"12"_s);
        QCOMPARE(ini.read(u"BACKUP_BANCO", u"senha"), Encrypt(s.senha, DataIniScrambler::Key));
        QVERIFY(!readFile(path).contains("m@ster"));
        QCOMPARE(ini.read(u"ARQUIVO_COMUM", u"caminho3"), u"C:\\Dados\\Sub"_s);
        QCOMPARE(ini.read(u"BACKUP_XML_ENTRADA", u"salvar"), u"/copias/entrada"_s);

        // Uma senha que o embaralhador não guarda não grava nada.
        BackupSettings bad = s;
        bad.servidor = u"/outro"_s;
        bad.senha = u"senha→inválida"_s;
        QVERIFY(!writeBackupConfig(path, bad, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(readBackupConfig(path), s);
    }

    void configReadRules_data()
    {
        QTest::addColumn<QString>("automatico");
        QTest::addColumn<QString>("dias");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<bool>("automaticoOn");
        QTest::addColumn<int>("diasLidos");
        QTest::addColumn<QString>("senhaLida");
        QTest::newRow("ausentes") << QString() << QString() << QString() << false << 7 << QString();
        QTest::newRow("S, 12") << u"S"_s << u"12"_s << Encrypt(u"abc"_s, DataIniScrambler::Key) << true << 12 << u"abc"_s;
        QTest::newRow("s minúsculo, não inteiro") << u"s"_s << u"abc"_s << QString() << false << 7 << QString();
        QTest::newRow("N, fração") << u"N"_s << u"7.5"_s << QString() << false << 7 << QString();
        QTest::newRow("abaixo do mínimo") << u"S"_s << u"2"_s << QString() << true << 5 << QString();
        QTest::newRow("acima do máximo") << u"S"_s << u"45"_s << QString() << true << 30 << QString();
        QTest::newRow("senha não hexadecimal") << u"S"_s << u"30"_s << u"zz"_s << true << 30 << QString();
    }
    void configReadRules()
    {
        QFETCH(QString, automatico);
        QFETCH(QString, dias);
        QFETCH(QString, senha);
        const QString path = configIniPath(m_work);
        IniFile ini(path);
        if (!automatico.isNull() || !dias.isNull() || !senha.isNull())
            QVERIFY(ini.write(u"BACKUP_BANCO", {{u"automatico"_s, automatico}, {u"dias_apaga_bkp"_s, dias},
                                                {u"senha"_s, senha}, {u"apaga_bkp"_s, u"sim"_s}}));
        const BackupSettings s = readBackupConfig(path);
        QTEST(s.automatico, "automaticoOn");
        QTEST(s.diasApagaBkp, "diasLidos");
        QTEST(s.senha, "senhaLida");
        QVERIFY(!s.apagaBkp);
        QVERIFY(s.servidor.isEmpty() && s.comumSalvar.isEmpty());
    }

    // --- backup de verdade ---

    // O backup sai ao lado do banco, vai ao destino e some de lá; a limpeza
    // leva só o backup próprio antigo; a saída do servidor vem antes da linha
    // de sucesso.
    void backupGoesToDestinationAndCleansUp()
    {
        const QString dst = makeFolder(m_work + u"/destino"_s);
        const QDateTime old(QDate(2026, 2, 1), QTime(3, 0));
        writeFile(dst + u"/BACKUP-01022026-DOM.fbk"_s, "velho", old);
        writeFile(dst + u"/alheio.fbk"_s, "alheio", old);
        writeFile(dst + u"/"_s + m_backupName, "de hoje cedo");   // substituído pelo novo
        BackupRequest r = request(dst);
        r.settings.apagaBkp = true;
        r.settings.diasApagaBkp = 7;

        CollectingReport report;
        runBackup(r, report);
        QVERIFY(report.lines.size() > 5);
        QVERIFY(report.lines.first().startsWith(u"gbak:"_s));
        QCOMPARE(report.ownLines(), QStringList({u"Banco de Dados : Backup realizado com sucesso."_s}));
        QCOMPARE(report.lines.last(), u"Banco de Dados : Backup realizado com sucesso."_s);
        QCOMPARE(report.steps, 1);
        QVERIFY(report.progressedThroughEveryTable());
        QCOMPARE(report.finishes, 1);
        QVERIFY(report.notices.isEmpty());
        QCOMPARE(tree(dst), QStringList({m_backupName, u"alheio.fbk"_s}));
        QVERIFY(QFileInfo(dst + u'/' + m_backupName).size() > 1000);
        QVERIFY(!QFileInfo::exists(besideDatabase()));
        // O banco inteiro está no backup: só o dono lê (o de hoje cedo era 0644).
        QCOMPARE(QFileInfo(dst + u'/' + m_backupName).permissions() & 0x7077,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // Destino = pasta do banco (escrita de outro jeito): nada é copiado sobre
    // si mesmo nem apagado.
    void sameFolderDestinationKeepsBackup_data()
    {
        QTest::addColumn<QString>("destination");
        QTest::newRow("mesma pasta") << QString();
        QTest::newRow("barra no fim") << u"/"_s;
        QTest::newRow("com ..") << u"/../"_s;
    }
    void sameFolderDestinationKeepsBackup()
    {
        QFETCH(QString, destination);
        QString dst = m_tdb.folder() + destination;
        if (destination.contains(u".."_s))
            dst += QFileInfo(m_tdb.folder()).fileName();
        BackupRequest r = request(dst);
        r.settings.apagaBkp = true;
        CollectingReport report;
        runBackup(r, report);
        QVERIFY(report.notices.isEmpty());
        QVERIFY(QFileInfo(besideDatabase()).size() > 1000);
        QCOMPARE(report.lines.last(), u"Banco de Dados : Backup realizado com sucesso."_s);
    }

    // Cópia ao destino impossível: caixa de aviso, o backup fica ao lado do
    // banco, e o resto do trabalho segue (linha de sucesso, cópias de pastas).
    void copyFailureKeepsBackupBesideDatabase()
    {
        const QString dst = makeFolder(m_work + u"/destino"_s);
        writeFile(dst + u'/' + m_backupName + u"/ocupado"_s, "pasta no lugar do backup");
        BackupRequest r = request(dst);
        r.settings.xmlSaidaCaminho = m_work + u"/nfe"_s;
        r.settings.xmlSaidaSalvar = dst;
        writeFile(r.settings.xmlSaidaCaminho + u"/n.xml"_s, "n");

        CollectingReport report;
        runBackup(r, report);
        QCOMPARE(report.notices, QStringList({u"Erro ao copiar o backup para o local de destino."_s}));
        QVERIFY(QFileInfo(besideDatabase()).size() > 1000);
        QCOMPARE(report.ownLines(), QStringList({u"Banco de Dados : Backup realizado com sucesso."_s,
                                                 u"XML Saída : Backup realizado com sucesso."_s}));
        QCOMPARE(report.finishes, 1);
    }

    // Quando o banco fica de fora, as cópias das pastas ainda rodam (menos
    // sem configuração e sem modo automático).
    void databaseSkipped_data()
    {
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<bool>("emptyDestination");
        QTest::addColumn<bool>("automatico");
        QTest::addColumn<bool>("iniciou");
        QTest::addColumn<QStringList>("expected");
        const QString copied = u"XML Saída : Backup realizado com sucesso."_s;
        const QString notFound = u"Banco de dados não encontrado! Verifique as configurações."_s;
        QTest::newRow("sem configuração") << QString() << false << false << false
                                          << QStringList({u"Você precisa configurar o gerenciador de backup primeiro!"_s});
        QTest::newRow("sem destino") << u"db"_s << true << false << false
                                     << QStringList({u"Você precisa configurar o gerenciador de backup primeiro!"_s});
        QTest::newRow("sem configuração, automático") << QString() << false << true << false << QStringList({copied});
        QTest::newRow("banco inexistente") << u"/nao/existe.fdb"_s << false << false << false << QStringList({notFound, copied});
        QTest::newRow("segundo backup") << u"db"_s << false << false << true << QStringList({notFound, copied});
    }
    void databaseSkipped()
    {
        QFETCH(QString, servidor);
        QFETCH(bool, emptyDestination);
        QFETCH(bool, automatico);
        QFETCH(bool, iniciou);
        const QString dst = makeFolder(m_work + u"/destino"_s);
        BackupRequest r = request(emptyDestination ? QString() : dst);
        r.settings.servidor = servidor == u"db" ? m_tdb.path() : servidor;
        r.settings.automatico = automatico;
        r.iniciou = iniciou;
        r.settings.xmlSaidaCaminho = m_work + u"/nfe"_s;
        r.settings.xmlSaidaSalvar = makeFolder(m_work + u"/nfe-copia"_s);
        writeFile(r.settings.xmlSaidaCaminho + u"/n.xml"_s, "n");

        CollectingReport report;
        runBackup(r, report);
        QTEST(report.lines, "expected");
        QCOMPARE(report.finishes, 0);
        QVERIFY(tree(dst).isEmpty());
        QVERIFY(!QFileInfo::exists(besideDatabase()));
    }

    // Erro do servidor: o trabalho acaba ali, sem sucesso e sem cópias.
    void serviceErrorEndsRun()
    {
        BackupRequest r = request(makeFolder(m_work + u"/destino"_s));
        r.login.password += u"-errada"_s;
        r.settings.xmlSaidaCaminho = m_work + u"/nfe"_s;
        r.settings.xmlSaidaSalvar = r.settings.backup;
        writeFile(r.settings.xmlSaidaCaminho + u"/n.xml"_s, "n");
        CollectingReport report;
        QString text;
        try {
            runBackup(r, report);
        } catch (const fbsvc::FbError& e) {
            text = e.text();
        }
        QVERIFY2(text.contains(u"password"_s), qPrintable(text));
        QVERIFY(report.lines.isEmpty());
        QCOMPARE(report.finishes, 0);
    }

    // --- restauração ---

    // O banco existente vira BDDADOS.old; com um BDDADOS.old já lá, ele fica
    // intacto e o banco vai para um nome com data e hora: duas restaurações
    // seguidas não perdem o banco original. .gbk restaura em BDDADOS.gdb.
    void restoreKeepsEveryEarlierCopy_data()
    {
        QTest::addColumn<QString>("backupName");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("oldExists");
        QTest::addColumn<QString>("aside");
        QTest::newRow("fbk") << u"copia.fbk"_s << u"BDDADOS.fdb"_s << false << u"BDDADOS.old"_s;
        QTest::newRow("gbk") << u"copia.GBK"_s << u"BDDADOS.gdb"_s << false << u"BDDADOS.old"_s;
        QTest::newRow("fbk com .old") << u"copia.fbk"_s << u"BDDADOS.fdb"_s << true
                                      << u"BDDADOS-20260315-094500.old"_s;
    }
    void restoreKeepsEveryEarlierCopy()
    {
        QFETCH(QString, backupName);
        QFETCH(QString, target);
        QFETCH(bool, oldExists);
        QFETCH(QString, aside);
        const QString program = makeFolder(m_work + u"/programa"_s);
        const QString fbk = makeBackupFile(m_work + u'/' + backupName);
        writeFile(program + u'/' + target, "banco anterior");
        if (oldExists)
            writeFile(program + u"/BDDADOS.old"_s, "banco original");

        CollectingReport report;
        runRestore(fbk, program, serviceLogin(m_tdb), m_now, report);
        QVERIFY(report.lines.contains(u"gbak:finishing, closing, and going home"_s));
        QCOMPARE(report.lines.last(), u"Banco anterior guardado como %1."_s.arg(aside));
        QVERIFY(report.progressedThroughFile());
        QCOMPARE(report.notices, QStringList({u"Restauração realizada com sucesso...!"_s}));
        QCOMPARE(report.finishes, 1);
        QCOMPARE(readFile(program + u'/' + aside), QByteArray("banco anterior"));
        if (oldExists)
            QCOMPARE(readFile(program + u"/BDDADOS.old"_s), QByteArray("banco original"));
        QCOMPARE(tree(program).size(), oldExists ? 3 : 2);   // sem o arquivo provisório
        QCOMPARE(tiposIn(program + u'/' + target), 2);
        schema::dropDatabase(m_tdb.server(), program + u'/' + target);
    }

    // Uma restauração que falha (backup truncado, arquivo que não é backup,
    // banco em uso) diz isso no quadro e no erro e deixa cada arquivo como
    // estava: o banco atual no lugar, BDDADOS.old intacto, nada provisório.
    void restoreFailureChangesNoFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("backup truncado") << u"truncado"_s << QString();
        QTest::newRow("não é backup") << u"texto"_s << u"expected backup description record"_s;
        QTest::newRow("banco em uso") << u"em uso"_s
                                      << u"O banco de dados BDDADOS.fdb está em uso (1 conexão aberta). Feche o "
                                         u"sistema em todas as estações e tente de novo."_s;
    }
    void restoreFailureChangesNoFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString program = makeFolder(m_work + u"/programa"_s);
        const QString live = program + u"/BDDADOS.fdb"_s;
        QString fbk = makeBackupFile(m_work + u"/copia.fbk"_s);
        {
            fbsvc::FbService svc;   // o banco atual, um banco de verdade
            svc.attach(serviceLogin(m_tdb));
            svc.restore(fbk, live, fbsvc::RestoreMode::CreateNew);
        }
        {
            db::Db d;   // uma linha que o backup não tem: este é o banco atual
            d.open(schema::connectionParams(m_tdb.server(), live));
            d.exec(u"INSERT INTO TIPOS_VEICULO (ID_TIPO, DESCRICAO) VALUES (0, 'ATUAL')"_s);
        }
        writeFile(program + u"/BDDADOS.old"_s, "banco original");
        if (kind == u"truncado") {
            const QByteArray whole = readFile(fbk);
            fbk = m_work + u"/truncado.fbk"_s;
            writeFile(fbk, whole.left(whole.size() / 2));
        } else if (kind == u"texto") {
            fbk = m_work + u"/texto.fbk"_s;
            writeFile(fbk, "isto não é um backup\n");
        }
        db::Db session;   // uma estação com o banco aberto
        if (kind == u"em uso")
            session.open(schema::connectionParams(m_tdb.server(), live));
        const QStringList before = tree(program);

        CollectingReport report;
        QString text;
        try {
            runRestore(fbk, program, serviceLogin(m_tdb), m_now, report);
        } catch (const BackupError& e) {
            text = e.text();
        }
        QVERIFY2(text.startsWith(u"Restauração não realizada: "_s), qPrintable(text));
        QVERIFY2(text.contains(reason), qPrintable(text));   // truncado: erro de leitura ou fim não confirmado
        QVERIFY(text.endsWith(u"\nNenhum arquivo foi alterado."_s));
        QCOMPARE(report.lines.mid(report.lines.size() - text.count(u'\n') - 1), text.split(u'\n'));
        QVERIFY(report.notices.isEmpty());
        QCOMPARE(report.finishes, 0);
        QCOMPARE(tree(program), before);
        QCOMPARE(readFile(program + u"/BDDADOS.old"_s), QByteArray("banco original"));
        if (kind == u"em uso") {
            QCOMPARE(int(session.select(u"SELECT ID_TIPO FROM TIPOS_VEICULO"_s).size()), 3);
            session.close();
        }
        QCOMPARE(tiposIn(live), 3);
        schema::dropDatabase(m_tdb.server(), live);
    }

    // Sobra de uma restauração interrompida: apagada, e a restauração segue.
    void restoreReplacesLeftoverTemporary()
    {
        const QString program = makeFolder(m_work + u"/programa"_s);
        const QString fbk = makeBackupFile(m_work + u"/copia.fbk"_s);
        writeFile(program + u'/' + restoreTemporaryName(u"BDDADOS.fdb"_s), "meia restauração");
        CollectingReport report;
        runRestore(fbk, program, serviceLogin(m_tdb), m_now, report);
        QCOMPARE(tree(program), QStringList({u"BDDADOS.fdb"_s}));
        QCOMPARE(tiposIn(program + u"/BDDADOS.fdb"_s), 2);
        schema::dropDatabase(m_tdb.server(), program + u"/BDDADOS.fdb"_s);
    }

    void restoreWithoutFile()
    {
        const QString program = makeFolder(m_work + u"/programa"_s);
        CollectingReport report;
        runRestore(QString(), program, serviceLogin(m_tdb), m_now, report);
        QCOMPARE(report.notices, QStringList({u"Backup não encontrado! Tecle <ENTER>."_s}));
        QVERIFY(tree(program).isEmpty());
    }

    // Cancelar assim que o servidor começa: o backup não deixa arquivo (nem
    // ao lado do banco nem no destino) e as pastas não são copiadas; a
    // restauração deixa o banco atual no lugar e nada provisório.
    void cancelLeavesFilesAsTheyWere()
    {
        const QString dst = makeFolder(m_work + u"/destino"_s);
        const QString xml = makeFolder(m_work + u"/xml"_s);
        const QString xmlCopia = makeFolder(m_work + u"/xml-copia"_s);
        writeFile(xml + u"/nota.xml"_s, "<nota/>");
        BackupRequest r = request(dst);
        r.settings.xmlSaidaCaminho = xml;
        r.settings.xmlSaidaSalvar = xmlCopia;
        CancellingReport report;
        QVERIFY_THROWS_EXCEPTION(RunCancelled, runBackup(r, report));
        QCOMPARE(report.lines.last(), u"Backup cancelado: nenhuma cópia nova do banco foi gravada."_s);
        QVERIFY(!QFileInfo::exists(besideDatabase()));
        QVERIFY(tree(dst).isEmpty());
        QVERIFY(tree(xmlCopia).isEmpty());

        const QString program = makeFolder(m_work + u"/programa"_s);
        const QString fbk = makeBackupFile(m_work + u"/copia.fbk"_s);
        writeFile(program + u"/BDDADOS.fdb"_s, "banco atual");
        CancellingReport restore;
        QVERIFY_THROWS_EXCEPTION(RunCancelled, runRestore(fbk, program, serviceLogin(m_tdb), m_now, restore));
        QCOMPARE(restore.lines.last(), u"Restauração cancelada. Nenhum arquivo foi alterado."_s);
        QVERIFY(restore.notices.isEmpty());
        QCOMPARE(tree(program), QStringList({u"BDDADOS.fdb"_s}));
        QCOMPARE(readFile(program + u"/BDDADOS.fdb"_s), QByteArray("banco atual"));
    }
};

QTEST_GUILESS_MAIN(TestBackupCore)
#include "tst_backup_core.moc"
