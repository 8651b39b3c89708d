#include "monitor/SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace Qt::Literals::StringLiterals;

// Um monitor por máquina: a segunda partida termina calada; a trava de um
// processo que morreu não impede a próxima.
class TestMonitorInstance : public QObject {
    Q_OBJECT

    // O executável do monitor com a pasta temporária dada (onde fica a trava),
    // copiado para ela: a pasta do programa não tem Data.ini (o da instalação de
    // demonstração, ao lado do executável compilado, não conta).
    static void startMonitor(QProcess& p, const QString& tmpDir)
    {
        const QString exe = tmpDir + u"/bin/Monitor"_s;
        QDir().mkpath(tmpDir + u"/bin"_s);
        if (!QFile::exists(exe))
            QVERIFY(QFile::copy(QStringLiteral(MONITOR_EXE), exe));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"TMPDIR"_s, tmpDir);
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        p.setProcessEnvironment(env);
        p.setProgram(exe);
        p.start();
    }

private Q_SLOTS:
    void secondInstanceIsRefused()
    {
        QTemporaryDir dir;
        SingleInstance first(dir.path());
        QVERIFY(first.tryAcquire());
        QVERIFY(first.tryAcquire());   // quem tem a trava continua com ela
        QCOMPARE(first.lockPath(), dir.path() + u"/Monitor"_s);
        {
            SingleInstance second(dir.path());
            QVERIFY(!second.tryAcquire());
        }
        // Um monitor que roda há dias continua dono da trava: ela não vence por idade.
        {
            QFile lockFile(first.lockPath());
            QVERIFY(lockFile.open(QIODevice::ReadWrite));
            QVERIFY(lockFile.setFileTime(QDateTime::currentDateTimeUtc().addDays(-3),
                                         QFileDevice::FileModificationTime));
        }
        {
            SingleInstance second(dir.path());
            QVERIFY(!second.tryAcquire());
        }

        // O programa de verdade: termina na hora, sem janela nem mensagem.
        QProcess monitor;
        startMonitor(monitor, dir.path());
        QVERIFY(monitor.waitForFinished(10000));
        QCOMPARE(monitor.exitStatus(), QProcess::NormalExit);
        QCOMPARE(monitor.exitCode(), 0);
        QVERIFY(monitor.readAllStandardOutput().isEmpty());
        QVERIFY(first.tryAcquire());
    }

    // SIGTERM (e SIGINT) encerram o monitor em até 2 s com código 0, mesmo com
    // o aviso de falha de conexão aberto na partida; a trava fica livre.
    void termSignalEndsCleanly_data()
    {
        QTest::addColumn<bool>("interrupt");
        QTest::newRow("SIGTERM") << false;
        QTest::newRow("SIGINT") << true;
    }
    void termSignalEndsCleanly()
    {
        QFETCH(bool, interrupt);
        QTemporaryDir dir;
        QProcess monitor;
        startMonitor(monitor, dir.path());
        QVERIFY(monitor.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.path() + u"/Monitor"_s), 10000);
        QTest::qWait(300);
        QCOMPARE(monitor.state(), QProcess::Running);
        if (interrupt)
            ::kill(pid_t(monitor.processId()), SIGINT);
        else
            monitor.terminate();
        QElapsedTimer t;
        t.start();
        QVERIFY(monitor.waitForFinished(5000));
        QVERIFY2(t.elapsed() <= 2000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(monitor.exitStatus(), QProcess::NormalExit);
        QCOMPARE(monitor.exitCode(), 0);
        SingleInstance next(dir.path());
        QVERIFY(next.tryAcquire());
    }

    void lockIsFreedOnExit()
    {
        QTemporaryDir dir;
        {
            SingleInstance first(dir.path());
            QVERIFY(first.tryAcquire());
        }
        SingleInstance next(dir.path());
        QVERIFY(next.tryAcquire());
    }

    // Um monitor morto à força deixa o arquivo da trava; ela não vale mais.
    void staleLockOfDeadProcessDoesNotBlock()
    {
        QTemporaryDir dir;
        QProcess monitor;
        startMonitor(monitor, dir.path());
        QVERIFY(monitor.waitForStarted(5000));
        const QString lock = dir.path() + u"/Monitor"_s;
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(lock), 10000);
        QTest::qWait(200);
        QCOMPARE(monitor.state(), QProcess::Running);   // sem banco, espera na caixa de falha
        {
            SingleInstance whileAlive(dir.path());
            QVERIFY(!whileAlive.tryAcquire());
        }
        monitor.kill();
        QVERIFY(monitor.waitForFinished(5000));
        QVERIFY(QFile::exists(lock));
        SingleInstance next(dir.path());
        QVERIFY(next.tryAcquire());
    }
};

QTEST_GUILESS_MAIN(TestMonitorInstance)
#include "test_monitor_instance.moc"
