#pragma once

#include <QObject>

// Enter passa o foco ao próximo controle (como Tab), em toda a janela.
// Botões e caixas de texto de várias linhas ficam de fora.
class EnterAsTab : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static void install(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
