#include "monitor/EquipmentLinks.h"
#include "monitor/GateService.h"
#include "monitor/MonitoringTable.h"
#include "monitor/tests/EquipmentRows.h"
#include "tests/support/EquipmentSimulator.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>

#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString kEntradaIp = u"127.0.0.11"_s;
const QString kSaidaIp = u"127.0.0.12"_s;
const QString kNega = u"01+REON+00+30]7]Acesso negado}"_s;
const QString kLibera = u"01+REON+00+1]7]Acesso liberado}"_s;
const QString kCracha = u"2"_s;      // CANAL_FIXO dos dois equipamentos
const QString kVisitante = u"1"_s;   // CANAL_VISITANTE
const QDate kHoje(2026, 3, 15);
const QString kNada = u"(nenhuma resposta)"_s;

QDateTime at(int h, int m = 0, int s = 0, int day = 15)
{
    return QDateTime(QDate(2026, 3, day), QTime(h, m, s), Qt::UTC);
}

// O evento de identificação como o leitor manda: número com 20 dígitos,
// data e hora brasileiras e o canal nos dois últimos caracteres.
QString evento(const QString& numero, const QDateTime& quando, const QString& canal,
               const QString& marcador = u"+REON+000+0"_s)
{
    return u"01"_s + marcador + u']' + numero.rightJustified(20, u'0') + u']' +
           quando.toString(u"dd/MM/yyyy HH:mm:ss"_s) + u"]1]0]"_s + canal;
}

struct Snapshot {
    int equipamento;
    int ticket;
    qint64 log;
    bool logCommitted;   // a linha do log já era visível para outra conexão
};
}  // namespace

// O serviço da catraca sobre um banco de teste e os dois equipamentos
// simulados no loopback: o quadro de resposta, as linhas de TICKETS e de
// LOG_EQUIPAMENTOS e a ordem das fotos.
class TestGateService : public QObject {
    Q_OBJECT

    TestDatabase m_tdb;
    std::unique_ptr<db::Db> m_verifier;
    EquipmentSimulator m_entrada, m_saida;
    FakeClock m_clock{QDateTime(kHoje, QTime(10, 0), Qt::UTC)};
    std::unique_ptr<MonitoringTable> m_table;
    std::unique_ptr<EquipmentLinks> m_links;
    std::unique_ptr<GateService> m_gate;
    QList<Snapshot> m_snapshots;
    QStringList m_errors;   // o que iria para o "Log de Erros"
    int m_idEntrada = 0, m_idSaida = 0;
    int m_sessao = 0;

    bool connectAll()
    {
        m_links->reconnect();
        for (EquipmentSimulator* s : {&m_entrada, &m_saida}) {
            const QString ip = s->address();
            if (!s->waitForConnection() ||
                !QTest::qWaitFor([&] { auto r = m_table->find(ip); return r && r->ativo == u"Sim"; }, 3000))
                return false;
        }
        return true;
    }

    // Manda o evento e devolve a resposta recebida, ou kNada.
    QString exchange(EquipmentSimulator& sim, const QString& texto, int waitMs = 3000)
    {
        sim.clearReceived();
        if (!sim.send(texto) || !sim.waitForFrames(1, waitMs))
            return kNada;
        return sim.received().first();
    }

    int classificacao(const QString& descricao)
    {
        return int(m_tdb.db().insertReturning(
            u"INSERT INTO CLASSIFICACAO_PESSOA (ID, DESCRICAO) VALUES (0, :D) RETURNING ID"_s, {{u"D"_s, descricao}}));
    }
    int pessoa(const QString& nome, const QString& cracha, int ativo = 1, const QString& classe = u"MENSALISTA"_s,
               const QVariant& validadeFim = db::null<QDateTime>())
    {
        return int(m_tdb.db().insertReturning(
            u"INSERT INTO PESSOA (ID_PESSOA, NOME, ATIVO, CRACHA, ID_CLASSIFICACAO, VALIDADE_DATA_FIM)"
            " VALUES (0, :NOME, :ATIVO, :CRACHA, :CLASSE, :FIM) RETURNING ID_PESSOA"_s,
            {{u"NOME"_s, nome}, {u"ATIVO"_s, ativo}, {u"CRACHA"_s, cracha},
             {u"CLASSE"_s, classificacao(classe)}, {u"FIM"_s, validadeFim}}));
    }
    int servico(const QString& descricao)
    {
        return int(m_tdb.db().insertReturning(
            u"INSERT INTO SERVICO (ID, DESCRICAO, VALOR, GERACAO, BLOQUEAR_ACESSO, COBRAR_MULTA_JUROS,"
            " CRIACAO_USU_ID, CRIACAO_DATA) VALUES (0, :D, 100, 1, 1, 0, 1, :DATA) RETURNING ID"_s,
            {{u"D"_s, descricao}, {u"DATA"_s, at(8)}}));
    }
    void vinculo(int pessoaId, int servicoId, int bloquear, const QVariant& tolerancia, const QVariant& ini,
                 const QVariant& fim)
    {
        m_tdb.db().exec(u"INSERT INTO PESSOA_SERVICO (PESSOA_ID, SERVICO_ID, DATA_INICIO, USA_VALORES_ESPECIAIS,"
                        " BLOQUEAR_ACESSO, BLOQUEAR_TOLERANCIA, INTERVALO_INICIO, INTERVALO_FIM)"
                        " VALUES (:P, :S, :INICIO, 0, :B, :T, :INI, :FIM)"_s,
                        {{u"P"_s, pessoaId}, {u"S"_s, servicoId}, {u"INICIO"_s, QDate(2026, 1, 1)},
                         {u"B"_s, bloquear}, {u"T"_s, tolerancia}, {u"INI"_s, ini}, {u"FIM"_s, fim}});
    }
    void conta(int pessoaId, const QVariant& servicoId, const QDate& vencimento, int quitado = 0)
    {
        m_tdb.db().exec(u"INSERT INTO CONTA_RECEBER (ID, SERVICO_ID, PRODUTO_ID, PESSOA_ID, VENCIMENTO, VALOR,"
                        " QUITADO, ALTERACAO_USU_ID, ALTERACAO_DATA)"
                        " VALUES (0, :S, :PROD, :P, :V, 100, :Q, 1, :DATA)"_s,
                        {{u"S"_s, servicoId}, {u"PROD"_s, servicoId.isNull() ? QVariant(1) : db::null<int>()},
                         {u"P"_s, pessoaId}, {u"V"_s, vencimento}, {u"Q"_s, quitado}, {u"DATA"_s, at(8)}});
    }
    int ticketPago(const QString& identificador, const QDateTime& pagamento)
    {
        return int(m_tdb.db().insertReturning(
            u"INSERT INTO TICKETS (ID, ESTADO, IDENTIFICADOR, ENTRADA_DATA_HORA, PAGTO_DATA_HORA, PAGTO_VALOR)"
            " VALUES (0, 1, :I, :E, :P, 12.5) RETURNING ID"_s,
            {{u"I"_s, identificador}, {u"E"_s, pagamento.addSecs(-3600)}, {u"P"_s, pagamento}}));
    }
    int ticketAberto(const QString& identificador, const QDateTime& entrada)
    {
        return int(m_tdb.db().insertReturning(
            u"INSERT INTO TICKETS (ID, ESTADO, IDENTIFICADOR, ENTRADA_DATA_HORA) VALUES (0, 0, :I, :E) RETURNING ID"_s,
            {{u"I"_s, identificador}, {u"E"_s, entrada}}));
    }
    void fechaCaixa() { m_tdb.db().exec(u"UPDATE INICIA_CAIXA SET FECHADO = 'S'"_s); }

    db::Rows logs()
    {
        return m_verifier->select(u"SELECT ID_LOG, DATA, EQUIPAMENTO_ID, PESSOA_ID, ENT_SAI, EVENTO, IDENTIFICADOR,"
                                  " RECUSADO, MOTIVO_RECUSADO, USUARIO_ID FROM LOG_EQUIPAMENTOS ORDER BY ID_LOG"_s);
    }
    db::Row ticket(int id)
    {
        return *m_verifier->selectOne(u"SELECT * FROM TICKETS WHERE ID = :ID"_s, {{u"ID"_s, id}});
    }
    QString enviou(const QString& ip) { return m_table->find(ip)->enviou; }
    QString recusado(const QString& ip) { return m_table->find(ip)->crachaRecusado; }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_tdb.create(u"test_gate_service"_s), qPrintable(m_tdb.error()));
        m_verifier = m_tdb.connect();
        const quint16 base = quint16(5000 + QCoreApplication::applicationPid() % 4000);
        QVERIFY(m_entrada.listen(kEntradaIp, base));
        QVERIFY(m_saida.listen(kSaidaIp, base));
        m_idEntrada = insertEquipment(m_tdb.db(), {u"Entrada"_s, kEntradaIp, m_entrada.portText(), 0, true, 3, 1, 2});
        m_idSaida = insertEquipment(m_tdb.db(), {u"Saída"_s, kSaidaIp, m_saida.portText(), 1, true, 4, 1, 2});

        m_table = std::make_unique<MonitoringTable>();
        EquipmentLinks::Options o;
        o.reconnectIntervalMs = 600000;
        o.connectTimeoutMs = 1000;
        o.frameQuietMs = 100;
        m_links = std::make_unique<EquipmentLinks>(m_tdb.db(), *m_table, o);
        connect(m_links.get(), &EquipmentLinks::errorReported, this, [this](const QString& e) { m_errors << e; });
        m_gate = std::make_unique<GateService>(m_tdb.db(), *m_links, *m_table, m_clock,
                                               [this](int eq, int ticket, qint64 log) {
                                                   const bool seen = m_verifier->selectOne(
                                                       u"SELECT ID_LOG FROM LOG_EQUIPAMENTOS WHERE ID_LOG = :L"_s,
                                                       {{u"L"_s, log}}).has_value();
                                                   m_snapshots.append({eq, ticket, log, seen});
                                               });
        m_links->setMessageHandler(m_gate.get());
        QVERIFY(connectAll());
    }
    void cleanupTestCase()
    {
        m_links.reset();
        m_gate.reset();
        m_verifier.reset();
        m_tdb.drop();
    }
    void init()
    {
        for (const char16_t* t : {u"TICKETS", u"LOG_EQUIPAMENTOS", u"PESSOA_SERVICO", u"CONTA_RECEBER", u"PESSOA",
                                  u"CLASSIFICACAO_PESSOA", u"SERVICO", u"INICIA_CAIXA"})
            m_tdb.db().exec(u"DELETE FROM "_s + QString::fromUtf16(t));
        m_tdb.db().exec(u"UPDATE CONFIGURACAO SET TEMPO_MAXIMO_SAIDA_TICKET = 15"_s);
        m_sessao = int(m_tdb.db().insertReturning(
            u"INSERT INTO INICIA_CAIXA (ID_INICIA, DATA_INICIOU, SALDO_ABERTURA, FECHADO, USUARIO_ID)"
            " VALUES (0, :D, 0, 'N', 42) RETURNING ID_INICIA"_s,
            {{u"D"_s, at(7)}}));
        m_clock.set(kHoje);
        m_snapshots.clear();
        m_errors.clear();
        if (!m_table->find(kEntradaIp))
            QVERIFY(connectAll());
    }

    // Crachá ativo na entrada e na saída: a resposta com os 15 primeiros
    // caracteres do nome, o log de cada lado e a foto só na entrada, depois
    // da confirmação do log.
    void badgeGrantedAtEntranceAndExit()
    {
        const int id = pessoa(u"JOSE DA SILVA SAUROX"_s, u"12345"_s);
        const QString liberado = kLibera + u"JOSE DA SILVA S]"_s;
        QCOMPARE(exchange(m_entrada, evento(u"12345"_s, at(10, 20, 30), kCracha)), liberado);
        QCOMPARE(exchange(m_saida, evento(u"12345"_s, at(18, 5, 0), kCracha)), liberado);

        const db::Rows l = logs();
        QCOMPARE(l.size(), 2);
        QCOMPARE(l[0].value(u"DATA").toDateTime().toString(u"dd/MM/yyyy HH:mm:ss"_s), u"15/03/2026 10:20:30"_s);
        QCOMPARE(l[0].toInt(u"EQUIPAMENTO_ID"), m_idEntrada);
        QCOMPARE(l[0].toInt(u"PESSOA_ID"), id);
        QCOMPARE(l[0].toInt(u"ENT_SAI"), 0);
        QCOMPARE(l[0].text(u"EVENTO"), liberado);
        QCOMPARE(l[0].text(u"IDENTIFICADOR"), u"12345"_s);
        QCOMPARE(l[0].toInt(u"RECUSADO"), 0);
        QVERIFY(!l[0].isNull(u"MOTIVO_RECUSADO"));
        QCOMPARE(l[0].text(u"MOTIVO_RECUSADO"), QString());
        QCOMPARE(l[0].toInt(u"USUARIO_ID"), 42);
        QCOMPARE(l[1].toInt(u"EQUIPAMENTO_ID"), m_idSaida);
        QCOMPARE(l[1].toInt(u"PESSOA_ID"), id);
        QCOMPARE(l[1].toInt(u"ENT_SAI"), 1);
        QVERIFY(l[1].isNull(u"USUARIO_ID"));

        QCOMPARE(m_snapshots.size(), 1);
        QCOMPARE(m_snapshots[0].equipamento, m_idEntrada);
        QCOMPARE(m_snapshots[0].ticket, 0);
        QCOMPARE(m_snapshots[0].log, l[0].toInt64(u"ID_LOG"));
        QVERIFY(m_snapshots[0].logCommitted);
        QCOMPARE(enviou(kEntradaIp), liberado);
        QCOMPARE(recusado(kEntradaIp), QString());
    }

    // Crachás recusados: a resposta, RECUSADO 1 com o motivo, a pessoa
    // conhecida no log e o identificador como recusado na grade.
    void badgeRefused_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<bool>("saida");
        QTest::addColumn<QString>("motivoVisor");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<bool>("pessoaConhecida");
        QTest::newRow("desconhecido") << u"desconhecido"_s << false << u"CRACHA NAO CADASTRADO"_s
                                      << u"NAO CADASTRADO"_s << false;
        QTest::newRow("sem classificação") << u"semClasse"_s << false << u"CRACHA NAO CADASTRADO"_s
                                           << u"NAO CADASTRADO"_s << false;
        QTest::newRow("ATIVO 2 na entrada") << u"inativo"_s << false << u"CLIENTE INATIVO"_s << u"INATIVO"_s << true;
        QTest::newRow("ATIVO 2 na saída") << u"inativo"_s << true << u"CRACHA NAO CADASTRADO"_s
                                          << u"CRACHA NAO CADASTRADO"_s << false;
        QTest::newRow("desconhecido na saída") << u"desconhecido"_s << true << u"CRACHA NAO CADASTRADO"_s
                                               << u"CRACHA NAO CADASTRADO"_s << false;
        QTest::newRow("validade até a meia-noite") << u"vencido"_s << false << u"CRACHA VENCIDO"_s
                                                   << u"VALIDADE VENCIDA"_s << true;
        QTest::newRow("conta vencida") << u"bloqueado"_s << false << u"CRACHA BLOQUEADO"_s << u"INADIMPLENTE"_s
                                       << true;
        QTest::newRow("intervalos vazios") << u"horario"_s << false << u"HORARIO NAO PERMITIDO"_s
                                           << u"FORA DO HORARIO"_s << true;
    }
    void badgeRefused()
    {
        QFETCH(QString, caso);
        QFETCH(bool, saida);
        QFETCH(QString, motivoVisor);
        QFETCH(QString, motivo);
        QFETCH(bool, pessoaConhecida);
        int id = 0;
        if (caso == u"semClasse")
            m_tdb.db().exec(u"INSERT INTO PESSOA (ID_PESSOA, NOME, ATIVO, CRACHA) VALUES (0, 'Sem', 1, '777')"_s);
        else if (caso == u"inativo")
            id = pessoa(u"Inativo"_s, u"777"_s, 2);
        else if (caso == u"vencido")
            id = pessoa(u"Vencido"_s, u"777"_s, 1, u"MENSALISTA"_s, QDateTime(kHoje, QTime(0, 0), Qt::UTC));
        else if (caso == u"bloqueado") {
            id = pessoa(u"Devedor"_s, u"777"_s);
            const int s = servico(u"Mensal"_s);
            vinculo(id, s, 1, 3, QTime(0, 0), QTime(23, 59, 59));
            conta(id, s, kHoje.addDays(-4));
        } else if (caso == u"horario") {
            id = pessoa(u"Noturno"_s, u"777"_s);
            vinculo(id, servico(u"Mensal"_s), 0, 0, db::null<QTime>(), db::null<QTime>());
        }
        EquipmentSimulator& sim = saida ? m_saida : m_entrada;
        const QString ip = sim.address();
        const QString resposta = kNega + motivoVisor + u']';
        QCOMPARE(exchange(sim, evento(u"777"_s, at(10, 20, 30), kCracha)), resposta);

        const db::Rows l = logs();
        QCOMPARE(l.size(), 1);
        QCOMPARE(l[0].text(u"EVENTO"), resposta);
        QCOMPARE(l[0].toInt(u"RECUSADO"), 1);
        QCOMPARE(l[0].text(u"MOTIVO_RECUSADO"), motivo);
        QCOMPARE(l[0].text(u"IDENTIFICADOR"), u"777"_s);
        if (pessoaConhecida)
            QCOMPARE(l[0].toInt(u"PESSOA_ID"), id);
        else
            QVERIFY(l[0].isNull(u"PESSOA_ID"));
        QCOMPARE(enviou(ip), resposta);
        QCOMPARE(recusado(ip), u"777"_s);
        QCOMPARE(m_snapshots.size(), saida ? 0 : 1);   // a recusa na entrada também é fotografada
    }

    // Contas a receber: só a vencida mais recente, de serviço, em aberto, decide.
    void overdueReceivables_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<bool>("liberado");
        QTest::newRow("a mais recente não bloqueia") << u"recenteLivre"_s << true;
        QTest::newRow("a mais recente bloqueia") << u"recenteBloqueia"_s << false;
        QTest::newRow("conta de produto não conta") << u"produto"_s << true;
        QTest::newRow("conta quitada não conta") << u"quitada"_s << true;
        QTest::newRow("vence amanhã") << u"futura"_s << true;
        QTest::newRow("serviço tirado da pessoa") << u"semVinculo"_s << true;
        QTest::newRow("LIVRE passa mesmo assim") << u"livre"_s << true;
    }
    void overdueReceivables()
    {
        QFETCH(QString, caso);
        QFETCH(bool, liberado);
        const int id = pessoa(u"Ana"_s, u"55"_s, 1, caso == u"livre" ? u"LIVRE"_s : u"MENSALISTA"_s);
        const int bloqueia = servico(u"Bloqueia"_s);
        const int livre = servico(u"Livre"_s);
        vinculo(id, bloqueia, 1, 0, QTime(0, 0), QTime(23, 59, 59));
        vinculo(id, livre, 0, 0, QTime(0, 0), QTime(23, 59, 59));
        const QDate antes = kHoje.addDays(-20), depois = kHoje.addDays(-5);
        if (caso == u"recenteLivre") {
            conta(id, bloqueia, antes);
            conta(id, livre, depois);
        } else if (caso == u"recenteBloqueia" || caso == u"livre") {
            conta(id, livre, antes);
            conta(id, bloqueia, depois);
        } else if (caso == u"produto") {
            conta(id, db::null<int>(), depois);
        } else if (caso == u"quitada") {
            conta(id, bloqueia, depois, 1);
        } else if (caso == u"futura") {
            conta(id, bloqueia, kHoje.addDays(1));
        } else if (caso == u"semVinculo") {
            const int outro = servico(u"Antigo"_s);
            conta(id, bloqueia, antes);
            conta(id, outro, depois);
        }
        const QString esperado = liberado ? kLibera + u"Ana]"_s : kNega + u"CRACHA BLOQUEADO]"_s;
        QCOMPARE(exchange(m_entrada, evento(u"55"_s, at(10, 20, 30), kCracha)), esperado);
    }

    // Ticket de visitante: nasce na entrada (a foto leva o ticket novo); a
    // segunda leitura é recusada; sai sem pagar dentro da tolerância.
    void ticketEntersAndLeavesWithinTolerance()
    {
        QCOMPARE(exchange(m_entrada, evento(u"000987"_s, at(10, 0, 0), kVisitante)), kLibera + u"ACESSO LIBERADO]"_s);
        QCOMPARE(m_snapshots.size(), 1);
        const int id = m_snapshots[0].ticket;
        QVERIFY(id > 0);
        db::Row t = ticket(id);
        QCOMPARE(t.toInt(u"ESTADO"), 0);
        QCOMPARE(t.value(u"ENTRADA_DATA_HORA").toDateTime().toString(u"dd/MM/yyyy HH:mm:ss"_s),
                 u"15/03/2026 10:00:00"_s);
        QCOMPARE(t.toInt(u"ENTRADA_EQUIP_ID"), m_idEntrada);
        QCOMPARE(t.toInt(u"ENTRADA_USUARIO_ID"), 42);
        QCOMPARE(t.text(u"IDENTIFICADOR"), u"987"_s);
        QCOMPARE(t.toInt(u"TIPO_VEICULO_ID"), 3);
        QCOMPARE(t.toInt(u"SAIDA_CONFIRMADO"), 0);

        const QString existe = kNega + u"TICKET JÁ EXISTE]"_s;
        QCOMPARE(exchange(m_entrada, evento(u"987"_s, at(10, 1, 0), kVisitante)), existe);
        QCOMPARE(m_snapshots.size(), 2);
        QCOMPARE(m_snapshots[1].ticket, 0);
        QCOMPARE(recusado(kEntradaIp), u"987"_s);

        const QString obrigado = kLibera + u"OBRIGADO]"_s;
        QCOMPARE(exchange(m_saida, evento(u"987"_s, at(10, 15, 0), kVisitante)), obrigado);
        t = ticket(id);
        QCOMPARE(t.toInt(u"ESTADO"), 3);
        QCOMPARE(t.toInt(u"SAIDA_CONFIRMADO"), 1);
        QCOMPARE(t.value(u"SAIDA_DATA_HORA").toDateTime().time(), QTime(10, 15, 0));
        QCOMPARE(t.value(u"PAGTO_DATA_HORA").toDateTime().time(), QTime(10, 15, 0));
        QCOMPARE(t.toDouble(u"PAGTO_VALOR"), 0.0);
        QCOMPARE(t.toInt(u"SAIDA_EQUIP_ID"), m_idSaida);
        QCOMPARE(t.toInt(u"SAIDA_USUARIO_ID"), 42);
        QCOMPARE(t.toInt(u"PAGTO_USUARIO_ID"), 42);
        QCOMPARE(t.toInt(u"ID_INICIA"), m_sessao);
        QCOMPARE(m_snapshots.size(), 2);   // a saída não fotografa

        const db::Rows l = logs();
        QCOMPARE(l.size(), 3);
        QCOMPARE(l[1].text(u"MOTIVO_RECUSADO"), u"TICKET JÁ EXISTE"_s);
        QCOMPARE(l[1].toInt(u"RECUSADO"), 1);
        QCOMPARE(l[2].text(u"EVENTO"), obrigado);
        QCOMPARE(l[2].text(u"MOTIVO_RECUSADO"), u"TICKET DENTRO TOLERANCIA"_s);
        QCOMPARE(l[2].toInt(u"RECUSADO"), 0);
        QVERIFY(l[2].isNull(u"PESSOA_ID"));
    }

    // Pago no balcão: sai até o pagamento mais o prazo, e não depois; o pago
    // decide antes de um aberto com o mesmo número. Sem caixa aberto, usuário e
    // sessão ficam NULL.
    void paidTicketLeavesWithinDeadlineOnly()
    {
        fechaCaixa();
        const int pago = ticketPago(u"4242"_s, at(10, 0, 0));
        const int aberto = ticketAberto(u"4242"_s, at(10, 10, 0));
        const QString vencido = kNega + u"TICKET VENCIDO]"_s;
        QCOMPARE(exchange(m_saida, evento(u"4242"_s, at(10, 15, 1), kVisitante)), vencido);
        QCOMPARE(ticket(pago).toInt(u"ESTADO"), 1);
        QCOMPARE(ticket(aberto).toInt(u"ESTADO"), 0);
        QCOMPARE(recusado(kSaidaIp), u"4242"_s);

        // Prazo relido a cada evento.
        m_tdb.db().exec(u"UPDATE CONFIGURACAO SET TEMPO_MAXIMO_SAIDA_TICKET = 20"_s);
        QCOMPARE(exchange(m_saida, evento(u"4242"_s, at(10, 20, 0), kVisitante)), kLibera + u"OBRIGADO]"_s);
        const db::Row t = ticket(pago);
        QCOMPARE(t.toInt(u"ESTADO"), 3);
        QCOMPARE(t.toInt(u"SAIDA_CONFIRMADO"), 1);
        QCOMPARE(t.value(u"SAIDA_DATA_HORA").toDateTime().time(), QTime(10, 20, 0));
        QCOMPARE(t.value(u"PAGTO_DATA_HORA").toDateTime().time(), QTime(10, 0, 0));   // o pagamento fica
        QCOMPARE(t.toDouble(u"PAGTO_VALOR"), 12.5);
        QCOMPARE(t.toInt(u"SAIDA_EQUIP_ID"), m_idSaida);
        QVERIFY(t.isNull(u"SAIDA_USUARIO_ID"));
        QVERIFY(t.isNull(u"ID_INICIA"));
        QCOMPARE(ticket(aberto).toInt(u"ESTADO"), 0);
        QCOMPARE(recusado(kSaidaIp), QString());

        const db::Rows l = logs();
        QCOMPARE(l.size(), 2);
        QCOMPARE(l[0].text(u"MOTIVO_RECUSADO"), u"TICKET VENCIDO"_s);
        QCOMPARE(l[0].toInt(u"RECUSADO"), 1);
        QCOMPARE(l[1].toInt(u"RECUSADO"), 0);
        QCOMPARE(l[1].text(u"MOTIVO_RECUSADO"), QString());
    }

    // Não pago além da tolerância, ou sem ticket: recusado, nada muda.
    void unpaidTicketRefused_data()
    {
        QTest::addColumn<bool>("comTicket");
        QTest::newRow("aberto além da tolerância") << true;
        QTest::newRow("sem ticket") << false;
    }
    void unpaidTicketRefused()
    {
        QFETCH(bool, comTicket);
        const int id = comTicket ? ticketAberto(u"31"_s, at(10, 0, 0)) : 0;
        QCOMPARE(exchange(m_saida, evento(u"31"_s, at(10, 15, 1), kVisitante)), kNega + u"TICKET NAO FOI PAGO]"_s);
        if (comTicket)
            QCOMPARE(ticket(id).toInt(u"ESTADO"), 0);
        const db::Rows l = logs();
        QCOMPARE(l.size(), 1);
        QCOMPARE(l[0].text(u"MOTIVO_RECUSADO"), u"TICKET NAO FOI PAGO"_s);
    }

    // Canal que não é de ninguém na entrada: log sem evento, foto com ticket
    // 0 e a resposta vazia. Texto que não é evento, ou com hora ilegível:
    // nada gravado, nada respondido.
    void noDecisionAndIgnoredMessages()
    {
        QCOMPARE(exchange(m_entrada, evento(u"12"_s, at(9, 0, 0), u"01"_s)), QString());
        db::Rows l = logs();
        QCOMPARE(l.size(), 1);
        QVERIFY(!l[0].isNull(u"EVENTO"));
        QCOMPARE(l[0].text(u"EVENTO"), QString());
        QCOMPARE(l[0].toInt(u"RECUSADO"), 0);
        QCOMPARE(l[0].text(u"MOTIVO_RECUSADO"), QString());
        QCOMPARE(m_snapshots.size(), 1);
        QCOMPARE(m_snapshots[0].ticket, 0);
        QCOMPARE(exchange(m_saida, evento(u"12"_s, at(9, 0, 0), u"7"_s)), QString());

        QCOMPARE(exchange(m_entrada, evento(u"12"_s, at(9, 0, 0), kVisitante, u"+REON+000+1"_s), 400), kNada);
        QString ruim = evento(u"12"_s, at(9, 0, 0), kVisitante);
        ruim.replace(u"15/03/2026"_s, u"32/13/2026"_s);
        QCOMPARE(exchange(m_entrada, ruim, 400), kNada);
        QCOMPARE(m_errors, QStringList{u"'32/13/2026 09:00:00' não é uma data e hora válida"_s});
        QCOMPARE(logs().size(), 2);
        QCOMPARE(m_verifier->select(u"SELECT ID FROM TICKETS"_s).size(), size_t(0));
    }

    // Endereço sem linha no monitoramento: equipamento 0, direção 0, canais
    // vazios. A entrada decide pelo crachá quando o canal não tem dígito; a
    // saída não faz nada.
    void addressWithoutMonitoringRow()
    {
        pessoa(u"Bia"_s, u"66"_s);
        m_table->clear();
        QCOMPARE(exchange(m_entrada, evento(u"66"_s, at(9, 0, 0), u"]x"_s)), kLibera + u"Bia]"_s);
        QCOMPARE(exchange(m_entrada, evento(u"66"_s, at(9, 0, 0), kCracha)), QString());
        QCOMPARE(exchange(m_saida, evento(u"66"_s, at(9, 0, 0), u"]x"_s), 400), kNada);
        const db::Rows l = logs();
        QCOMPARE(l.size(), 2);
        QCOMPARE(l[0].toInt(u"EQUIPAMENTO_ID"), 0);
        QCOMPARE(l[0].toInt(u"RECUSADO"), 0);
        QCOMPARE(l[1].text(u"EVENTO"), QString());
        QCOMPARE(m_snapshots.size(), 2);
        QCOMPARE(m_snapshots[0].equipamento, 0);
    }

    // O log que falha leva o ticket junto: nada respondido, e a próxima
    // leitura cria o ticket em vez de dar "TICKET JÁ EXISTE".
    void failedLogLeavesNoTicket()
    {
        m_tdb.db().execScript(u"CREATE EXCEPTION TST_LOG 'log recusado'"_s);
        m_tdb.db().execScript(u"CREATE TRIGGER TST_LOG_EQUIPAMENTOS FOR LOG_EQUIPAMENTOS BEFORE INSERT AS BEGIN "
                              u"EXCEPTION TST_LOG; END"_s);
        const QString falha = exchange(m_entrada, evento(u"88"_s, at(9, 0, 0), kVisitante), 400);
        m_tdb.db().execScript(u"DROP TRIGGER TST_LOG_EQUIPAMENTOS"_s);
        m_tdb.db().execScript(u"DROP EXCEPTION TST_LOG"_s);
        QCOMPARE(falha, kNada);
        QCOMPARE(m_errors.size(), 1);
        QVERIFY2(m_errors[0].contains(u"log recusado"_s), qPrintable(m_errors[0]));
        QCOMPARE(m_verifier->select(u"SELECT ID FROM TICKETS"_s).size(), size_t(0));
        QVERIFY(m_snapshots.isEmpty());

        QCOMPARE(exchange(m_entrada, evento(u"88"_s, at(9, 0, 5), kVisitante)), kLibera + u"ACESSO LIBERADO]"_s);
        QCOMPARE(m_verifier->select(u"SELECT ID FROM TICKETS"_s).size(), size_t(1));
    }

    // Fotos que demoram (a câmera lenta): o pedido fica com o teste, que diz
    // quando acabou. A resposta da entrada só sai depois das fotos; enquanto
    // isso a saída é atendida, e o texto seguinte da entrada espera o primeiro.
    void slowSnapshotsHoldOnlyTheirOwnConnection()
    {
        struct Shot {
            qint64 log;
            std::function<void()> done;
        };
        QList<Shot> shots;
        GateService lento(m_tdb.db(), *m_links, *m_table, m_clock,
                          GateService::AsyncSnapshots([&](int, int, qint64 log, std::function<void()> done) {
                              shots.append({log, std::move(done)});
                          }));
        m_links->setMessageHandler(&lento);
        const auto restore = qScopeGuard([this] { m_links->setMessageHandler(m_gate.get()); });
        pessoa(u"MARIA"_s, u"555"_s);
        const int conexoes = m_entrada.connectionCount();

        // Dois textos da entrada numa escrita só: um crachá liberado e um desconhecido.
        const QString enviouAntes = enviou(kEntradaIp);
        m_entrada.clearReceived();
        QVERIFY(m_entrada.sendTwo(evento(u"555"_s, at(11, 0, 0), kCracha), evento(u"777"_s, at(11, 0, 1), kCracha)));
        QTRY_COMPARE(shots.size(), 1);
        // O log já está confirmado; a resposta espera as fotos, e o segundo texto espera o primeiro.
        QCOMPARE(logs().size(), 1);
        QTest::qWait(200);
        QVERIFY(m_entrada.received().isEmpty());
        QCOMPARE(shots.size(), 1);
        QCOMPARE(enviou(kEntradaIp), enviouAntes);
        QVERIFY(m_links->handlingMessage());
        // Uma volta da reconexão nesse meio espera: a conexão da resposta não cai.
        m_links->reconnect();

        // A saída é atendida enquanto isso.
        QCOMPARE(exchange(m_saida, evento(u"555"_s, at(11, 0, 2), kCracha), 1000), kLibera + u"MARIA]"_s);
        QVERIFY(m_entrada.received().isEmpty());
        QCOMPARE(m_entrada.connectionCount(), conexoes);

        // As fotos do primeiro acabam: a resposta dele, e só então o segundo começa.
        shots[0].done();
        QVERIFY(m_entrada.waitForFrames(1));
        QCOMPARE(m_entrada.received()[0], kLibera + u"MARIA]"_s);
        QCOMPARE(enviou(kEntradaIp), kLibera + u"MARIA]"_s);
        QTRY_COMPARE(shots.size(), 2);
        QTest::qWait(100);
        QCOMPARE(m_entrada.received().size(), 1);
        QCOMPARE(logs().size(), 3);
        QCOMPARE(shots[1].log, logs()[2].toInt64(u"ID_LOG"));
        shots[1].done();
        QVERIFY(m_entrada.waitForFrames(2));
        QCOMPARE(m_entrada.received()[1], kNega + u"CRACHA NAO CADASTRADO]"_s);
        QCOMPARE(recusado(kEntradaIp), u"777"_s);
        QCOMPARE(m_entrada.malformed(), 0);
        // A volta adiada roda depois do último texto.
        QTRY_VERIFY(m_entrada.connectionCount() > conexoes);
        QVERIFY(!m_links->handlingMessage());
        QVERIFY(connectAll());
    }
};

QTEST_MAIN(TestGateService)
#include "test_gate_service.moc"
