#include "backup/BackupConfig.h"
#include "backup/UFrmBackup.h"
#include "common/IniFile.h"
#include "backup/tests/BackupFixture.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingDialogs.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;
using namespace backuptest;

// A janela do gerenciador de backup sobre um banco de teste: os botões, os
// quadros de aviso, o modo automático e o Esc.
class TestBackupWindow : public QObject {
    Q_OBJECT

private:
    TestDatabase m_tdb;
    FakeClock m_clock{QDateTime(QDate(2026, 3, 15), QTime(9, 0), Qt::UTC)};   // domingo
    RecordingDialogs m_dialogs;
    QString m_program;
    QString m_destination;
    const QString m_backupName = u"BACKUP-15032026-DOM.fbk"_s;

    TFrmBackup::Options options(int timerMs = 1000) const
    {
        TFrmBackup::Options o;
        o.serviceHost = m_tdb.server().host;
        o.servicePort = m_tdb.server().port;
        o.serviceUser = m_tdb.server().user;
        o.timerIntervalMs = timerMs;
        return o;
    }

    BackupSettings settings() const
    {
        BackupSettings s;
        s.servidor = m_tdb.path();
        s.backup = m_destination;
        s.senha = m_tdb.server().password;
        return s;
    }

    void writeConfig(const BackupSettings& s)
    {
        QString error;
        QVERIFY2(writeBackupConfig(configIniPath(m_program), s, &error), qPrintable(error));
    }

    template <class T>
    static T* child(QWidget& w, const QString& name)
    {
        T* c = w.findChild<T*>(name);
        if (!c)
            qFatal("controle %s não encontrado", qPrintable(name));
        return c;
    }

    static QStringList logLines(QWidget& w, const QString& name)
    {
        return child<QPlainTextEdit>(w, name)->toPlainText().split(u'\n');
    }

    static bool waitIdle(QWidget& w)
    {
        return QTest::qWaitFor([&] { return child<QPushButton>(w, u"btnBackup"_s)->isEnabled(); }, 120000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_tdb.create(u"test_backup_window"_s), qPrintable(m_tdb.error()));
    }
    void cleanupTestCase() { m_tdb.drop(); }
    void init()
    {
        m_dialogs.clear();
        m_program = makeFolder(m_tdb.folder() + u"/programa"_s);
        m_destination = makeFolder(m_tdb.folder() + u"/destino"_s);
    }
    void cleanup()
    {
        for (const QString& f : {u"BDDADOS.fdb"_s, u"BDDADOS.old"_s})
            if (QFileInfo::exists(m_program + u'/' + f)) {
                try {
                    schema::dropDatabase(m_tdb.server(), m_program + u'/' + f);
                } catch (...) {
                }
            }
        QDir(m_program).removeRecursively();
        QDir(m_destination).removeRecursively();
    }

    // Iniciar Backup → linhas do servidor no quadro, botões desabilitados
    // durante o trabalho, barras cheias; o segundo é recusado até a página de
    // configurações ser vista; Restaurar Backup cria BDDADOS.fdb; Fechar grava
    // o Config.ini.
    void buttonsDriveBackupAndRestore()
    {
        writeConfig(settings());
        TFrmBackup w(m_program, m_clock, m_dialogs, options());
        w.show();
        QCOMPARE(w.windowTitle(),
                 u"  QuilvexSoftware - Gerenciador de Backup e Restauração do Banco de Dados  2.0"_s);
        QCOMPARE(child<QLineEdit>(w, u"txtCaminhoBanco"_s)->text(), m_tdb.path());
        auto* pages = child<QTabWidget>(w, u"PageControl1"_s);
        QCOMPARE(pages->currentWidget()->objectName(), u"tsBackup"_s);

        auto* btnBackup = child<QPushButton>(w, u"btnBackup"_s);
        QTest::mouseClick(btnBackup, Qt::LeftButton);
        QVERIFY(!btnBackup->isEnabled());
        QVERIFY(!child<QPushButton>(w, u"btnRestaurar"_s)->isEnabled());
        QVERIFY(!w.close());                     // não fecha no meio do trabalho
        QVERIFY(waitIdle(w));
        QVERIFY2(m_dialogs.records.isEmpty(), qPrintable(m_dialogs.texts().join(u'|')));
        QStringList log = logLines(w, u"mmAvisos"_s);
        QVERIFY(log.first().startsWith(u"gbak:"_s));
        QCOMPARE(log.last(), u"Banco de Dados : Backup realizado com sucesso."_s);
        QCOMPARE(child<QProgressBar>(w, u"BarraProgresso"_s)->value(), 1000);
        QCOMPARE(child<QProgressBar>(w, u"BarraProgresso2"_s)->value(), 1000);
        QVERIFY(QFileInfo(m_destination + u'/' + m_backupName).size() > 1000);

        QTest::mouseClick(btnBackup, Qt::LeftButton);
        QVERIFY(waitIdle(w));
        QCOMPARE(logLines(w, u"mmAvisos"_s),
                 QStringList({u"Banco de dados não encontrado! Verifique as configurações."_s}));

        // Ver as configurações libera um novo backup, que substitui o do dia.
        QFile::remove(m_destination + u'/' + m_backupName);
        pages->setCurrentWidget(child<QWidget>(w, u"TabSheet1"_s));
        pages->setCurrentWidget(child<QWidget>(w, u"tsBackup"_s));
        QCOMPARE(child<QProgressBar>(w, u"BarraProgresso"_s)->value(), 0);
        QTest::mouseClick(btnBackup, Qt::LeftButton);
        QVERIFY(waitIdle(w));
        QCOMPARE(logLines(w, u"mmAvisos"_s).last(), u"Banco de Dados : Backup realizado com sucesso."_s);
        QVERIFY(QFileInfo::exists(m_destination + u'/' + m_backupName));

        // Restaurar: o diálogo de arquivo é respondido com o backup feito.
        pages->setCurrentWidget(child<QWidget>(w, u"tsRestaurar"_s));
        const QString chosen = m_destination + u'/' + m_backupName;
        m_dialogs.modalHandler = [&](QDialog& d) {
            auto* fd = qobject_cast<QFileDialog*>(&d);
            if (!fd || fd->objectName() != u"pndlgArquivoBackup")
                return int(QDialog::Rejected);
            fd->selectFile(chosen);
            return int(QDialog::Accepted);
        };
        QTest::mouseClick(child<QPushButton>(w, u"btnRestaurar"_s), Qt::LeftButton);
        QVERIFY(waitIdle(w));
        QVERIFY(!logLines(w, u"mmAvisoRestaura"_s).first().isEmpty());
        QCOMPARE(m_dialogs.lastText(), u"Restauração realizada com sucesso...!"_s);
        QVERIFY(QFileInfo(m_program + u"/BDDADOS.fdb"_s).size() > 1000);

        // Fechar grava o que está na tela.
        child<QSpinBox>(w, u"spnedtDia"_s)->setValue(12);
        child<QCheckBox>(w, u"chckbxApagar"_s)->setChecked(true);
        QTest::mouseClick(child<QPushButton>(w, u"btnFechar1"_s), Qt::LeftButton);
        QVERIFY(!w.isVisible());
        BackupSettings expected = settings();
        expected.diasApagaBkp = 12;
        expected.apagaBkp = true;
        QCOMPARE(readBackupConfig(configIniPath(m_program)), expected);
    }

    // "Cancelar" só vale durante o trabalho: o backup para sem caixa de erro
    // e sem arquivo, e os botões voltam. O pedido de término durante um
    // backup também cancela, e a janela fecha no fim.
    void cancelStopsBackup()
    {
        writeConfig(settings());
        TFrmBackup w(m_program, m_clock, m_dialogs, options());
        w.show();
        auto* btnBackup = child<QPushButton>(w, u"btnBackup"_s);
        auto* cancelar = child<QPushButton>(w, u"btnCancelarBackup"_s);
        QVERIFY(!cancelar->isEnabled());
        QVERIFY(!child<QPushButton>(w, u"btnCancelarRestauracao"_s)->isEnabled());
        QSignalSpy finished(&w, &TFrmBackup::runFinished);

        QTest::mouseClick(btnBackup, Qt::LeftButton);
        QVERIFY(cancelar->isEnabled());
        QTest::mouseClick(cancelar, Qt::LeftButton);
        QVERIFY(!cancelar->isEnabled());
        QVERIFY(waitIdle(w));
        QVERIFY2(m_dialogs.records.isEmpty(), qPrintable(m_dialogs.texts().join(u'|')));
        const QStringList log = logLines(w, u"mmAvisos"_s);
        QVERIFY(log.contains(u"Cancelando..."_s));
        QCOMPARE(log.last(), u"Backup cancelado: nenhuma cópia nova do banco foi gravada."_s);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), false);
        QVERIFY(!cancelar->isEnabled());
        QVERIFY(!QFileInfo::exists(m_destination + u'/' + m_backupName));
        QVERIFY(!QFileInfo::exists(m_tdb.folder() + u'/' + m_backupName));

        // Ver as configurações libera um novo backup (vIniciou).
        auto* pages = child<QTabWidget>(w, u"PageControl1"_s);
        pages->setCurrentWidget(child<QWidget>(w, u"TabSheet1"_s));
        pages->setCurrentWidget(child<QWidget>(w, u"tsBackup"_s));
        QTest::mouseClick(btnBackup, Qt::LeftButton);
        w.requestStop();
        QVERIFY(QTest::qWaitFor([&] { return !w.isVisible(); }, 120000));
        QCOMPARE(logLines(w, u"mmAvisos"_s).last(), u"Backup cancelado: nenhuma cópia nova do banco foi gravada."_s);
        QVERIFY(!QFileInfo::exists(m_destination + u'/' + m_backupName));
        QVERIFY(m_dialogs.records.isEmpty());
    }

    // Modo automático: um segundo depois de abrir faz o backup e fecha; sem
    // banco configurado copia só as pastas e fecha do mesmo jeito.
    void unattendedRunsAndCloses_data()
    {
        QTest::addColumn<bool>("withDatabase");
        QTest::newRow("backup completo") << true;
        QTest::newRow("só pastas") << false;
    }
    void unattendedRunsAndCloses()
    {
        QFETCH(bool, withDatabase);
        BackupSettings s = settings();
        s.automatico = true;
        if (!withDatabase)
            s.servidor.clear();
        s.xmlSaidaCaminho = m_program + u"/nfe"_s;
        s.xmlSaidaSalvar = m_destination;
        writeFile(s.xmlSaidaCaminho + u"/n.xml"_s, "n");
        writeConfig(s);

        TFrmBackup w(m_program, m_clock, m_dialogs, options());
        QSignalSpy finished(&w, &TFrmBackup::runFinished);
        w.show();
        QTest::qWait(300);
        QVERIFY(w.isVisible());                  // ainda esperando o segundo
        QVERIFY(QTest::qWaitFor([&] { return !w.isVisible(); }, 120000));
        QCOMPARE(finished.size(), 1);
        QVERIFY(m_dialogs.records.isEmpty());
        QCOMPARE(logLines(w, u"mmAvisos"_s).last(), u"XML Saída : Backup realizado com sucesso."_s);
        QCOMPARE(QFileInfo::exists(m_destination + u'/' + m_backupName), withDatabase);
        QVERIFY(QFileInfo::exists(m_destination + u"/nfe/n.xml"_s));
        QCOMPARE(readBackupConfig(configIniPath(m_program)), s);   // continua automático
    }

    // Esc antes do disparo: sai do modo automático para sempre, avisa e fecha.
    void escCancelsAutomaticMode()
    {
        BackupSettings s = settings();
        s.automatico = true;
        writeConfig(s);
        TFrmBackup w(m_program, m_clock, m_dialogs, options(500));
        QSignalSpy finished(&w, &TFrmBackup::runFinished);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));   // atalhos só chegam à janela ativa
        auto* edit = child<QLineEdit>(w, u"txtCaminhoBanco"_s);
        child<QTabWidget>(w, u"PageControl1"_s)->setCurrentWidget(child<QWidget>(w, u"TabSheet1"_s));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(m_dialogs.texts(), QStringList({u"Acesse novamente o gerenciador de backup."_s}));
        QVERIFY(!w.isVisible());
        QTest::qWait(800);
        QCOMPARE(finished.size(), 0);
        QVERIFY(!QFileInfo::exists(m_destination + u'/' + m_backupName));
        QVERIFY(!readBackupConfig(configIniPath(m_program)).automatico);
    }

    // Erro do servidor: com o operador à janela, a caixa de erro com o texto
    // do servidor e a janela aberta; no modo automático (ninguém à janela),
    // nada modal: o erro vai ao quadro, a janela fecha e o programa sai com 1.
    void serviceErrorReported_data()
    {
        QTest::addColumn<bool>("automatico");
        QTest::newRow("operador") << false;
        QTest::newRow("sem operador") << true;
    }
    void serviceErrorReported()
    {
        QFETCH(bool, automatico);
        BackupSettings s = settings();
        s.automatico = automatico;
        s.senha += u"-errada"_s;
        writeConfig(s);
        TFrmBackup w(m_program, m_clock, m_dialogs, options(50));
        QSignalSpy finished(&w, &TFrmBackup::runFinished);
        w.show();
        if (!automatico)
            QTest::mouseClick(child<QPushButton>(w, u"btnBackup"_s), Qt::LeftButton);
        QVERIFY(finished.wait(120000));
        QCOMPARE(finished.first().first().toBool(), false);
        const QStringList log = logLines(w, u"mmAvisos"_s);
        QVERIFY(!log.contains(u"Banco de Dados : Backup realizado com sucesso."_s));
        if (automatico) {
            QVERIFY2(m_dialogs.records.isEmpty(), qPrintable(m_dialogs.texts().join(u'|')));
            QVERIFY2(log.join(u'\n').contains(u"password"_s), qPrintable(log.join(u'|')));
            QVERIFY(!w.isVisible());
            QCOMPARE(w.exitCode(), 1);
            QCOMPARE(readBackupConfig(configIniPath(m_program)), s);
        } else {
            QCOMPARE(m_dialogs.records.size(), 1);
            QCOMPARE(m_dialogs.records.first().call, u"error"_s);
            QVERIFY2(m_dialogs.records.first().text.contains(u"password"_s), qPrintable(m_dialogs.lastText()));
            QVERIFY(w.isVisible());
            QVERIFY(child<QPushButton>(w, u"btnBackup"_s)->isEnabled());
            QCOMPARE(w.exitCode(), 0);
        }
    }

    // Sem operador, a cópia ao destino que falha não abre caixa: o aviso vai
    // ao quadro, o resto do trabalho segue e o programa sai com falha.
    void unattendedCopyFailureIsLoggedNotShown()
    {
        BackupSettings s = settings();
        s.automatico = true;
        writeConfig(s);
        writeFile(m_destination + u'/' + m_backupName + u"/ocupado"_s, "pasta no lugar do backup");
        TFrmBackup w(m_program, m_clock, m_dialogs, options(50));
        QSignalSpy finished(&w, &TFrmBackup::runFinished);
        w.show();
        QVERIFY(finished.wait(120000));
        QVERIFY(QTest::qWaitFor([&] { return !w.isVisible(); }, 10000));
        QVERIFY2(m_dialogs.records.isEmpty(), qPrintable(m_dialogs.texts().join(u'|')));
        const QStringList log = logLines(w, u"mmAvisos"_s);
        QVERIFY(log.contains(u"Erro ao copiar o backup para o local de destino."_s));
        QCOMPARE(log.last(), u"Banco de Dados : Backup realizado com sucesso."_s);
        QCOMPARE(w.exitCode(), 1);
        QFile::remove(m_tdb.folder() + u'/' + m_backupName);   // ficou ao lado do banco
    }

    // O programa de verdade, sem operador e com a senha errada no Config.ini:
    // termina sozinho, com código 1 e o erro na saída de erros.
    void unattendedProgramExitsNonZero()
    {
        const QString exe = m_program + u"/Backup"_s;   // cópia: o Config.ini fica ao lado dela
        QVERIFY(QFile::copy(QStringLiteral(BACKUP_EXE), exe));
        BackupSettings s = settings();
        s.automatico = true;
        s.senha = u"senha-errada"_s;
        writeConfig(s);
        QProcess p;
        p.start(exe, {});
        QVERIFY(p.waitForStarted());
        const bool ended = p.waitForFinished(60000);
        if (!ended)
            p.kill();
        QVERIFY2(ended, "o programa ficou esperando (caixa modal?)");
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        QVERIFY2(err.contains(u"Backup: "_s), qPrintable(err));
        QVERIFY(!QFileInfo::exists(m_destination + u'/' + m_backupName));
    }

    // SIGTERM com a janela parada: fecha como "Fechar Backup" (as
    // configurações são gravadas, já normalizadas) e sai com 0.
    void sigtermClosesCleanly()
    {
        const QString exe = m_program + u"/Backup"_s;
        QVERIFY(QFile::copy(QStringLiteral(BACKUP_EXE), exe));
        IniFile ini(configIniPath(m_program));
        QVERIFY(ini.write(u"BACKUP_BANCO", u"dias_apaga_bkp", u"45"_s));
        QProcess p;
        p.start(exe, {});
        QVERIFY(p.waitForStarted());
        QTest::qWait(1500);   // a janela aberta e o disparo automático (desligado) passado
        QCOMPARE(p.state(), QProcess::Running);
        p.terminate();
        const bool ended = p.waitForFinished(20000);
        if (!ended)
            p.kill();
        QVERIFY(ended);
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(IniFile(configIniPath(m_program)).read(u"BACKUP_BANCO", u"dias_apaga_bkp"), u"30"_s);
    }
};

QTEST_MAIN(TestBackupWindow)
#include "tst_backup_window.moc"
