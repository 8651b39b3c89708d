#pragma once

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>

// Modelo de relatório em memória: o que o arquivo XML (<report version="1">)
// descreve. Medidas em milímetros; posições dos itens relativas à faixa.
namespace report {

struct FontSpec {
    QString family;         // vazio = a fonte padrão da página
    double sizePx = 0;      // em px (1/96 pol.); 0 = a da página
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSpec&) const = default;
};

// Linhas de moldura de um item.
struct FrameSpec {
    bool left = false, top = false, right = false, bottom = false;
    double widthMm = 0.2;
    QColor color = Qt::black;
    bool any() const { return left || top || right || bottom; }
    bool operator==(const FrameSpec&) const = default;
};

// Formato de exibição de um valor.
//   None     valor como texto (datas dd/MM/aaaa, data e hora dd/MM/aaaa hh:mm:ss)
//   Currency "R$ 1.234,56" (decimals casas, padrão 2)
//   Number   "1.234,56" (decimals casas)
//   Date     "dd/MM/aaaa";  DateTime "dd/MM/aaaa hh:mm:ss";  Time "hh:mm:ss"
enum class FormatKind { None, Currency, Number, Date, DateTime, Time };
struct DisplayFormat {
    FormatKind kind = FormatKind::None;
    int decimals = 2;
    bool operator==(const DisplayFormat&) const = default;
};

enum class ItemKind { Text, Line, Rect, Image };

struct ReportItem {
    ItemKind kind = ItemKind::Text;
    QString name;
    QRectF rectMm;                    // x, y na faixa; largura, altura. Linha: de (x,y) a (x+w, y+h)
    // Texto: literais com expressões entre colchetes, "Total: [SUM(...)]".
    QString text;
    FontSpec font;
    QColor textColor = Qt::black;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;
    bool stretch = false;             // cresce para caber o texto (a faixa cresce junto)
    FrameSpec frame;
    QColor fill;                      // inválida = sem preenchimento
    DisplayFormat format;
    // Linha e retângulo: espessura e cor do traço.
    double lineWidthMm = 0.2;
    QColor lineColor = Qt::black;
    // Imagem: expressão de um campo com os bytes ("[frxDBX."FOTO"]") ou um
    // arquivo ao lado do modelo ("logo.png"); mantém a proporção se pedido.
    QString imageSource;
    bool keepAspect = true;
    bool operator==(const ReportItem&) const = default;
};

enum class BandKind {
    ReportTitle,
    PageHeader,
    ColumnHeader,
    GroupHeader,
    MasterData,
    GroupFooter,
    Summary,
    PageFooter,
};

struct Band {
    BandKind kind = BandKind::MasterData;
    QString name;
    double heightMm = 6;
    QString dataset;                  // MasterData: o conjunto percorrido (uma instância por linha)
    QString condition;                // GroupHeader: expressão do grupo ("[frxDBX."PESSOA_ID"]")
    bool keepTogether = false;        // GroupHeader: o grupo inteiro numa página, se couber
    QList<ReportItem> items;
    bool operator==(const Band&) const = default;
};

struct PageSettings {
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm{10, 10, 10, 10};
    FontSpec defaultFont{QStringLiteral("Arial"), 13};
    bool operator==(const PageSettings&) const = default;
};

// As faixas ficam numa lista, na ordem em que o arquivo as traz; cabeçalhos
// de grupo antes da faixa de dados a que pertencem, rodapés de grupo depois
// (o mais interno primeiro).
struct ReportTemplate {
    int version = 1;
    QString title;
    PageSettings page;
    QList<Band> bands;
    bool operator==(const ReportTemplate&) const = default;
};

} // namespace report
