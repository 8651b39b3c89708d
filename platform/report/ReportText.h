#pragma once

#include "platform/report/ReportTemplate.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

// Medida de texto dos relatórios, numa referência fixa (não depende da tela):
// a fonte é montada em pixels a kReferenceScale vezes o tamanho pedido, sem
// hinting, e as medidas voltam em milímetros (1 px = 1/96 pol.).
//
// Disposição das linhas de um texto na primitiva (quem pinta faz igual):
// recuo horizontal kTextPaddingMm de cada lado; linhas de altura
// lineHeightMm uma sob a outra; o bloco fica no topo, no meio ou embaixo do
// retângulo conforme o alinhamento vertical; cada linha à esquerda, no centro
// ou à direita conforme o horizontal.
namespace report {

constexpr double kTextPaddingMm = 0.5;
constexpr double kReferenceScale = 16.0;
constexpr double kMmPerPx = 25.4 / 96.0;

struct FontMetricsEntry {
    explicit FontMetricsEntry(const FontSpec& requested);
    FontSpec spec;                    // resolvida: família real e tamanho
    QFont font;                       // na referência (pixelSize = sizePx × kReferenceScale)
    QFontMetricsF metrics;
    double lineHeightMm = 0;
    double mmPerUnit = 0;             // mm por unidade da métrica
    double widthMm(const QString& s) const { return metrics.horizontalAdvance(s) * mmPerUnit; }
};

// Cache de fontes e métricas (uma por fonte, não por texto). Não é
// compartilhada entre threads: cada renderizador tem a sua.
class FontCache {
public:
    // `spec` já com família e tamanho preenchidos.
    const FontMetricsEntry& get(const FontSpec& spec);

private:
    QHash<QString, std::shared_ptr<FontMetricsEntry>> m_entries;
};

// Família e tamanho preenchidos com os da página quando faltam.
FontSpec resolveFont(const FontSpec& item, const FontSpec& pageDefault);

// Quebra o texto em linhas que caibam em widthMm (já sem os recuos): nas
// quebras de linha do próprio texto e, com wrap, entre palavras (uma palavra
// maior que a largura é partida).
QStringList layoutLines(const QString& text, const FontMetricsEntry& font, double widthMm, bool wrap);

// Para o pintor e as exportações: métricas da fonte (cache por thread).
const FontMetricsEntry& fontMetrics(const FontSpec& resolved);

} // namespace report
