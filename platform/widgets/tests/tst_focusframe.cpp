#include "platform/widgets/AppLanguage.h"
#include "platform/widgets/EnterAsTab.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// Com o estilo dos programas, o botão que recebe o foco pelo teclado (Enter
// passando de campo em campo, ou Tab) aparece diferente dos outros.
class TestFocusFrame : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyAppLanguageAndStyle(*qApp); }

    void focusedButtonLooksDifferent_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("autoDefault");
        QTest::addColumn<QString>("styleSheet");
        QTest::newRow("Enter") << int(Qt::Key_Return) << false << QString();
        QTest::newRow("Enter, botão padrão") << int(Qt::Key_Return) << true << QString();
        QTest::newRow("Tab") << int(Qt::Key_Tab) << false << QString();
        // O "Sair" do login tem cor própria.
        QTest::newRow("Enter, cor própria") << int(Qt::Key_Return) << true
                                            << u"background: #c00000; color: white;"_s;
    }
    void focusedButtonLooksDifferent()
    {
        QFETCH(int, key);
        QFETCH(bool, autoDefault);
        QFETCH(QString, styleSheet);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* edit = new QLineEdit(&window);
        auto* button = new QPushButton(u"Salvar"_s, &window);
        auto* twin = new QPushButton(u"Salvar"_s, &window);   // igual, sem foco
        button->setAutoDefault(autoDefault);
        twin->setAutoDefault(autoDefault);
        button->setStyleSheet(styleSheet);
        twin->setStyleSheet(styleSheet);
        layout->addWidget(edit);
        layout->addWidget(button);
        layout->addWidget(twin);
        EnterAsTab::install(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        const QImage before = button->grab().toImage();

        QTest::keyClick(edit, Qt::Key(key));
        QTRY_VERIFY(button->hasFocus());
        const QImage focused = button->grab().toImage();
        const QImage unfocused = twin->grab().toImage();
        const QString dir = QCoreApplication::applicationDirPath();
        focused.save(dir + u"/botao_com_foco_%1.png"_s.arg(QTest::currentDataTag()));
        unfocused.save(dir + u"/botao_sem_foco_%1.png"_s.arg(QTest::currentDataTag()));
        QCOMPARE(before, unfocused);   // os dois botões sem foco são iguais
        // Uma moldura que se vê: ao menos duas voltas de pixels diferentes.
        QCOMPARE(focused.size(), unfocused.size());
        int changed = 0;
        for (int y = 0; y < focused.height(); ++y)
            for (int x = 0; x < focused.width(); ++x)
                changed += focused.pixel(x, y) != unfocused.pixel(x, y);
        const int ring = 2 * (focused.width() + focused.height());
        QVERIFY2(changed >= 2 * ring, qPrintable(u"só %1 pixels mudam com o foco (uma volta: %2)"_s.arg(changed).arg(ring)));
        // ... na cor de destaque, que se vê também num botão de cor própria.
        const QRgb destaque = button->palette().color(QPalette::Active, QPalette::Highlight).rgb();
        const auto emDestaque = [destaque](const QImage& img) {
            int n = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    n += (img.pixel(x, y) & 0xFFFFFF) == (destaque & 0xFFFFFF);
            return n;
        };
        QVERIFY2(emDestaque(focused) - emDestaque(unfocused) >= ring, "sem moldura na cor de destaque");
    }
};

QTEST_MAIN(TestFocusFrame)
#include "tst_focusframe.moc"
