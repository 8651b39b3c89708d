#include "platform/widgets/GridColumns.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace gridcolumns {

int larguraMinima(const QTableView* grade, int coluna, const QString& amostra)
{
    int largura = grade->horizontalHeader()->sectionSizeHint(coluna);
    if (!amostra.isEmpty()) {
        // A margem do texto da célula (a do quadro de foco, dos dois lados),
        // o arredondamento da medida e a linha da grade.
        const int margem = grade->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grade) + 1;
        const int valor = grade->fontMetrics().horizontalAdvance(amostra) + 2 * margem + 2;
        largura = std::max(largura, valor);
    }
    return largura;
}

void ajustaColuna(QTableView* grade, int coluna, int largura, const QString& amostra)
{
    if (largura <= 0)
        largura = grade->columnWidth(coluna);
    grade->setColumnWidth(coluna, std::max(largura, larguraMinima(grade, coluna, amostra)));
}

void ajustaTitulos(QTableView* grade)
{
    const int colunas = grade->horizontalHeader()->count();
    for (int c = 0; c < colunas; ++c)
        ajustaColuna(grade, c);
}

}  // namespace gridcolumns
