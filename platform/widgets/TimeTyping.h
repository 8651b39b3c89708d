#pragma once

#include <QObject>
#include <QString>

class QLineEdit;
class QTimeEdit;
class QWidget;

// Caixas onde se digita uma hora: a caixa com máscara "99:99" (faixas das
// tarifas) e a QTimeEdit. Um clique em qualquer ponto da caixa (vazia ou
// preenchida) deixa a digitação começar pela hora: "2359" dá 23:59, sem
// precisar das setas para escolher a parte da hora. Um arraste que seleciona
// texto fica como o usuário o fez.
class TimeTyping : public QObject {
public:
    // Caixa com máscara de hora ("99:99").
    static void install(QLineEdit* maskedBox);
    static void install(QTimeEdit* box);

    // Caixas prontas, já com o comportamento acima.
    static QLineEdit* maskedBox(const QString& name, QWidget* parent);   // "99:99", vazia = "  :  "
    static QTimeEdit* timeEdit(const QString& name, const QString& displayFormat, QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TimeTyping(QLineEdit* edit, QTimeEdit* timeBox);
    QLineEdit* m_edit;      // a caixa que recebe o clique
    QTimeEdit* m_timeBox;   // nulo na caixa com máscara
};
