#pragma once

#include <QObject>

class QAbstractItemView;

// As grades do guichê engolem Ctrl+Delete.
class CtrlDeleteGuard : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static void install(QAbstractItemView* grid);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
