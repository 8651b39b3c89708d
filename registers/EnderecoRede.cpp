#include "registers/EnderecoRede.h"

#include <QLineEdit>
#include <QStringList>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace EnderecoRede {

namespace {

std::optional<QString> canonicalIPv4(const QString& texto)
{
    const QStringList grupos = texto.split(u'.');
    if (grupos.size() != 4)
        return std::nullopt;
    QStringList out;
    for (const QString& g : grupos) {
        const QString digitos = g.trimmed();
        if (digitos.isEmpty() || digitos.size() > 3)
            return std::nullopt;
        for (QChar c : digitos)
            if (c < u'0' || c > u'9')
                return std::nullopt;
        const int valor = digitos.toInt();
        if (valor > 255)
            return std::nullopt;
        out << QString::number(valor);
    }
    return out.join(u'.');
}

}  // namespace

QString NormalizaIP(const QString& texto)
{
    const QString aparado = texto.trimmed();
    if (const std::optional<QString> ip = canonicalIPv4(aparado))
        return *ip;
    QString out = aparado;
    out.replace(u' ', u'0');
    return out;
}

void AplicaIP(QLineEdit& caixa)
{
    const QString ip = NormalizaIP(caixa.text());
    if (ip != caixa.text())
        caixa.setText(ip);
}

QString NormalizaPorta(const QString& texto)
{
    return texto.trimmed();
}

}  // namespace EnderecoRede
