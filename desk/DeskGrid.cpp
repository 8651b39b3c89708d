#include "desk/DeskGrid.h"

#include <QAbstractItemView>
#include <QKeyEvent>

void CtrlDeleteGuard::install(QAbstractItemView* grid)
{
    grid->installEventFilter(new CtrlDeleteGuard(grid));
}

bool CtrlDeleteGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier)) {
            event->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
