#include "core/ReportMenu.h"

#include "core/AppContext.h"
#include "core/ReportPresenter.h"

#include <QAction>
#include <QDate>
#include <QMenu>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace reportmenu {

bool podeEditar(const AppContext& ctx)
{
    return ctx.reports() && ctx.reports()->canDesign();
}

QMenu* cria(QWidget* owner, const QString& objectName, AppContext& ctx)
{
    auto* menu = new QMenu(owner);
    menu->setObjectName(objectName);
    // O designer pode chegar depois da janela: confere de novo a cada abertura.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, &ctx] {
        const bool pode = podeEditar(ctx);
        for (QAction* a : menu->actions())
            if (a->property("editaModelo").toBool())
                a->setEnabled(pode);
    });
    return menu;
}

QAction* itemEditar(QMenu* menu, const QString& objectName, const QString& texto, AppContext& ctx)
{
    QAction* a = menu->addAction(texto);
    a->setObjectName(objectName);
    a->setProperty("editaModelo", true);
    a->setEnabled(podeEditar(ctx));
    return a;
}

void noBotao(QPushButton* botao, QMenu* menu)
{
    botao->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(botao, &QWidget::customContextMenuRequested, menu,
                     [botao, menu](const QPoint& pos) { menu->popup(botao->mapToGlobal(pos)); });
}

QString textoPeriodo(const QDate& inicio, const QDate& fim)
{
    return u"Período : "_s + inicio.toString(u"dd/MM/yyyy"_s) + u" até "_s + fim.toString(u"dd/MM/yyyy"_s);
}

}  // namespace reportmenu
