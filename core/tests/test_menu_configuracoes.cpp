// O item "Parâmetros do Sistema" abre a janela de configurações de verdade,
// pela janela principal, com o módulo 21; abrir de novo não cria outra.
#include "core/CoreWindows.h"
#include "core/WindowOpener.h"
#include "core/tests/CoreFixture.h"
#include "core/untConfiguracoes.h"
#include "core/untPrincipal.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestMenuConfiguracoes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(f.create(u"test_menu_configuracoes"_s), qPrintable(f.error()));
        f.loginAdmin();
    }
    void cleanupTestCase() { f.drop(); }

    void opensSettingsWithModule21()
    {
        WindowFactories fabricas;
        registerCoreWindows(fabricas);
        TfrmPrincipal w(f.ctx(), fabricas, [](TfrmPrincipal&) { return true; });
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QAction* item = w.findChild<QAction*>(u"ParmetrosdoSistema1"_s);
        QVERIFY(item);
        QVERIFY(item->isEnabled());
        QVERIFY(item->isVisible());
        QVERIFY(!w.findChild<QAction*>(u"Pessoas1"_s)->isEnabled());   // ainda sem janela
        item->trigger();
        QCOMPARE(f.dados().ModuloAtualAberto, 21);
        QMdiSubWindow* sub = w.janelaAberta(u"TfrmConfiguracoes"_s);
        QVERIFY(sub);
        auto* cfg = qobject_cast<TfrmConfiguracoes*>(sub->widget());
        QVERIFY(cfg);
        QCOMPARE(cfg->modulo(), 21);
        item->trigger();
        QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
    }

private:
    CoreFixture f;
};

QTEST_MAIN(TestMenuConfiguracoes)
#include "test_menu_configuracoes.moc"
