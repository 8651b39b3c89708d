#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace print {

// Imagem de um bit por ponto, linhas de cima para baixo, bit mais alto à
// esquerda, cada linha completada até o byte. Bit 1 = ponto preto.
struct MonoBitmap {
    int width = 0;
    int height = 0;
    QByteArray bits;

    int bytesPerRow() const { return (width + 7) / 8; }
    bool isNull() const { return width <= 0 || height <= 0; }
    bool black(int x, int y) const;

    // Pontos mais escuros que o cinza médio ficam pretos; transparência é branco.
    static MonoBitmap fromImage(const QImage& image);

    // BMP de 1 bit (paleta preto e branco, linhas de baixo para cima).
    QByteArray toBmp() const;
};

// Decodificador PCX próprio (o Qt não lê PCX): RLE de 1 bit (1 ou 4 planos),
// 8 bits com paleta VGA e 24 bits (3 planos). Imagem nula quando o arquivo
// não é um PCX que entendemos.
QImage decodePcx(const QByteArray& data);

// Carrega o logotipo: PCX pelo decodificador acima, o resto (BMP
// monocromático) pelo QImage, já com as linhas de cima para baixo.
// PrintError "Não foi possível carregar a imagem <caminho>." quando falha.
MonoBitmap loadMonoImage(const QString& path);

} // namespace print
