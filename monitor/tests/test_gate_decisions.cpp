#include "monitor/FrameCodec.h"
#include "monitor/GateDecisions.h"

#include <QtTest>

using namespace Qt::Literals::StringLiterals;
using gate::Outcome;

Q_DECLARE_METATYPE(gate::Outcome)
Q_DECLARE_METATYPE(gate::Route)
Q_DECLARE_METATYPE(gate::BadgeFacts)
Q_DECLARE_METATYPE(std::optional<gate::TicketFacts>)

namespace {
// O evento dos casos: domingo, 15/03/2026 10:20:30; hoje é o mesmo dia.
const QDateTime kEvento(QDate(2026, 3, 15), QTime(10, 20, 30), Qt::UTC);
const QDate kHoje(2026, 3, 15);

QDateTime at(int day, int h, int m = 0, int s = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(h, m, s), Qt::UTC);
}

// Pessoa ativa, classificação comum, sem datas, sem contas, sem serviços.
gate::BadgeFacts pessoa()
{
    gate::BadgeFacts f;
    f.pessoaId = 7;
    f.nome = u"Maria"_s;
    f.ativo = u"1"_s;
    f.classificacao = u"MENSALISTA"_s;
    return f;
}

gate::ServiceLink servico(int id, int bloquear, std::optional<int> tolerancia, std::optional<QTime> ini = QTime(0, 0),
                          std::optional<QTime> fim = QTime(23, 59, 59))
{
    return {id, bloquear, tolerancia, ini, fim};
}

gate::BadgeFacts vencida(gate::BadgeFacts f, int diasAtras, gate::ServiceLink link)
{
    f.ultimaVencida = gate::Overdue{link.servicoId, kHoje.addDays(-diasAtras)};
    f.servicos.append(link);
    return f;
}

gate::BadgeFacts horario(gate::BadgeFacts f, QList<gate::ServiceLink> links)
{
    f.servicos = std::move(links);
    return f;
}
}  // namespace

// As decisões da catraca, sem banco: as respostas e os motivos de cada
// desfecho, a escolha pelo canal, o crachá na entrada e o ticket na saída.
class TestGateDecisions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Texto de resposta, motivo e recusa de cada desfecho, byte a byte.
    void replies_data()
    {
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<bool>("recusado");
        const QString nega = u"01+REON+00+30]7]Acesso negado}"_s;
        const QString libera = u"01+REON+00+1]7]Acesso liberado}"_s;
        QTest::newRow("sem decisão") << Outcome::SemDecisao << QString() << QString() << QString() << false;
        QTest::newRow("não cadastrado") << Outcome::CrachaNaoCadastrado << QString()
                                        << nega + u"CRACHA NAO CADASTRADO]"_s << u"NAO CADASTRADO"_s << true;
        QTest::newRow("inativo") << Outcome::ClienteInativo << QString() << nega + u"CLIENTE INATIVO]"_s
                                 << u"INATIVO"_s << true;
        QTest::newRow("vencido") << Outcome::CrachaVencido << QString() << nega + u"CRACHA VENCIDO]"_s
                                 << u"VALIDADE VENCIDA"_s << true;
        QTest::newRow("bloqueado") << Outcome::CrachaBloqueado << QString() << nega + u"CRACHA BLOQUEADO]"_s
                                   << u"INADIMPLENTE"_s << true;
        QTest::newRow("horário") << Outcome::HorarioNaoPermitido << QString()
                                 << nega + u"HORARIO NAO PERMITIDO]"_s << u"FORA DO HORARIO"_s << true;
        QTest::newRow("liberado, nome de 20 cortado em 15")
            << Outcome::CrachaLiberado << u"JOSE DA SILVA SAURO"_s + u'X' << libera + u"JOSE DA SILVA S]"_s
            << QString() << false;
        QTest::newRow("liberado, nome curto") << Outcome::CrachaLiberado << u"Ana"_s << libera + u"Ana]"_s
                                              << QString() << false;
        QTest::newRow("liberado, separadores do visor")
            << Outcome::CrachaLiberado << u"A]B}C"_s << libera + u"A B C]"_s << QString() << false;
        QTest::newRow("ticket já existe") << Outcome::TicketJaExiste << QString()
                                          << nega + u"TICKET JÁ EXISTE]"_s << u"TICKET JÁ EXISTE"_s << true;
        QTest::newRow("ticket novo") << Outcome::TicketNovo << QString() << libera + u"ACESSO LIBERADO]"_s
                                     << QString() << false;
        QTest::newRow("saída: não cadastrado")
            << Outcome::SaidaCrachaNaoCadastrado << QString() << nega + u"CRACHA NAO CADASTRADO]"_s
            << u"CRACHA NAO CADASTRADO"_s << true;
        QTest::newRow("saída: pago") << Outcome::SaidaTicketPago << QString() << libera + u"OBRIGADO]"_s
                                     << QString() << false;
        QTest::newRow("saída: vencido") << Outcome::SaidaTicketVencido << QString()
                                        << nega + u"TICKET VENCIDO]"_s << u"TICKET VENCIDO"_s << true;
        QTest::newRow("saída: tolerância") << Outcome::SaidaDentroTolerancia << QString()
                                           << libera + u"OBRIGADO]"_s << u"TICKET DENTRO TOLERANCIA"_s << false;
        QTest::newRow("saída: não pago") << Outcome::SaidaTicketNaoPago << QString()
                                         << nega + u"TICKET NAO FOI PAGO]"_s << u"TICKET NAO FOI PAGO"_s << true;
    }
    void replies()
    {
        QFETCH(Outcome, outcome);
        QFETCH(QString, nome);
        QFETCH(QString, texto);
        QFETCH(QString, motivo);
        QFETCH(bool, recusado);
        const gate::Reply r = gate::replyFor(outcome, nome);
        QCOMPARE(r.texto, texto);
        QCOMPARE(r.motivo, motivo);
        QCOMPARE(r.recusado, recusado);
    }

    // O "Á" vai ao equipamento como um byte só, 0xC1.
    void ticketJaExisteIsLatin1()
    {
        const QByteArray frame = MontaPacote(gate::replyFor(Outcome::TicketJaExiste).texto);
        QVERIFY(frame.contains("TICKET J\xC1 EXISTE]"));
        QCOMPARE(frame.size(), gate::replyFor(Outcome::TicketJaExiste).texto.size() + 5);
    }

    void routes_data()
    {
        QTest::addColumn<QString>("canal");
        QTest::addColumn<QString>("fixo");
        QTest::addColumn<QString>("visitante");
        QTest::addColumn<gate::Route>("route");
        QTest::newRow("crachá") << u"2"_s << u"2"_s << u"1"_s << gate::Route::Cracha;
        QTest::newRow("visitante") << u"1"_s << u"2"_s << u"1"_s << gate::Route::Visitante;
        QTest::newRow("texto: 01 não é 1") << u"01"_s << u"2"_s << u"1"_s << gate::Route::Nenhuma;
        QTest::newRow("nenhum") << u"3"_s << u"2"_s << u"1"_s << gate::Route::Nenhuma;
        QTest::newRow("canais iguais: crachá primeiro") << u"1"_s << u"1"_s << u"1"_s << gate::Route::Cracha;
        QTest::newRow("sem linha, sem dígitos: crachá") << QString() << QString() << QString() << gate::Route::Cracha;
        QTest::newRow("sem linha, com dígitos: nada") << u"5"_s << QString() << QString() << gate::Route::Nenhuma;
    }
    void routes()
    {
        QFETCH(QString, canal);
        QFETCH(QString, fixo);
        QFETCH(QString, visitante);
        QFETCH(gate::Route, route);
        QCOMPARE(gate::routeFor(canal, fixo, visitante), route);
    }

    // Crachá na entrada: situação, "LIVRE", validade, inadimplência, horário, nessa ordem.
    void entranceBadge_data()
    {
        QTest::addColumn<gate::BadgeFacts>("facts");
        QTest::addColumn<Outcome>("outcome");
        const auto sem = [](gate::BadgeFacts f, auto&& change) { change(f); return f; };
        const gate::BadgeFacts p = pessoa();

        QTest::newRow("ativa, sem restrições") << p << Outcome::CrachaLiberado;
        QTest::newRow("ATIVO 2") << sem(p, [](auto& f) { f.ativo = u"2"_s; }) << Outcome::ClienteInativo;
        QTest::newRow("ATIVO 0") << sem(p, [](auto& f) { f.ativo = u"0"_s; }) << Outcome::ClienteInativo;
        QTest::newRow("ATIVO NULL") << sem(p, [](auto& f) { f.ativo = QString(); }) << Outcome::ClienteInativo;
        QTest::newRow("inativa e LIVRE") << sem(p, [](auto& f) { f.ativo = u"2"_s; f.classificacao = u"LIVRE"_s; })
                                         << Outcome::ClienteInativo;

        // "LIVRE" passa com validade vencida, conta bloqueando e fora de todos os intervalos.
        gate::BadgeFacts tudoErrado = vencida(p, 10, servico(1, 1, 0, QTime(1, 0), QTime(2, 0)));
        tudoErrado.validadeFim = at(1, 0);
        QTest::newRow("LIVRE ignora o resto")
            << sem(tudoErrado, [](auto& f) { f.classificacao = u"LIVRE"_s; }) << Outcome::CrachaLiberado;
        QTest::newRow("livre minúsculo não vale") << sem(tudoErrado, [](auto& f) { f.classificacao = u"livre"_s; })
                                                  << Outcome::CrachaVencido;
        QTest::newRow("LIVRE com branco não vale") << sem(tudoErrado, [](auto& f) { f.classificacao = u"LIVRE "_s; })
                                                   << Outcome::CrachaVencido;

        // Validade contra a hora cheia do evento, limites incluídos.
        QTest::newRow("início no instante do evento")
            << sem(p, [](auto& f) { f.validadeInicio = kEvento; }) << Outcome::CrachaLiberado;
        QTest::newRow("início um segundo depois")
            << sem(p, [](auto& f) { f.validadeInicio = kEvento.addSecs(1); }) << Outcome::CrachaVencido;
        QTest::newRow("fim no instante do evento")
            << sem(p, [](auto& f) { f.validadeFim = kEvento; }) << Outcome::CrachaLiberado;
        QTest::newRow("fim à meia-noite do dia: evento depois")
            << sem(p, [](auto& f) { f.validadeFim = at(15, 0); }) << Outcome::CrachaVencido;
        QTest::newRow("só início, passado")
            << sem(p, [](auto& f) { f.validadeInicio = at(1, 0); }) << Outcome::CrachaLiberado;
        QTest::newRow("vencida antes de bloqueada")
            << sem(vencida(p, 30, servico(1, 1, 0)), [](auto& f) { f.validadeFim = at(1, 0); })
            << Outcome::CrachaVencido;

        // Só a conta vencida mais recente decide, com a tolerância do seu vínculo.
        QTest::newRow("vence hoje, tolerância 0") << vencida(p, 0, servico(1, 1, 0)) << Outcome::CrachaLiberado;
        QTest::newRow("venceu ontem, tolerância 0") << vencida(p, 1, servico(1, 1, 0)) << Outcome::CrachaBloqueado;
        QTest::newRow("3 dias de tolerância, 3º dia") << vencida(p, 3, servico(1, 1, 3)) << Outcome::CrachaLiberado;
        QTest::newRow("3 dias de tolerância, 4º dia") << vencida(p, 4, servico(1, 1, 3)) << Outcome::CrachaBloqueado;
        QTest::newRow("tolerância NULL vale 0") << vencida(p, 1, servico(1, 1, std::nullopt))
                                               << Outcome::CrachaBloqueado;
        QTest::newRow("vínculo que não bloqueia") << vencida(p, 90, servico(1, 0, 0)) << Outcome::CrachaLiberado;
        QTest::newRow("BLOQUEAR_ACESSO 2 não bloqueia") << vencida(p, 90, servico(1, 2, 0))
                                                         << Outcome::CrachaLiberado;
        gate::BadgeFacts semVinculo = p;
        semVinculo.ultimaVencida = gate::Overdue{9, kHoje.addDays(-40)};
        semVinculo.servicos = {servico(1, 1, 0)};
        QTest::newRow("serviço da vencida sem vínculo passa") << semVinculo << Outcome::CrachaLiberado;
        // A mais recente é de um serviço que não bloqueia: o outro, que bloquearia, não é olhado.
        gate::BadgeFacts duas = vencida(p, 2, servico(1, 0, 0));
        duas.servicos.append(servico(2, 1, 0));
        QTest::newRow("a mais recente não bloqueia") << duas << Outcome::CrachaLiberado;
        QTest::newRow("bloqueada antes do horário")
            << vencida(horario(p, {}), 5, servico(1, 1, 0, QTime(1, 0), QTime(2, 0))) << Outcome::CrachaBloqueado;

        // Horário: um intervalo basta, limites incluídos; vazio e virada da meia-noite não casam.
        QTest::newRow("sem vínculo, qualquer hora") << horario(p, {}) << Outcome::CrachaLiberado;
        QTest::newRow("dentro do intervalo")
            << horario(p, {servico(1, 0, 0, QTime(8, 0), QTime(18, 0))}) << Outcome::CrachaLiberado;
        QTest::newRow("começa no segundo do evento")
            << horario(p, {servico(1, 0, 0, QTime(10, 20, 30), QTime(18, 0))}) << Outcome::CrachaLiberado;
        QTest::newRow("termina no segundo do evento")
            << horario(p, {servico(1, 0, 0, QTime(8, 0), QTime(10, 20, 30))}) << Outcome::CrachaLiberado;
        QTest::newRow("terminou um segundo antes")
            << horario(p, {servico(1, 0, 0, QTime(8, 0), QTime(10, 20, 29))}) << Outcome::HorarioNaoPermitido;
        QTest::newRow("intervalos vazios")
            << horario(p, {servico(1, 0, 0, std::nullopt, std::nullopt), servico(2, 0, 0, QTime(8, 0), std::nullopt)})
            << Outcome::HorarioNaoPermitido;
        QTest::newRow("virada da meia-noite não casa")
            << horario(p, {servico(1, 0, 0, QTime(22, 0), QTime(23, 0)), servico(2, 0, 0, QTime(9, 0), QTime(6, 0))})
            << Outcome::HorarioNaoPermitido;
        QTest::newRow("o segundo serviço casa")
            << horario(p, {servico(1, 0, 0, QTime(1, 0), QTime(2, 0)), servico(2, 0, 0, QTime(10, 0), QTime(11, 0))})
            << Outcome::CrachaLiberado;
    }
    void entranceBadge()
    {
        QFETCH(gate::BadgeFacts, facts);
        QFETCH(Outcome, outcome);
        QCOMPARE(gate::entranceBadge(facts, kEvento, kHoje), outcome);
    }

    void unknownBadge() { QCOMPARE(gate::entranceBadge(std::nullopt, kEvento, kHoje), Outcome::CrachaNaoCadastrado); }

    // Ticket na saída: o pago decide; o prazo conta da hora de pagamento (ou
    // de entrada, sem pagamento) e o próprio limite passa.
    void exitTicket_data()
    {
        QTest::addColumn<std::optional<gate::TicketFacts>>("pago");
        QTest::addColumn<std::optional<gate::TicketFacts>>("aberto");
        QTest::addColumn<int>("minutos");
        QTest::addColumn<Outcome>("outcome");
        using T = std::optional<gate::TicketFacts>;
        const auto pagoAs = [](QDateTime pagto) { return T(gate::TicketFacts{1, pagto, at(15, 8)}); };
        const auto entrouAs = [](QDateTime entrada) { return T(gate::TicketFacts{2, std::nullopt, entrada}); };
        const QDateTime ha15min = kEvento.addSecs(-15 * 60);

        QTest::newRow("pago no limite exato") << pagoAs(ha15min) << T() << 15 << Outcome::SaidaTicketPago;
        QTest::newRow("pago, um segundo além") << pagoAs(ha15min.addSecs(-1)) << T() << 15
                                               << Outcome::SaidaTicketVencido;
        QTest::newRow("pago agora, prazo 0") << pagoAs(kEvento) << T() << 0 << Outcome::SaidaTicketPago;
        QTest::newRow("pago sem hora de pagamento")
            << T(gate::TicketFacts{1, std::nullopt, kEvento}) << T() << 15 << Outcome::SaidaTicketVencido;
        QTest::newRow("pago vencido decide antes do aberto no prazo")
            << pagoAs(at(15, 1)) << entrouAs(kEvento) << 15 << Outcome::SaidaTicketVencido;
        QTest::newRow("aberto dentro da tolerância") << T() << entrouAs(ha15min) << 15
                                                     << Outcome::SaidaDentroTolerancia;
        QTest::newRow("aberto, um segundo além") << T() << entrouAs(ha15min.addSecs(-1)) << 15
                                                 << Outcome::SaidaTicketNaoPago;
        QTest::newRow("aberto sem hora de entrada") << T() << T(gate::TicketFacts{2, std::nullopt, std::nullopt}) << 15
                                                    << Outcome::SaidaTicketNaoPago;
        QTest::newRow("nenhum ticket") << T() << T() << 15 << Outcome::SaidaTicketNaoPago;
    }
    void exitTicket()
    {
        QFETCH(std::optional<gate::TicketFacts>, pago);
        QFETCH(std::optional<gate::TicketFacts>, aberto);
        QFETCH(int, minutos);
        QFETCH(Outcome, outcome);
        QCOMPARE(gate::exitTicket(pago, aberto, minutos, kEvento), outcome);
    }
};

QTEST_GUILESS_MAIN(TestGateDecisions)
#include "test_gate_decisions.moc"
