#pragma once

#include <QValidator>

// Caixa de texto que só guarda maiúsculas: o que se digita ou cola vira
// maiúscula na hora (QLineEdit::setValidator).
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};
