#include "common/ServerErrors.h"
#include "common/DataIni.h"
#include "common/untBiblioteca.h"
#include "core/tests/CoreFixture.h"
#include "core/untConfiguracaoBD.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// Partida do programa principal: conexão pelo Data.ini da pasta do programa;
// na falha, a mensagem e o diálogo de conexão, que grava um Data.ini que conecta.
class TestStartup : public QObject {
    Q_OBJECT

    DataIniConnection good()
    {
        DataIniConnection c;
        c.server = u"Localhost"_s;
        c.database = m_f.database().folder();   // a pasta, sem o nome do arquivo
        c.user = m_f.database().server().user;
        c.password = m_f.database().server().password;
        return c;
    }

    std::unique_ptr<TDados> station()
    {
        auto d = std::make_unique<TDados>(m_f.dialogs(), m_f.clock());
        d->setProgramDir(m_f.programDir());
        return d;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_f.create(u"test_startup"_s), qPrintable(m_f.error())); }
    void cleanupTestCase() { m_f.drop(); }
    void init()
    {
        m_f.dialogs().clear();
        QFile::remove(m_f.programDir() + u"/Data.ini"_s);
    }

    void connectsFromDataIni()
    {
        QVERIFY(writeDataIni(m_f.programDir() + u"/Data.ini"_s, good()));
        auto d = station();
        d->DataModuleCreate();
        QVERIFY(d->conectado());
        QVERIFY(m_f.dialogs().records.isEmpty());
        QCOMPARE(d->databasePath(), m_f.database().path());
        QVERIFY(!d->Conexao().select(u"SELECT ID_REGISTRO FROM CONFIGURACAO"_s).empty());
    }

    // Cada falha de conexão dá a mesma mensagem e abre o diálogo; quando o
    // servidor disse o motivo, a explicação em português vem logo abaixo.
    void failureShowsDialog_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("user");   // "" = o bom; "HEX!" = texto não hexadecimal no arquivo
        QTest::addColumn<bool>("writeFile");
        QTest::addColumn<int>("reason");
        QTest::newRow("sem Data.ini") << QString() << QString() << false << int(ServerErrorKind::Unknown);
        QTest::newRow("servidor inalcançável") << u"127.0.0.1/1"_s << QString() << true
                                               << int(ServerErrorKind::ServerUnreachable);
        QTest::newRow("servidor vazio") << QString() << QString() << true << int(ServerErrorKind::Unknown);
        QTest::newRow("usuário ilegível") << u"Localhost"_s << u"HEX!"_s << true << int(ServerErrorKind::Unknown);
        QTest::newRow("senha errada") << u"Localhost"_s << u"wrong"_s << true << int(ServerErrorKind::LoginRefused);
    }
    void failureShowsDialog()
    {
        QFETCH(QString, server);
        QFETCH(QString, user);
        QFETCH(bool, writeFile);
        QFETCH(int, reason);
        const QString ini = m_f.programDir() + u"/Data.ini"_s;
        if (writeFile) {
            DataIniConnection c = good();
            c.server = server;
            if (user == u"wrong")
                c.password = u"senha-errada"_s;
            QVERIFY(writeDataIni(ini, c));
            if (user == u"HEX!")
                QVERIFY(GravaIni(ini, u"FIREBIRD"_s, u"User"_s, u"ZZ"_s));
        }
        QString dialogServer;
        bool estacao = false;
        m_f.dialogs().modalHandler = [&](QDialog& dlg) {
            dialogServer = dlg.findChild<QLineEdit*>(u"edtNomeServidor"_s)->text();
            estacao = dlg.findChild<QRadioButton*>(u"rdgrpTipo_Estacao"_s)->isChecked();
            return int(QDialog::Rejected);
        };
        auto d = station();
        d->DataModuleCreate();
        QVERIFY(!d->conectado());
        const QString base = u"Ocorreu uma Falha na conexão com o Banco de Dados! Verifique as configurações"_s;
        QCOMPARE(m_f.dialogs().texts().size(), 1);
        const QString shown = m_f.dialogs().texts().first();
        if (reason == int(ServerErrorKind::Unknown)) {
            QCOMPARE(shown, base);
        } else {
            QVERIFY2(shown.startsWith(base + u"\n\n"_s + serverErrorAdvice(ServerErrorKind(reason))),
                     qPrintable(shown));
            QVERIFY(shown.contains(u"Mensagem do servidor: "_s));
        }
        QCOMPARE(m_f.dialogs().records.last().call, u"modal"_s);
        QCOMPARE(m_f.dialogs().records.last().caption, u"frmConfiguracaoBD"_s);
        QCOMPARE(dialogServer, server);
        QCOMPARE(estacao, server != u"Localhost");
    }

    // Com o servidor errado, o usuário corrige no diálogo e testa: o Data.ini
    // gravado conecta, agora e numa partida nova.
    void dialogWritesWorkingDataIni()
    {
        DataIniConnection bad = good();
        bad.server = u"127.0.0.1/1"_s;
        QVERIFY(writeDataIni(m_f.programDir() + u"/Data.ini"_s, bad));
        QString serverAfterClick;
        bool serverEnabled = true;
        m_f.dialogs().modalHandler = [&](QDialog& dlg) -> int {
            dlg.findChild<QRadioButton*>(u"rdgrpTipo_Servidor"_s)->click();
            serverAfterClick = dlg.findChild<QLineEdit*>(u"edtNomeServidor"_s)->text();
            serverEnabled = dlg.findChild<QLineEdit*>(u"edtNomeServidor"_s)->isEnabled();
            dlg.findChild<QPushButton*>(u"BitBtn2"_s)->click();
            dlg.findChild<QPushButton*>(u"BitBtn3"_s)->click();
            return dlg.result();
        };
        auto d = station();
        d->DataModuleCreate();
        QCOMPARE(serverAfterClick, u"Localhost"_s);
        QVERIFY(!serverEnabled);
        QVERIFY(d->conectado());
        QCOMPARE(m_f.dialogs().texts().last(), u"Conexão realizada com sucesso."_s);

        const QString ini = m_f.programDir() + u"/Data.ini"_s;
        QCOMPARE(LeIni(ini, u"FIREBIRD"_s, u"Server"_s), u"Localhost"_s);
        QCOMPARE(LeIni(ini, u"FIREBIRD"_s, u"User"_s), Encrypt(good().user, DataIniScrambler::Key));
        QFile file(ini);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains(good().password.toUtf8()));
        QCOMPARE(QFile(ini).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());

        m_f.dialogs().clear();
        auto fresh = station();
        fresh->DataModuleCreate();
        QVERIFY(fresh->conectado());
        QVERIFY(m_f.dialogs().records.isEmpty());
    }

    // O embaralhador não guarda o que não lê de volta: nada é gravado.
    void dialogRefusesUnstorableCredentials()
    {
        QVERIFY(writeDataIni(m_f.programDir() + u"/Data.ini"_s, good()));
        const QByteArray before = [&] {
            QFile f(m_f.programDir() + u"/Data.ini"_s);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        auto d = station();
        TfrmConfiguracaoBD dlg(*d);
        dlg.findChild<QLineEdit*>(u"edtSenha"_s)->setText(u"senha€"_s);
        dlg.findChild<QPushButton*>(u"BitBtn2"_s)->click();
        QCOMPARE(m_f.dialogs().lastText(), u"Usuário ou senha com caractere não permitido ou com mais de 127 "
                                           "caracteres! Tecle <ENTER>."_s);
        QFile f(m_f.programDir() + u"/Data.ini"_s);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        QVERIFY(!d->conectado());
    }

private:
    CoreFixture m_f;
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
