#include "monitor/GateService.h"

#include "common/Clock.h"
#include "monitor/EquipmentLinks.h"
#include "monitor/EquipmentProtocol.h"
#include "monitor/MonitoringTable.h"
#include "platform/db/Db.h"

#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace {

QVariant orNull(const std::optional<int>& v)
{
    return v ? QVariant(*v) : db::null<int>();
}

// Texto vazio gravado como vazio, não como NULL.
QString nonNull(const QString& s)
{
    return s.isNull() ? u""_s : s;
}

std::optional<int> optionalInt(const db::Row& row, QStringView column)
{
    if (row.isNull(column))
        return std::nullopt;
    return row.toInt(column);
}

std::optional<QDateTime> optionalTimestamp(const db::Row& row, QStringView column)
{
    if (row.isNull(column))
        return std::nullopt;
    return toNaive(row.value(column).toDateTime());
}

std::optional<QTime> optionalTime(const db::Row& row, QStringView column)
{
    if (row.isNull(column))
        return std::nullopt;
    return row.value(column).toTime();
}

QString channelText(const std::optional<int>& canal)
{
    return canal ? QString::number(*canal) : QString();
}

// O que vale para a mensagem inteira.
struct Message {
    bool entrada = true;
    int equipamento = 0;
    int direcao = 0;
    int tipoVeiculo = 0;
    QString identificador;
    QDateTime evento;
    std::optional<int> usuario;   // a sessão de caixa aberta
    std::optional<int> sessao;
};

struct Decided {
    gate::Outcome outcome = gate::Outcome::SemDecisao;
    QString nome;
    std::optional<int> pessoa;
    int ticket = 0;   // ticket novo da entrada
};

// "ORDER BY chave + 0" nas buscas de uma linha (FIRST 1): o servidor ordena as
// poucas linhas achadas pelo índice da busca, em vez de percorrer a chave
// primária da tabela inteira até a primeira que serve (milhões de tickets).
std::optional<gate::BadgeFacts> readBadge(db::Transaction& tx, const QString& identificador, const QDate& hoje)
{
    const db::Rows rows = tx.select(
        u"SELECT FIRST 1 P.ID_PESSOA, P.NOME, P.ATIVO, P.VALIDADE_DATA_INI, P.VALIDADE_DATA_FIM, C.DESCRICAO"
        " FROM PESSOA P JOIN CLASSIFICACAO_PESSOA C ON C.ID = P.ID_CLASSIFICACAO"
        " WHERE P.CRACHA = :CRACHA ORDER BY P.ID_PESSOA + 0"_s,
        {{u"CRACHA"_s, identificador}});
    if (rows.empty())
        return std::nullopt;
    const db::Row& p = rows.front();
    gate::BadgeFacts f;
    f.pessoaId = p.toInt(u"ID_PESSOA");
    f.nome = p.text(u"NOME");
    f.ativo = p.isNull(u"ATIVO") ? QString() : p.text(u"ATIVO");
    f.classificacao = p.text(u"DESCRICAO");
    f.validadeInicio = optionalTimestamp(p, u"VALIDADE_DATA_INI");
    f.validadeFim = optionalTimestamp(p, u"VALIDADE_DATA_FIM");

    // Contas de produto não contam: só as de serviço, pela junção com SERVICO.
    // As contas da pessoa vêm pelo índice da pessoa; "+ 0" deixa de fora o
    // índice do vencimento, que juntaria todas as contas já vencidas da casa.
    const db::Rows vencidas = tx.select(
        u"SELECT FIRST 1 CR.SERVICO_ID, CR.VENCIMENTO FROM CONTA_RECEBER CR"
        " JOIN SERVICO S ON S.ID = CR.SERVICO_ID"
        " WHERE CR.VENCIMENTO + 0 <= :HOJE AND CR.PESSOA_ID = :PESSOA AND CR.QUITADO = 0"
        " ORDER BY CR.VENCIMENTO DESC, CR.ID DESC"_s,
        {{u"HOJE"_s, hoje}, {u"PESSOA"_s, f.pessoaId}});
    if (!vencidas.empty())
        f.ultimaVencida = gate::Overdue{vencidas.front().toInt(u"SERVICO_ID"),
                                        vencidas.front().value(u"VENCIMENTO").toDate()};

    for (const db::Row& s : tx.select(u"SELECT SERVICO_ID, BLOQUEAR_ACESSO, BLOQUEAR_TOLERANCIA,"
                                      " INTERVALO_INICIO, INTERVALO_FIM FROM PESSOA_SERVICO"
                                      " WHERE PESSOA_ID = :PESSOA"_s,
                                      {{u"PESSOA"_s, f.pessoaId}})) {
        f.servicos.append({s.toInt(u"SERVICO_ID"), s.toInt(u"BLOQUEAR_ACESSO"),
                           optionalInt(s, u"BLOQUEAR_TOLERANCIA"), optionalTime(s, u"INTERVALO_INICIO"),
                           optionalTime(s, u"INTERVALO_FIM")});
    }
    return f;
}

Decided entranceBadge(db::Transaction& tx, const Message& m, const QDate& hoje)
{
    const std::optional<gate::BadgeFacts> badge = readBadge(tx, m.identificador, hoje);
    Decided d;
    d.outcome = gate::entranceBadge(badge, m.evento, hoje);
    if (badge) {
        d.pessoa = badge->pessoaId;
        d.nome = badge->nome;
    }
    return d;
}

Decided exitBadge(db::Transaction& tx, const Message& m)
{
    const db::Rows rows = tx.select(u"SELECT FIRST 1 ID_PESSOA, NOME FROM PESSOA"
                                    " WHERE CRACHA = :CRACHA AND ATIVO = 1 ORDER BY ID_PESSOA + 0"_s,
                                    {{u"CRACHA"_s, m.identificador}});
    Decided d;
    if (rows.empty()) {
        d.outcome = gate::Outcome::SaidaCrachaNaoCadastrado;
        return d;
    }
    d.outcome = gate::Outcome::CrachaLiberado;
    d.pessoa = rows.front().toInt(u"ID_PESSOA");
    d.nome = rows.front().text(u"NOME");
    return d;
}

Decided entranceTicket(db::Transaction& tx, const Message& m)
{
    Decided d;
    const db::Rows abertos = tx.select(
        u"SELECT FIRST 1 ID FROM TICKETS WHERE IDENTIFICADOR = :IDENTIFICADOR AND ESTADO = 0"_s,
        {{u"IDENTIFICADOR"_s, m.identificador}});
    if (!abertos.empty()) {
        d.outcome = gate::Outcome::TicketJaExiste;
        return d;
    }
    d.ticket = int(tx.insertReturning(
        u"INSERT INTO TICKETS (ID, ESTADO, ENTRADA_DATA_HORA, ENTRADA_EQUIP_ID, ENTRADA_USUARIO_ID,"
        " IDENTIFICADOR, TIPO_VEICULO_ID)"
        " VALUES (0, 0, :ENTRADA, :EQUIPAMENTO, :USUARIO, :IDENTIFICADOR, :TIPO) RETURNING ID"_s,
        {{u"ENTRADA"_s, m.evento},
         {u"EQUIPAMENTO"_s, m.equipamento},
         {u"USUARIO"_s, orNull(m.usuario)},
         {u"IDENTIFICADOR"_s, m.identificador},
         {u"TIPO"_s, m.tipoVeiculo}}));
    d.outcome = gate::Outcome::TicketNovo;
    return d;
}

std::optional<gate::TicketFacts> readTicket(db::Transaction& tx, const QString& identificador, int estado)
{
    // CANCELADO não conta aqui: um ticket cancelado ainda decide a saída.
    const db::Rows rows = tx.select(
        u"SELECT FIRST 1 ID, PAGTO_DATA_HORA, ENTRADA_DATA_HORA FROM TICKETS"
        " WHERE IDENTIFICADOR = :IDENTIFICADOR AND ESTADO = :ESTADO ORDER BY ID + 0"_s,
        {{u"IDENTIFICADOR"_s, identificador}, {u"ESTADO"_s, estado}});
    if (rows.empty())
        return std::nullopt;
    const db::Row& r = rows.front();
    return gate::TicketFacts{r.toInt(u"ID"), optionalTimestamp(r, u"PAGTO_DATA_HORA"),
                             optionalTimestamp(r, u"ENTRADA_DATA_HORA")};
}

Decided exitTicket(db::Transaction& tx, const Message& m)
{
    const db::Rows config =
        tx.select(u"SELECT FIRST 1 TEMPO_MAXIMO_SAIDA_TICKET FROM CONFIGURACAO ORDER BY ID_REGISTRO"_s);
    const int minutos =
        config.empty() || config.front().isNull(u"TEMPO_MAXIMO_SAIDA_TICKET")
            ? 0
            : config.front().toInt(u"TEMPO_MAXIMO_SAIDA_TICKET");
    const std::optional<gate::TicketFacts> pago = readTicket(tx, m.identificador, 1);
    const std::optional<gate::TicketFacts> aberto = pago ? std::nullopt : readTicket(tx, m.identificador, 0);

    Decided d;
    d.outcome = gate::exitTicket(pago, aberto, minutos, m.evento);
    const db::Binds saida{{u"SAIDA"_s, m.evento},
                          {u"EQUIPAMENTO"_s, m.equipamento},
                          {u"USUARIO"_s, orNull(m.usuario)},
                          {u"INICIA"_s, orNull(m.sessao)}};
    if (d.outcome == gate::Outcome::SaidaTicketPago) {
        db::Binds b = saida;
        b.emplace_back(u"ID"_s, pago->id);
        tx.execExpectOne(u"UPDATE TICKETS SET ESTADO = 3, SAIDA_DATA_HORA = :SAIDA, SAIDA_EQUIP_ID = :EQUIPAMENTO,"
                         " SAIDA_USUARIO_ID = :USUARIO, SAIDA_CONFIRMADO = 1, ID_INICIA = :INICIA"
                         " WHERE ID = :ID AND ESTADO = 1"_s,
                         b);
    } else if (d.outcome == gate::Outcome::SaidaDentroTolerancia) {
        // Pagamento zero carimbado na hora da saída.
        db::Binds b = saida;
        b.emplace_back(u"PAGTO"_s, m.evento);
        b.emplace_back(u"PAGTO_USUARIO"_s, orNull(m.usuario));
        b.emplace_back(u"ID"_s, aberto->id);
        tx.execExpectOne(u"UPDATE TICKETS SET ESTADO = 3, SAIDA_DATA_HORA = :SAIDA, PAGTO_DATA_HORA = :PAGTO,"
                         " SAIDA_EQUIP_ID = :EQUIPAMENTO, PAGTO_VALOR = 0, PAGTO_USUARIO_ID = :PAGTO_USUARIO,"
                         " SAIDA_USUARIO_ID = :USUARIO, SAIDA_CONFIRMADO = 1, ID_INICIA = :INICIA"
                         " WHERE ID = :ID AND ESTADO = 0"_s,
                         b);
    }
    return d;
}

}  // namespace

GateService::GateService(db::Db& db, EquipmentLinks& links, MonitoringTable& table, Clock& clock,
                         AsyncSnapshots snapshots)
    : m_db(db), m_links(links), m_table(table), m_clock(clock), m_snapshots(std::move(snapshots))
{
}

GateService::GateService(db::Db& db, EquipmentLinks& links, MonitoringTable& table, Clock& clock,
                         Snapshots snapshots)
    : GateService(db, links, table, clock,
                  snapshots ? AsyncSnapshots([s = std::move(snapshots)](int eq, int ticket, qint64 log,
                                                                        std::function<void()> done) {
                      s(eq, ticket, log);
                      done();
                  })
                            : AsyncSnapshots())
{
}

GateService::~GateService()
{
    *m_alive = false;   // uma resposta que ainda espera as fotos não sai mais
}

void GateService::messageReceived(EquipmentSocket& socket, const QString& payload)
{
    handleMessage(socket, payload, [] {});
}

void GateService::handleMessage(EquipmentSocket& socket, const QString& payload, Done done)
{
    if (socket.link() == Link::Liberacao) {
        done();
        return;
    }
    const QString ip = socket.target().ip;
    Message m;
    m.entrada = socket.link() == Link::Entrada;
    QString canalVisitante, canalFixo;
    if (const std::optional<MonitoringRow> row = m_table.find(ip)) {
        m.equipamento = row->equipment.id;
        m.direcao = row->equipment.entSai;
        m.tipoVeiculo = row->equipment.tipoVeiculoId.value_or(0);
        canalVisitante = channelText(row->equipment.canalVisitante);
        canalFixo = channelText(row->equipment.canalFixo);
    }

    const IdentificationEvent ev = LeEvento(payload);
    if (!ev.isIdentification()) {
        done();
        return;
    }
    // Cada conexão trata só a sua direção.
    if (m.entrada != (m.direcao == 0)) {
        done();
        return;
    }
    m.identificador = ev.identificador;
    m.evento = DataHoraEvento(ev.dataHora);   // ilegível: lança antes de qualquer gravação
    const gate::Route route = gate::routeFor(ev.canal, canalFixo, canalVisitante);
    const QDate hoje = m_clock.today();

    struct Result {
        gate::Reply reply;
        qint64 log = 0;
        int ticket = 0;
    };
    // Ticket e log juntos: um log que falha não deixa um ticket órfão.
    const Result r = m_db.action([&](db::Transaction& tx) {
        const db::Rows caixa = tx.select(
            u"SELECT FIRST 1 ID_INICIA, USUARIO_ID FROM INICIA_CAIXA WHERE FECHADO = 'N' ORDER BY ID_INICIA + 0"_s);
        Message msg = m;
        if (!caixa.empty()) {
            msg.sessao = optionalInt(caixa.front(), u"ID_INICIA");
            msg.usuario = optionalInt(caixa.front(), u"USUARIO_ID");
        }
        Decided d;
        if (route == gate::Route::Cracha)
            d = msg.entrada ? entranceBadge(tx, msg, hoje) : exitBadge(tx, msg);
        else if (route == gate::Route::Visitante)
            d = msg.entrada ? entranceTicket(tx, msg) : exitTicket(tx, msg);

        Result out;
        out.reply = gate::replyFor(d.outcome, d.nome);
        out.ticket = d.ticket;
        out.log = tx.insertReturning(
            u"INSERT INTO LOG_EQUIPAMENTOS (ID_LOG, DATA, EQUIPAMENTO_ID, PESSOA_ID, ENT_SAI, EVENTO,"
            " IDENTIFICADOR, RECUSADO, MOTIVO_RECUSADO, USUARIO_ID)"
            " VALUES (0, :DATA, :EQUIPAMENTO, :PESSOA, :ENT_SAI, :EVENTO, :IDENTIFICADOR, :RECUSADO, :MOTIVO,"
            " :USUARIO) RETURNING ID_LOG"_s,
            {{u"DATA"_s, msg.evento},
             {u"EQUIPAMENTO"_s, msg.equipamento},
             {u"PESSOA"_s, orNull(d.pessoa)},
             {u"ENT_SAI"_s, msg.entrada ? 0 : msg.direcao},
             {u"EVENTO"_s, nonNull(out.reply.texto)},
             {u"IDENTIFICADOR"_s, nonNull(msg.identificador)},
             {u"RECUSADO"_s, out.reply.recusado ? 1 : 0},
             {u"MOTIVO"_s, nonNull(out.reply.motivo)},
             {u"USUARIO"_s, msg.entrada ? orNull(msg.usuario) : db::null<int>()}});
        return out;
    });

    // A resposta sai depois das fotos; a conexão pode ter caído nesse meio.
    const QPointer<EquipmentSocket> sock(&socket);
    const auto reply = [this, alive = m_alive, sock, ip, r, identificador = m.identificador, done] {
        if (*alive && sock) {
            m_table.setEnviou(ip, r.reply.texto, r.reply.recusado ? identificador : QString());
            m_links.EnviaResposta(r.reply.texto, *sock);
        }
        done();
    };
    // Depois da confirmação: LOG_CAMERA aponta para um log que já existe.
    if (m.entrada && m_snapshots)
        m_snapshots(m.equipamento, r.ticket, r.log, reply);
    else
        reply();
}
