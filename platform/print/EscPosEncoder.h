#pragma once

#include "platform/print/CodePage.h"
#include "platform/print/PosMarkup.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace print {

// Modelos da impressora de cupom, na ordem do índice gravado em
// [IMPRESSORA] imp_modelo_cupom.
enum class PosModel {
    ppTexto = 0,
    ppEscPosEpson,
    ppEscBematech,
    ppEscDaruma,
    ppEscVox,
    ppEscDiebold,
    ppEscEpsonP2,
    ppCustomPos,
    ppEscPosStar,
    ppEscZJiang,
    ppEscGPrinter,
    ppEscDatecs,
    ppExterno,
};

// Nome do modelo como a lista da tela o mostra ("ppEscPosEpson"); vazio fora da faixa.
QString posModelName(int index);

struct ReceiptOptions {
    int linesBetween = 2; // linhas avançadas antes do corte ([IMPRESSORA] avanco_cupom)
    bool cutPaper = true;
    int columns = 48;     // largura das linhas simples e duplas
};

// Uma linha por modelo ESC/POS: a tabela de caracteres escolhida com ESC t
// e a página de código correspondente. Um modelo que precise de outra tabela
// muda só a sua linha.
struct EscPosModelRow {
    PosModel model;
    unsigned char codeTable; // n de ESC t n
    CodePage codePage;
};

// A linha do modelo, ou nullptr quando o modelo não é ESC/POS.
const EscPosModelRow* escPosRow(PosModel model);

// Converte as linhas de marcação nos bytes ESC/POS.
//
// O trabalho começa com ESC @ e ESC t; cada linha termina em LF, menos a que
// acaba num corte. Texto passa pela página de código do modelo (o que ela não
// tem sai "?"). Altura de barras de 1 a 39 sai como 40 pontos, para o leitor
// da saída conseguir ler o código. Dados de Code39 ficam com os caracteres
// que o código aceita (minúsculas viram maiúsculas), os de Code128 com o
// ASCII imprimível; QR Code vai em UTF-8.
class EscPosEncoder {
public:
    EscPosEncoder(const EscPosModelRow& row, const ReceiptOptions& options = {});

    QByteArray encode(const QList<PosLine>& lines) const;

    static constexpr int kMinBarHeight = 40;

private:
    void encodeTag(QByteArray& out, const PosToken& t) const;
    QByteArray reset() const;

    EscPosModelRow m_row;
    ReceiptOptions m_options;
};

// Modelo ppTexto: só o texto, na página 850. Linhas simples e duplas viram
// "-" e "=", os dados dos códigos de barras saem como texto, o corte vira as
// linhas entre cupons; as demais marcas não produzem nada.
QByteArray renderPlainText(const QList<PosLine>& lines, const ReceiptOptions& options = {});

// Bytes do cupom para o modelo de índice `model` (0 a 11). ppExterno e
// índices fora da faixa: PrintError "Modelo de impressora não suportado".
QByteArray encodeReceipt(int model, const QList<PosLine>& lines,
                         const ReceiptOptions& options = {});

} // namespace print
