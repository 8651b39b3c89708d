#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// Quadro do protocolo dos equipamentos de acesso, nos dois sentidos:
//
//   STX(02) | L baixo | L alto | L bytes de texto (Latin-1) | XOR | ETX(03)
//
// L conta caracteres; cada caractere vai como o byte baixo do seu código. O
// XOR junta os dois bytes de tamanho e todos os bytes do texto.
namespace frame {
inline constexpr char STX = 0x02;
inline constexpr char ETX = 0x03;
inline constexpr int HeaderSize = 3;    // STX + tamanho
inline constexpr int TrailerSize = 2;   // verificação + ETX
inline constexpr qsizetype MaxFrameSize = 65535 + HeaderSize + TrailerSize;
}  // namespace frame

using TByteArray = QByteArray;

// O quadro de um texto. Um texto de mais de 65535 caracteres leva só os 16
// bits baixos do tamanho no cabeçalho (nenhum texto do sistema chega perto).
QByteArray buildFrame(const QString& text);

// O nome da rotina no monitor.
inline TByteArray MontaPacote(const QString& text) { return buildFrame(text); }

// XOR dos bytes de tamanho e do texto, como o quadro o leva.
char frameChecksum(char lengthLow, char lengthHigh, QByteArrayView payload);

// Separa os textos dos quadros que chegam por uma conexão. Os bytes chegam em
// pedaços quaisquer: um quadro pode vir partido em várias leituras e uma
// leitura pode trazer vários quadros. Um decodificador por conexão.
//  - bytes antes do STX são descartados (contados em skippedBytes);
//  - um quadro incompleto espera o resto;
//  - a verificação errada é contada, e o texto entregue assim mesmo;
//  - um ETX seguido de STX dentro do quadro anunciado fecha o quadro ali (o
//    tamanho estava errado: texto não leva esses controles);
//  - quando o byte 4 + L não é o ETX, o quadro vai até o primeiro ETX que
//    fecha o que chegou ou que vem seguido de outro STX;
//  - nesses dois casos o texto é o que fica entre o cabeçalho e os dois últimos
//    bytes do quadro (a regra antiga de uma leitura = uma mensagem, restrita a
//    esse quadro; contado em fallbacks);
//  - um resto que termina em ETX mas é mais curto do que o tamanho anuncia
//    fica esperando; quem lê chama flush() depois de um tempo sem bytes
//    novos, e a mesma regra antiga se aplica a esse resto — menos quando só
//    falta o ETX final (o 0x03 é a verificação: o quadro ainda está chegando);
//  - o que guarda nunca passa de um quadro máximo (65535 + 5 bytes): um STX
//    cujo quadro não fechou nesse tamanho é descartado; cada leitura custa o
//    que trouxe de novo, não o que já estava guardado.
class FrameDecoder {
public:
    void feed(QByteArrayView bytes);
    bool hasPayload() const { return !m_ready.isEmpty(); }
    QString takePayload();                   // o mais antigo; vazio se não há
    // Há um resto terminado em ETX esperando: flush() depois do silêncio.
    bool awaitingQuietEnd() const;
    void flush();
    void reset();                            // conexão nova: esquece tudo

    const QByteArray& pending() const { return m_buffer; }
    int checksumErrors() const { return m_checksumErrors; }
    int fallbacks() const { return m_fallbacks; }
    qsizetype skippedBytes() const { return m_skipped; }

private:
    void parse();
    void takeFallback(qsizetype base, qsizetype etxPos);   // não tira os bytes do buffer

    QByteArray m_buffer;
    QList<QString> m_ready;
    int m_checksumErrors = 0;
    int m_fallbacks = 0;
    qsizetype m_skipped = 0;
    qsizetype m_scan = 0;   // até onde o buffer já foi procurado por ETX+STX
};
