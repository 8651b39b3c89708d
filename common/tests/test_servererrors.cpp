#include "common/ServerErrors.h"

#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// Textos do servidor como o Firebird 3 os devolve; cada um vira a frase em
// português do seu tipo, com o texto original abaixo. O que não é reconhecido
// passa como veio.
class TestServerErrors : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void classify_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::newRow("login") << u"Your user name and password are not defined. Ask your database administrator "
                                  "to set up a Firebird login."_s
                               << int(ServerErrorKind::LoginRefused);
        QTest::newRow("arquivo") << u"I/O error during \"open\" operation for file \"/tmp/nao/existe.fdb\"\n"
                                    "-Error while trying to open file\n-No such file or directory"_s
                                 << int(ServerErrorKind::DatabaseNotFound);
        QTest::newRow("servidor") << u"Unable to complete network request to host \"127.0.0.1\".\n"
                                     "-Failed to establish a connection."_s
                                  << int(ServerErrorKind::ServerUnreachable);
        QTest::newRow("conexão caiu") << u"Error writing data to the connection.\n-send_packet/send"_s
                                      << int(ServerErrorKind::ServerUnreachable);
        QTest::newRow("desligado") << u"database /x/BDDADOS.FDB shutdown"_s
                                   << int(ServerErrorKind::DatabaseUnavailable);
        QTest::newRow("trava") << u"lock conflict on no wait transaction\n-deadlock"_s
                               << int(ServerErrorKind::LockConflict);
        QTest::newRow("conflito") << u"deadlock\n-update conflicts with concurrent update\n"
                                     "-concurrent transaction number is 1234"_s
                                  << int(ServerErrorKind::UpdateConflict);
        QTest::newRow("chave estrangeira") << u"violation of FOREIGN KEY constraint \"FK_X\" on table \"T\""_s
                                           << int(ServerErrorKind::Unknown);
        QTest::newRow("vazio") << QString() << int(ServerErrorKind::Unknown);
    }
    void classify()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QCOMPARE(int(classifyServerError(text)), kind);
        const QString shown = explainServerError(text);
        if (kind == int(ServerErrorKind::Unknown)) {
            QCOMPARE(shown, text);
        } else {
            QVERIFY(shown.startsWith(serverErrorAdvice(ServerErrorKind(kind))));
            QVERIFY(shown.endsWith(text.trimmed()));
            QVERIFY(shown.contains(u"Mensagem do servidor: "_s));
        }
    }
};

QTEST_GUILESS_MAIN(TestServerErrors)
#include "test_servererrors.moc"
