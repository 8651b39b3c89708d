#include "platform/print/LabelTypes.h"

#include "platform/print/PrintError.h"

#include <QtMath>

namespace print {

int dpiValue(LabelDpi dpi)
{
    switch (dpi) {
    case LabelDpi::dpi300: return 300;
    case LabelDpi::dpi600: return 600;
    case LabelDpi::dpi203: break;
    }
    return 203;
}

int mmToDots(int mm, LabelDpi dpi)
{
    return qRound(mm * dpiValue(dpi) / 25.4);
}

QString labelSectionName(LabelField field)
{
    static const char* const names[kLabelFieldCount] = {
        "nomeempresa", "endereco",      "cidade", "telefone",    "mensagem1",
        "mensagem2",   "codigobarra",   "identificador", "ticket", "dataentrada",
        "horaentrada", "placa",         "logomarca",
    };
    return QLatin1String(names[int(field)]);
}

const QStringList& labelFonts()
{
    static const QStringList fonts = {
        QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
        QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
        QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("A"), QStringLiteral("B"),
        QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("G"),
        QStringLiteral("H"), QStringLiteral("0"), QStringLiteral("GS"), QStringLiteral("P"),
        QStringLiteral("Q"), QStringLiteral("R"), QStringLiteral("S"), QStringLiteral("T"),
        QStringLiteral("U"), QStringLiteral("V"),
    };
    return fonts;
}

TicketLabel TicketLabel::teste(const QDateTime& agora)
{
    TicketLabel t;
    t.nomeEmpresa = QStringLiteral("EMPRESA TESTE");
    t.endereco = QStringLiteral("ENDERECO DA EMPRESA");
    t.cidade = QStringLiteral("CIDADE DA EMPRESA");
    t.telefone = QStringLiteral("TELEFONE");
    t.mensagem1 = QStringLiteral("MENSAGEM 1");
    t.mensagem2 = QStringLiteral("MENSAGEM 2");
    t.codigoBarra = QStringLiteral("12345678901");
    t.identificador = QStringLiteral("12345678901");
    t.ticket = QStringLiteral("123");
    t.dataEntrada = agora.date().toString(QStringLiteral("dd/MM/yyyy"));
    t.horaEntrada = agora.time().toString(QStringLiteral("hh:mm"));
    t.placa = QStringLiteral("AAA1H10");
    return t;
}

void throwInvalidLabelConfig(const QString& section, const QString& key)
{
    throw PrintError(QStringLiteral("Configuração da etiqueta inválida: seção %1, chave %2. Corrija o desenho "
                                    "da etiqueta em Configurações do Sistema, página \"Etiqueta\".")
                         .arg(section, key));
}

} // namespace print
