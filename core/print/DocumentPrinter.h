#pragma once

#include "core/print/ReceiptDocuments.h"
#include "platform/print/PrintSink.h"

#include <QList>
#include <QString>

#include <functional>

class AppContext;

// Como terminou uma impressão do balcão.
enum class PrintOutcome {
    Printed,        // o documento foi entregue à impressora
    NotFound,       // nada a imprimir (ticket inexistente, caixa sem movimento): nada mostrado
    NotConfigured,  // sem impressora de cupom: "Impressora não configurada." mostrado
    Busy,           // a impressora já estava imprimindo: desligada, nada impresso nem mostrado
    Failed,         // erro: mostrado na caixa de erro ou, onde o documento manda, engolido
};

// A moldura comum das impressões do balcão: confere a impressora de cupom da
// estação (Etiqueta.ini lido de novo a cada vez), monta o documento e o
// entrega inteiro ao PrintSink; nada sai pela metade.
//
// Erros: o ticket de entrada (cupom ou etiqueta) e o recibo de conta mostram
// a falha na caixa de erro padrão; o recibo de pagamento, os comprovantes e o
// relatório do caixa a engolem. Em todos os casos a impressora fica desligada.
class DocumentPrinter {
public:
    DocumentPrinter(AppContext& ctx, print::PrintSink& sink);

    // Ticket de entrada: na impressora de etiquetas quando a estação tem uma
    // ([CONFIGURACAO] porta), senão na de cupom. Ticket inexistente: NotFound.
    PrintOutcome ImprimirTicket(int pID);
    PrintOutcome ImprimirPagamentoCupom(int pID);
    PrintOutcome ImprimirReciboConta(int pID, const QString& pDescricao);
    PrintOutcome ImprimeVendaProduto(const docs::SaleVoucher& venda);
    PrintOutcome ImprimeOutraSaida(const docs::ExpenseVoucher& saida);
    // Resumo do movimento: NotFound quando EXIBE_CAIXA_RESUMIDO não devolve
    // nada (um erro dessa leitura é mostrado); os demais erros são engolidos.
    PrintOutcome ImprimirCaixaResumido(int idInicia);
    // Movimento detalhado sobre as linhas da grade do caixa.
    PrintOutcome ImprimirCaixaDetalhado(const QList<docs::CashMovement>& linhas);

    // Quem abriu o caixa, a data do caixa e a hora desta impressão.
    docs::PrintStamp stamp() const;

    static QString naoConfiguradaText();

private:
    enum class Errors { Show, Swallow };
    using Build = std::function<QList<print::PosLine>()>;

    PrintOutcome frame(const Build& build, Errors errors);
    PrintOutcome failed(const QString& message, Errors errors);

    AppContext& m_ctx;
    print::PrintSink& m_sink;
};

// Imprime a etiqueta do ticket com o desenho dado. Porta vazia: nada é
// impresso e nada é dito (sucesso). Desenho inválido ou sem modelo: falha com
// a mensagem, sem nenhum byte enviado.
print::PrintResult ImprimeEtiqueta(print::PrintSink& sink, const print::LabelSettings& settings,
                                   const print::LabelLayout& layout, const print::TicketLabel& ticket);
