#pragma once

// Ajudas comuns às suítes da camada de impressão.

#include "platform/print/PrintError.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

namespace printtest {

// Bytes escritos em hexadecimal; espaços são ignorados.
inline QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

// A mensagem do PrintError lançado por f; vazio quando nada foi lançado.
inline QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const print::PrintError& e) {
        return e.message();
    }
    return {};
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace printtest
