#include "platform/widgets/TimeTyping.h"

#include <QApplication>
#include <QLineEdit>
#include <QStyleFactory>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// Caixas de hora: um clique em qualquer ponto da caixa, vazia ou
// preenchida, e "2359" dá 23:59.
class TestTimeTyping : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QApplication::setStyle(QStyleFactory::create(u"Fusion"_s)); }

    void clickAnywhereThenType_data()
    {
        QTest::addColumn<QString>("kind");     // "mascara" ou o formato da QTimeEdit
        QTest::addColumn<bool>("filled");
        QTest::addColumn<double>("x");         // fração da largura onde se clica
        for (const QString& kind : {u"mascara"_s, u"HH:mm"_s, u"HH:mm:ss"_s}) {
            for (const bool filled : {false, true}) {
                for (const double x : {0.03, 0.2, 0.45, 0.6, 0.8, 0.97})
                    QTest::addRow("%s %s x=%.2f", qPrintable(kind), filled ? "preenchida" : "vazia", x)
                        << kind << filled << x;
            }
        }
    }
    void clickAnywhereThenType()
    {
        QFETCH(QString, kind);
        QFETCH(bool, filled);
        QFETCH(double, x);

        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* other = new QLineEdit(&window);   // o foco começa fora da caixa
        layout->addWidget(other);
        QLineEdit* edit = nullptr;
        QTimeEdit* time = nullptr;
        if (kind == u"mascara") {
            edit = TimeTyping::maskedBox(u"edtDe"_s, &window);
            edit->setFixedWidth(70);
            if (filled)
                edit->setText(u"12:30"_s);
            layout->addWidget(edit);
        } else {
            time = TimeTyping::timeEdit(u"tmrHora"_s, kind, &window);
            time->setTime(filled ? QTime(12, 34, 56) : QTime(0, 0));
            layout->addWidget(time);
            edit = time->findChild<QLineEdit*>();
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other->setFocus();

        const QPoint at(int(edit->width() * x), edit->height() / 2);
        QTest::mouseClick(edit, Qt::LeftButton, {}, at);
        QTest::keyClicks(QApplication::focusWidget(), u"2359"_s);

        if (time) {
            QCOMPARE(time->time().toString(u"HH:mm"_s), u"23:59"_s);
            // Os segundos não foram digitados: ficam como estavam.
            if (kind.endsWith(u":ss"))
                QCOMPARE(time->time().second(), filled ? 56 : 0);
        } else {
            QCOMPARE(edit->text(), u"23:59"_s);
        }
    }
};

QTEST_MAIN(TestTimeTyping)
#include "tst_timetyping.moc"
