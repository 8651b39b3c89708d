#pragma once

#include <QString>

#include <stdexcept>

namespace print {

// Falha da camada de impressão (porta, modelo, configuração da etiqueta). A
// mensagem já vem em português, pronta para a caixa de erro de quem chamou.
class PrintError : public std::runtime_error {
public:
    explicit PrintError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }

    QString message() const { return QString::fromStdString(what()); }
};

} // namespace print
