#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

// As decisões da catraca, sem banco: cada uma recebe os fatos que o serviço
// leu (GateService) e devolve o desfecho. Quem grava e responde é o serviço.
namespace gate {

enum class Outcome {
    SemDecisao,               // o canal não é nem o de crachá nem o de visitante
    CrachaNaoCadastrado,      // entrada: crachá desconhecido (ou pessoa sem classificação)
    ClienteInativo,           // entrada: ATIVO diferente de 1
    CrachaVencido,            // entrada: fora das datas de validade
    CrachaBloqueado,          // entrada: conta vencida de serviço que bloqueia
    HorarioNaoPermitido,      // entrada: fora dos intervalos dos serviços
    CrachaLiberado,           // entrada e saída
    TicketJaExiste,           // entrada: ticket aberto com o mesmo identificador
    TicketNovo,               // entrada
    SaidaCrachaNaoCadastrado, // saída: crachá desconhecido ou pessoa não ativa
    SaidaTicketPago,          // saída: pago e dentro do prazo
    SaidaTicketVencido,       // saída: pago e fora do prazo
    SaidaDentroTolerancia,    // saída: não pago, dentro da tolerância desde a entrada
    SaidaTicketNaoPago,       // saída: sem ticket, ou não pago fora da tolerância
};

// O que vai para o equipamento e para LOG_EQUIPAMENTOS.
struct Reply {
    QString texto;     // resposta ao equipamento (EVENTO)
    QString motivo;    // MOTIVO_RECUSADO
    bool recusado = false;
};

// A resposta de cada desfecho; `nome` é o NOME da pessoa (crachá liberado).
Reply replyFor(Outcome outcome, const QString& nome = {});

// Qual decisão o canal do evento pede (textos: "01" não é "1"; dois vazios são iguais).
enum class Route { Cracha, Visitante, Nenhuma };
Route routeFor(const QString& canal, const QString& canalFixo, const QString& canalVisitante);

// --- Crachá na entrada -------------------------------------------------------

// Vínculo da pessoa com um serviço (PESSOA_SERVICO), no que a catraca usa.
struct ServiceLink {
    int servicoId = 0;
    int bloquearAcesso = 0;                 // BLOQUEAR_ACESSO
    std::optional<int> toleranciaDias;      // BLOQUEAR_TOLERANCIA; NULL conta como 0
    std::optional<QTime> intervaloInicio;   // INTERVALO_INICIO
    std::optional<QTime> intervaloFim;      // INTERVALO_FIM
};

// A conta a receber vencida e em aberto de serviço com o vencimento mais recente.
struct Overdue {
    int servicoId = 0;
    QDate vencimento;
};

struct BadgeFacts {
    int pessoaId = 0;
    QString nome;
    QString ativo;                          // ATIVO lido como texto ("" para NULL)
    QString classificacao;                  // CLASSIFICACAO_PESSOA.DESCRICAO
    std::optional<QDateTime> validadeInicio;
    std::optional<QDateTime> validadeFim;
    std::optional<Overdue> ultimaVencida;
    QList<ServiceLink> servicos;
};

// Datas de validade contra a hora do evento, limites incluídos; data vazia não limita.
bool VerificaValidade(const std::optional<QDateTime>& inicio, const std::optional<QDateTime>& fim,
                      const QDateTime& evento);

// Só a conta vencida mais recente decide: passa sem ela, sem vínculo com o
// serviço dela, ou com um vínculo que não bloqueia; com BLOQUEAR_ACESSO 1,
// passa até o vencimento mais a tolerância em dias, e é barrado do dia seguinte em diante.
bool VerificaInadimplencia(const std::optional<Overdue>& ultimaVencida, const QList<ServiceLink>& servicos,
                           const QDate& hoje);

// Sem vínculo nenhum, passa; senão basta um intervalo que contenha a hora
// (limites incluídos). Intervalo com limite vazio ou que vira a meia-noite não casa.
bool VerificaHorario(const QList<ServiceLink>& servicos, const QTime& hora);

// Sem fatos: crachá não cadastrado. "LIVRE" (exatamente) passa sem as demais verificações.
Outcome entranceBadge(const std::optional<BadgeFacts>& badge, const QDateTime& evento, const QDate& hoje);

// --- Ticket na saída ---------------------------------------------------------

struct TicketFacts {
    int id = 0;
    std::optional<QDateTime> pagamento;   // PAGTO_DATA_HORA
    std::optional<QDateTime> entrada;     // ENTRADA_DATA_HORA
};

// Um ticket pago (ESTADO 1) decide antes de um aberto (ESTADO 0). O prazo é
// a hora de pagamento (pago) ou de entrada (aberto) mais `minutos`; o próprio
// limite ainda passa. Hora vazia: fora do prazo.
Outcome exitTicket(const std::optional<TicketFacts>& pago, const std::optional<TicketFacts>& aberto,
                   int minutos, const QDateTime& evento);

}  // namespace gate
