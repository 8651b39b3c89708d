#include "platform/widgets/EnterAsTab.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

void EnterAsTab::install(QWidget* window)
{
    auto* filter = new EnterAsTab(window);
    window->installEventFilter(filter);
    for (QWidget* w : window->findChildren<QWidget*>())
        w->installEventFilter(filter);
}

bool EnterAsTab::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || qobject_cast<QAbstractButton*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
        return false;
    if (QWidget* top = w->window()) {
        if (QWidget* focus = QApplication::focusWidget(); focus && focus->window() == top) {
            QWidget* next = focus->nextInFocusChain();
            while (next && next != focus) {
                if (next->window() == top && next->isVisible() && next->isEnabled() &&
                    (next->focusPolicy() & Qt::TabFocus) && !next->focusProxy()) {
                    // Como o Tab: a janela passa a desenhar o quadro de foco
                    // (sem isto o estilo só o mostra depois de um Tab).
                    top->setAttribute(Qt::WA_KeyboardFocusChange);
                    next->setFocus(Qt::TabFocusReason);
                    return true;
                }
                next = next->nextInFocusChain();
            }
            return true;
        }
    }
    return false;
}
