#include "monitor/SingleInstance.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// Um monitor por máquina: a segunda partida termina calada; a trava de um
// processo que morreu não impede a próxima.
class TestMonitorInstance : public QObject {
    Q_OBJECT

    // O executável do monitor com a pasta temporária dada (onde fica a trava).
    static void startMonitor(QProcess& p, const QString& tmpDir)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"TMPDIR"_s, tmpDir);
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        p.setProcessEnvironment(env);
        p.setProgram(QStringLiteral(MONITOR_EXE));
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
