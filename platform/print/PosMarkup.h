#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace print {

// Marcas da linguagem dos cupons. Os documentos usam as nove primeiras; as
// demais completam o conjunto para alinhamento, estilo e outros códigos.
//
//   marca               texto da marcação                    efeito (ESC/POS)
//   Zera                "</zera>"                            ESC @ e ESC t <tabela>
//   Fn                  "</fn>"                              ESC ! 0 (o alinhamento fica)
//   Ce                  "</ce>"                              ESC a 1
//   LinhaSimples        "</linha_simples>"                   48 "-"
//   LinhaDupla          "</linha_dupla>"                     48 "="
//   BarraLargura n      "<barra_largura>n</barra_largura>"   GS w n (0 = padrão da impressora)
//   BarraAltura n       "<barra_altura>n</barra_altura>"     GS h n, no mínimo 40 pontos (0 = padrão)
//   Code39 dados        "<code39>dados</code39>"             GS H 0, GS k 69 n dados
//   CorteParcial        "</corte_parcial>"                   ESC d <linhas entre cupons>, GS V 1
//   Ae, Ad              "</ae>", "</ad>"                     ESC a 0, ESC a 2
//   NegritoLiga/Desliga "<n>", "</n>"                        ESC E 1, ESC E 0
//   ExpandidoLiga/...   "<e>", "</e>"                        GS ! 0x10, GS ! 0x00
//   Code128 dados       "<code128>dados</code128>"           GS H 0, GS k 73 n "{B" dados
//   QrCode dados        "<qrcode>dados</qrcode>"             GS ( k: modelo 2, módulo 4, nível L
enum class PosTag {
    Zera,
    Fn,
    Ce,
    LinhaSimples,
    LinhaDupla,
    BarraLargura,
    BarraAltura,
    Code39,
    CorteParcial,
    Ae,
    Ad,
    NegritoLiga,
    NegritoDesliga,
    ExpandidoLiga,
    ExpandidoDesliga,
    Code128,
    QrCode,
};

// Um pedaço de linha: uma marca (com número ou dados de código de barras) ou
// texto. Texto e dados são sempre literais: nunca são lidos de novo como
// marcação, e os caracteres de controle já saem tirados na construção.
struct PosToken {
    enum class Type { Tag, Text };
    Type type = Type::Text;
    PosTag tag = PosTag::Fn;
    int n = 0;          // BarraLargura, BarraAltura
    QString text;       // Text; dados de Code39, Code128, QrCode

    bool operator==(const PosToken&) const = default;
};

PosToken Tag(PosTag kind, int n = 0);
PosToken Text(const QString& text);
PosToken Barcode(PosTag kind, const QString& data); // Code39, Code128 ou QrCode

// Uma linha do cupom (48 colunas na fonte normal).
struct PosLine {
    QList<PosToken> tokens;

    PosLine() = default;
    PosLine(std::initializer_list<PosToken> t) : tokens(t) {}

    // "</fn>" + texto, a forma da maior parte das linhas dos documentos.
    static PosLine fn(const QString& text);
    // Uma linha só com a marca.
    static PosLine tag(PosTag kind, int n = 0);

    PosLine& operator<<(const PosToken& t)
    {
        tokens.append(t);
        return *this;
    }
    bool operator==(const PosLine&) const = default;
};

// A linha como texto de marcação ("</fn>Ticket        : 123").
QString toMarkup(const PosLine& line);
QStringList toMarkupLines(const QList<PosLine>& lines);
// As linhas separadas por "\n", sem quebra depois da última.
QString toMarkup(const QList<PosLine>& lines);

} // namespace print
