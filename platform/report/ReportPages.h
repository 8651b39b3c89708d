#pragma once

#include "platform/report/ReportTemplate.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

// Relatório pronto (modelo de páginas): páginas de primitivas posicionadas em
// milímetros a partir do canto da folha, mais um índice de páginas e grupos.
// O pintor, a visualização e as exportações trabalham só sobre isto.
namespace report {

enum class PrimitiveKind { Text, Line, Rect, Image };

struct Primitive {
    PrimitiveKind kind = PrimitiveKind::Text;
    QRectF rectMm;                    // na folha; linha: de topLeft a bottomRight
    int band = -1;                    // índice em Page::bands da instância de faixa dona
    // Texto: já formatado e quebrado pelo renderizador, uma entrada por linha.
    QStringList lines;
    FontSpec font;                    // resolvida (família e tamanho sempre preenchidos)
    QColor textColor = Qt::black;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    FrameSpec frame;
    QColor fill;
    // Valor tipado quando o texto é um só campo ou agregado (para XLSX/DOCX):
    // inválido quando o texto é composto; com o formato do item.
    QVariant value;
    DisplayFormat format;
    // Linha e retângulo.
    double lineWidthMm = 0.2;
    QColor lineColor = Qt::black;
    // Imagem (já decodificada) e os bytes originais, quando vieram de um campo.
    QImage image;
    bool keepAspect = true;

    QString text() const { return lines.join(QLatin1Char('\n')); }
};

// Uma instância de faixa na página (um título, um cabeçalho repetido, uma
// linha de dados...).
struct BandInstance {
    BandKind kind = BandKind::MasterData;
    QString bandName;
    QString dataset;                  // MasterData: o conjunto; senão vazio
    int row = -1;                     // MasterData: a linha do conjunto
    double topMm = 0;                 // na folha
    double heightMm = 0;
};

struct Page {
    QSizeF sizeMm;                    // folha já na orientação
    QMarginsF marginsMm;
    QList<BandInstance> bands;
    QList<Primitive> primitives;      // na ordem de pintura
};

struct OutlineEntry {
    QString title;
    int page = 0;                     // índice da página (0 = primeira)
    double yMm = 0;
    int level = 0;                    // 0 = página, 1.. = grupos
};

struct PreparedReport {
    QString title;
    PageSettings page;
    QList<Page> pages;
    QList<OutlineEntry> outline;
    bool complete = true;             // falso enquanto o renderizador ainda acrescenta páginas
};

} // namespace report
