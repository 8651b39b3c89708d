#pragma once

#include "platform/print/LabelTypes.h"
#include "platform/print/PrinterPort.h"

#include <QByteArray>

#include <functional>

namespace print {

using ImageLoader = std::function<MonoBitmap(const QString& path)>;

// Monta a etiqueta do ticket na ordem de impressão: o logotipo (só em ZPL II,
// guardado como "ETIQUETA"), nome da empresa, endereço (fora do ZPL II só os
// 33 primeiros caracteres), cidade, telefone, as duas mensagens, o código de
// barras e as cinco linhas com prefixo ("Identificador : ", "Ticket        : ",
// "Data Entrada  : ", "Hora Entrada  : ", "Placa Veiculo : ").
//
// Cada número do leiaute é convertido aqui; um valor vazio, não inteiro ou
// fora da faixa (posição negativa, multiplicador, largura ou altura menor que
// 1, fonte fora da lista) lança PrintError "Configuração da etiqueta
// inválida: seção <seção>, chave <chave>." antes de qualquer byte ir para a
// impressora. Sem modelo: "Modelo de impressora de etiqueta não definido."
LabelJob buildTicketLabel(const LabelSettings& settings, const LabelLayout& layout,
                          const TicketLabel& ticket, const ImageLoader& loadImage = loadMonoImage);

// Os bytes da etiqueta na linguagem do modelo (PPLA, PPLB, ZPL II, EPL2).
QByteArray encodeLabel(const LabelJob& job);

class LabelPrinter {
public:
    // Imprime a etiqueta do ticket: porta vazia não imprime nada nem avisa;
    // senão monta e codifica tudo em memória e só então abre a porta e envia
    // de uma vez. Erros de configuração, de modelo e de porta: PrintError.
    static void print(const LabelSettings& settings, const LabelLayout& layout,
                      const TicketLabel& ticket, const PortOptions& options = {});
};

} // namespace print
