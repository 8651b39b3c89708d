#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EnterAsTab.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// A caixa de mensagem própria: botões em português, título pelo tipo e o
// resultado do botão clicado.
class TestMessageDlg : public QObject {
    Q_OBJECT

    // Quando a caixa aparecer, anota título e botões e clica no pedido.
    void answerWith(const QString& button, QString* title, QStringList* buttons)
    {
        QTimer::singleShot(0, this, [=] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            *title = box->windowTitle();
            for (QAbstractButton* b : box->buttons())
                buttons->append(b->text());
            for (QAbstractButton* b : box->buttons())
                if (b->text() == button)
                    b->click();
        });
    }

private Q_SLOTS:
    void buttonsAndTitles_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("click");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("result");
        const int yesNoCancel = int(DlgButtons(DlgButton::Yes) | DlgButton::No | DlgButton::Cancel);
        QTest::newRow("aviso OK") << int(DlgKind::Warning) << int(DlgButtons(DlgButton::Ok)) << u"OK"_s
                                  << u"Atenção"_s << QStringList{u"OK"_s} << int(mrOk);
        QTest::newRow("erro") << int(DlgKind::Error) << int(DlgButtons(DlgButton::Ok)) << u"OK"_s << u"Erro"_s
                              << QStringList{u"OK"_s} << int(mrOk);
        QTest::newRow("informação") << int(DlgKind::Information) << int(DlgButtons(DlgButton::Ok)) << u"OK"_s
                                    << u"Informação"_s << QStringList{u"OK"_s} << int(mrOk);
        QTest::newRow("confirmação sim") << int(DlgKind::Confirmation) << yesNoCancel << u"Sim"_s << u"Confirmação"_s
                                         << QStringList{u"Sim"_s, u"Não"_s, u"Cancelar"_s} << int(mrYes);
        QTest::newRow("confirmação não") << int(DlgKind::Confirmation) << yesNoCancel << u"Não"_s << u"Confirmação"_s
                                         << QStringList{u"Sim"_s, u"Não"_s, u"Cancelar"_s} << int(mrNo);
        QTest::newRow("cancelar") << int(DlgKind::Confirmation) << yesNoCancel << u"Cancelar"_s << u"Confirmação"_s
                                  << QStringList{u"Sim"_s, u"Não"_s, u"Cancelar"_s} << int(mrCancel);
    }
    void buttonsAndTitles()
    {
        QFETCH(int, kind);
        QFETCH(int, buttons);
        QFETCH(QString, click);
        QFETCH(QString, title);
        QFETCH(QStringList, texts);
        QFETCH(int, result);
        QString seenTitle;
        QStringList seenButtons;
        answerWith(click, &seenTitle, &seenButtons);
        const int r = MessageDlg(u"Seu usuário não tem permissão para Excluir!"_s, DlgKind(kind),
                                 DlgButtons(QFlag(buttons)));
        QCOMPARE(seenTitle, title);
        seenButtons.sort();
        texts.sort();
        QCOMPARE(seenButtons, texts);
        QCOMPARE(r, result);
    }

    void confirmDefaultsToNo()
    {
        QString def;
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            def = box->defaultButton() ? box->defaultButton()->text() : QString();
            box->defaultButton()->click();
        });
        QtDialogs dialogs;
        QVERIFY(!dialogs.confirm(u"Confirma?"_s, u"QuilvexSoftware"_s, false));
        QCOMPARE(def, u"Não"_s);
    }

    void enterMovesFocus()
    {
        QWidget w;
        auto* a = new QLineEdit(&w);
        auto* b = new QLineEdit(&w);
        auto* l = new QVBoxLayout(&w);
        l->addWidget(a);
        l->addWidget(b);
        EnterAsTab::install(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        a->setFocus();
        QTest::keyClick(a, Qt::Key_Return);
        QVERIFY(b->hasFocus());
    }
};

QTEST_MAIN(TestMessageDlg)
#include "tst_messagedlg.moc"
