#include "monitor/GateDecisions.h"

#include "monitor/EquipmentProtocol.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace gate {

Reply replyFor(Outcome outcome, const QString& nome)
{
    switch (outcome) {
    case Outcome::SemDecisao: return {};
    case Outcome::CrachaNaoCadastrado:
        return {RespostaRecusa(u"CRACHA NAO CADASTRADO"_s), u"NAO CADASTRADO"_s, true};
    case Outcome::ClienteInativo: return {RespostaRecusa(u"CLIENTE INATIVO"_s), u"INATIVO"_s, true};
    case Outcome::CrachaVencido: return {RespostaRecusa(u"CRACHA VENCIDO"_s), u"VALIDADE VENCIDA"_s, true};
    case Outcome::CrachaBloqueado: return {RespostaRecusa(u"CRACHA BLOQUEADO"_s), u"INADIMPLENTE"_s, true};
    case Outcome::HorarioNaoPermitido:
        return {RespostaRecusa(u"HORARIO NAO PERMITIDO"_s), u"FORA DO HORARIO"_s, true};
    case Outcome::CrachaLiberado: return {RespostaLiberacao(NomeVisor(nome)), {}, false};
    case Outcome::TicketJaExiste: return {RespostaRecusa(u"TICKET JÁ EXISTE"_s), u"TICKET JÁ EXISTE"_s, true};
    case Outcome::TicketNovo: return {RespostaLiberacao(u"ACESSO LIBERADO"_s), {}, false};
    case Outcome::SaidaCrachaNaoCadastrado:
        return {RespostaRecusa(u"CRACHA NAO CADASTRADO"_s), u"CRACHA NAO CADASTRADO"_s, true};
    case Outcome::SaidaTicketPago: return {RespostaLiberacao(u"OBRIGADO"_s), {}, false};
    case Outcome::SaidaTicketVencido: return {RespostaRecusa(u"TICKET VENCIDO"_s), u"TICKET VENCIDO"_s, true};
    case Outcome::SaidaDentroTolerancia:
        return {RespostaLiberacao(u"OBRIGADO"_s), u"TICKET DENTRO TOLERANCIA"_s, false};
    case Outcome::SaidaTicketNaoPago:
        return {RespostaRecusa(u"TICKET NAO FOI PAGO"_s), u"TICKET NAO FOI PAGO"_s, true};
    }
    return {};
}

Route routeFor(const QString& canal, const QString& canalFixo, const QString& canalVisitante)
{
    if (canal == canalFixo)
        return Route::Cracha;
    if (canal == canalVisitante)
        return Route::Visitante;
    return Route::Nenhuma;
}

bool VerificaValidade(const std::optional<QDateTime>& inicio, const std::optional<QDateTime>& fim,
                      const QDateTime& evento)
{
    if (inicio && *inicio > evento)
        return false;
    if (fim && *fim < evento)
        return false;
    return true;
}

bool VerificaInadimplencia(const std::optional<Overdue>& ultimaVencida, const QList<ServiceLink>& servicos,
                           const QDate& hoje)
{
    if (!ultimaVencida)
        return true;
    const auto link = std::find_if(servicos.begin(), servicos.end(), [&](const ServiceLink& s) {
        return s.servicoId == ultimaVencida->servicoId;
    });
    // Serviço tirado da pessoa depois de gerada a conta: nada pede o bloqueio.
    if (link == servicos.end() || link->bloquearAcesso != 1)
        return true;
    return hoje <= ultimaVencida->vencimento.addDays(link->toleranciaDias.value_or(0));
}

bool VerificaHorario(const QList<ServiceLink>& servicos, const QTime& hora)
{
    if (servicos.isEmpty())
        return true;
    return std::any_of(servicos.begin(), servicos.end(), [&](const ServiceLink& s) {
        return s.intervaloInicio && s.intervaloFim && *s.intervaloInicio <= hora && *s.intervaloFim >= hora;
    });
}

Outcome entranceBadge(const std::optional<BadgeFacts>& badge, const QDateTime& evento, const QDate& hoje)
{
    if (!badge)
        return Outcome::CrachaNaoCadastrado;
    if (badge->ativo != u"1")
        return Outcome::ClienteInativo;
    if (badge->classificacao == u"LIVRE")
        return Outcome::CrachaLiberado;
    if (!VerificaValidade(badge->validadeInicio, badge->validadeFim, evento))
        return Outcome::CrachaVencido;
    if (!VerificaInadimplencia(badge->ultimaVencida, badge->servicos, hoje))
        return Outcome::CrachaBloqueado;
    // A hora vai como "hh:nn:ss": frações de segundo do evento não contam.
    const QTime t = evento.time();
    if (!VerificaHorario(badge->servicos, QTime(t.hour(), t.minute(), t.second())))
        return Outcome::HorarioNaoPermitido;
    return Outcome::CrachaLiberado;
}

Outcome exitTicket(const std::optional<TicketFacts>& pago, const std::optional<TicketFacts>& aberto,
                   int minutos, const QDateTime& evento)
{
    const auto dentro = [&](const std::optional<QDateTime>& desde) {
        return desde && desde->addSecs(qint64(minutos) * 60) >= evento;
    };
    if (pago)
        return dentro(pago->pagamento) ? Outcome::SaidaTicketPago : Outcome::SaidaTicketVencido;
    if (aberto && dentro(aberto->entrada))
        return Outcome::SaidaDentroTolerancia;
    return Outcome::SaidaTicketNaoPago;
}

}  // namespace gate
