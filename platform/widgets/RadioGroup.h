#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

// Grupo de opções com índice do item escolhido (-1 = nenhum), como um
// "radio group": título, itens lado a lado ou um embaixo do outro.
// clicked() só sai quando o usuário escolhe um item; setItemIndex() não o emite.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& title, const QStringList& items, Qt::Orientation orientation,
               QWidget* parent = nullptr);

    int itemIndex() const;
    void setItemIndex(int index);   // fora da lista: nenhum
    int count() const { return int(m_buttons.size()); }
    QRadioButton* button(int index) const { return m_buttons.value(index); }

Q_SIGNALS:
    void clicked(int index);

private:
    QButtonGroup* m_group;
    QList<QRadioButton*> m_buttons;
};
