#pragma once

#include <QString>

#include <stdexcept>

// Texto que não pôde ser convertido no número, hora ou data esperados
// (HoraParaMin, SomaHoras, Ext3, DiadaSemanaExtenso, Decrypt...). Chega a quem
// chamou, como qualquer erro de conversão; a mensagem já está em português.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }

    QString message() const { return QString::fromStdString(what()); }
};
