#pragma once

#include "platform/report/ReportPages.h"

#include <QList>
#include <QPageLayout>
#include <QString>

// Peças comuns às exportações (uso interno da camada de relatórios).
namespace report::detail {

// Arquivo de saída gravado ao lado do destino com nome temporário e só
// então posto no lugar: um erro ou um cancelamento não deixam meio arquivo
// nem estragam o que já existia. O destino existente é substituído sem
// perguntar.
class OutputFile {
public:
    explicit OutputFile(QString path);
    ~OutputFile();                      // apaga o temporário se não houve commit
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const QString& path() const { return m_path; }
    const QString& tempPath() const { return m_temp; }
    void commit();                      // ReportError se não conseguiu pôr no lugar

private:
    QString m_path;
    QString m_temp;
    bool m_done = false;
};

// A folha da página para QPdfWriter/QPrinter: tamanho e orientação da
// página pronta, sem margens (as posições já são a partir do canto).
QPageLayout pageLayoutOf(const Page& page);

// "Não foi possível gravar o arquivo <caminho>: <motivo>"
[[noreturn]] void throwWriteError(const QString& path, const QString& reason);

// As instâncias de faixa de todo o relatório na ordem de leitura, para as
// exportações de planilha e texto: o cabeçalho de página e o de colunas só
// da primeira página e o rodapé de página só da última (repetidos a cada
// folha não têm sentido num arquivo contínuo).
struct BandRef {
    int page = 0;
    int band = 0;
    QList<int> primitives;              // índices em Page::primitives, de cima para baixo e da esquerda para a direita
};
QList<BandRef> flowBands(const PreparedReport& report);

// Posições das colunas: as bordas esquerdas distintas, ordenadas, juntando as
// que estão a menos de `mergeMm` uma da outra.
QList<double> columnPositions(QList<double> lefts, double mergeMm = 2.0);
// A coluna de uma borda esquerda: a última posição que não passa de x (com a
// mesma tolerância).
int columnOf(const QList<double>& columns, double x, double mergeMm = 2.0);

// Texto sem caracteres de controle (que XML não aceita), mantendo tab e quebra.
QString cleanText(const QString& text);

} // namespace report::detail
