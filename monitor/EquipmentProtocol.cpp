#include "monitor/EquipmentProtocol.h"

#include "common/Clock.h"
#include "common/ConversionError.h"
#include "common/untBiblioteca.h"

using namespace Qt::Literals::StringLiterals;

QString SoNumeros(const QString& texto)
{
    QString out;
    for (const QChar ch : texto) {
        if (ch >= u'0' && ch <= u'9')
            out.append(ch);
    }
    return out;
}

QString CopiaDireita(int n, const QString& texto)
{
    if (n <= 0)
        return {};
    return texto.size() <= n ? texto : texto.right(n);
}

bool IdentificationEvent::isIdentification() const
{
    return marcador == QStringView(MarcadorIdentificacao);
}

IdentificationEvent LeEvento(const QString& payload)
{
    IdentificationEvent e;
    e.marcador = payload.mid(2, 11);
    e.identificador = TiraZerosEsq(payload.mid(14, 20));
    e.dataHora = payload.mid(35, 19);
    e.canal = SoNumeros(CopiaDireita(2, payload));
    return e;
}

QDateTime DataHoraEvento(const QString& texto)
{
    // Data e hora lidas em separado: um QDateTime local seria inválido na
    // hora que o horário de verão pula.
    const QString t = texto.trimmed();
    const qsizetype blank = t.indexOf(u' ');
    const QDate d = QDate::fromString(blank < 0 ? t : t.left(blank), u"d/M/yyyy"_s);
    QTime h(0, 0);
    if (blank >= 0) {
        const QString hora = t.mid(blank + 1).trimmed();
        h = QTime::fromString(hora, u"H:m:s"_s);
        if (!h.isValid())
            h = QTime::fromString(hora, u"H:m"_s);
    }
    if (!d.isValid() || !h.isValid())
        throw ConversionError(u"'"_s + texto + u"' não é uma data e hora válida"_s);
    return naiveDateTime(d, h);
}

QString RespostaLiberacao(const QString& segundaLinha)
{
    return u"01+REON+00+1]7]Acesso liberado}"_s + segundaLinha + u']';
}

QString RespostaRecusa(const QString& motivo)
{
    return u"01+REON+00+30]7]Acesso negado}"_s + motivo + u']';
}

QString NomeVisor(const QString& nome)
{
    QString out;
    for (const char32_t cp : nome.toUcs4()) {
        if (out.size() == 15)
            break;
        if (cp > 0xFF)
            out.append(u'?');
        else if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == U']' || cp == U'}' || cp == U'{')
            out.append(u' ');
        else
            out.append(QChar(char16_t(cp)));
    }
    return out;
}
