#pragma once

#include "common/Money.h"

#include <QLineEdit>
#include <QString>

// Caixa de número no formato brasileiro ("1.234,5678"), sem depender do locale
// do processo. Ao contrário do QDoubleSpinBox, pode ficar vazia (vale zero) e
// não arredonda o que foi digitado: aceita só o que cabe em `decimals` casas e
// em `maxIntegerDigits` dígitos inteiros, e recusa o resto já na digitação.
//
// Com o foco a caixa mostra o número para edição ("1234,5"); sem o foco,
// formatado: prefixo + milhares + pelo menos `displayDecimals` casas
// ("% 1.234,50").
class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberEdit(QWidget* parent = nullptr);

    void setDecimals(int decimals);             // casas aceitas, 0 a 4
    int decimals() const { return m_decimals; }
    void setDisplayDecimals(int decimals);      // casas mostradas no mínimo
    void setDisplayPrefix(const QString& prefix);
    void setMaxIntegerDigits(int digits);
    void setAllowNegative(bool allow);

    Money value() const { return m_value; }
    void setValue(Money value);
    // A parte inteira (para caixas sem casas decimais).
    qint64 wholeValue() const { return m_value.raw() / Money::kScale; }

    // Texto como seria mostrado sem o foco.
    QString displayText(Money value) const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void onTextChanged(const QString& text);
    QString editText(Money value) const;
    void updateValidator();

    Money m_value;
    int m_decimals = 2;
    int m_displayDecimals = 2;
    int m_maxIntegerDigits = 14;
    bool m_allowNegative = true;
    QString m_prefix;
    bool m_formatting = false;
};
