#include "monitor/EquipmentLinks.h"

#include "common/ConversionError.h"
#include "platform/db/Db.h"

#include <QPointer>

#include <exception>
#include <memory>

using namespace Qt::Literals::StringLiterals;

QString linkStatusText(Link link, bool conectado)
{
    const QString estado = conectado ? u"conectado"_s : u"desconectado"_s;
    switch (link) {
    case Link::Entrada: return u"Entrada : "_s + estado;
    case Link::Saida: return u"Saída : "_s + estado;
    case Link::Liberacao: return u"Liberação : "_s + estado;
    }
    return {};
}

int portaInteira(const QVariant& value)
{
    if (value.isNull())
        return 0;
    bool ok = false;
    const int port = value.toString().trimmed().toInt(&ok);
    if (!ok)
        throw ConversionError(u"'"_s + value.toString() + u"' não é um valor inteiro válido"_s);
    return port;
}

// --- EquipmentSocket ---------------------------------------------------------

EquipmentSocket::EquipmentSocket(Link link, QObject* parent) : QTcpSocket(parent), m_link(link)
{
    static const char* const names[] = {"clntEntrada", "clntSaida", "clntLiberacao"};
    setObjectName(QString::fromLatin1(names[int(link)]));
    m_connectTimeout.setSingleShot(true);
    m_quiet.setSingleShot(true);
    connect(this, &QAbstractSocket::connected, this, &EquipmentSocket::onConnected);
    connect(this, &QAbstractSocket::disconnected, this, &EquipmentSocket::onDisconnected);
    // Uma conexão que não completa no prazo é abandonada (a próxima volta tenta de novo).
    connect(&m_connectTimeout, &QTimer::timeout, this, [this] {
        if (state() != ConnectedState)
            abort();
    });
}

void EquipmentSocket::onConnected()
{
    m_connectTimeout.stop();
    m_decoder.reset();
    m_up = true;
    Q_EMIT linkUp();
}

void EquipmentSocket::onDisconnected()
{
    if (!m_up)
        return;
    m_up = false;
    Q_EMIT linkDown();
}

void EquipmentSocket::deactivate()
{
    m_connectTimeout.stop();
    m_quiet.stop();
    if (state() != UnconnectedState)
        abort();
    onDisconnected();   // abort() nem sempre avisa
    m_decoder.reset();
}

void EquipmentSocket::activate(int timeoutMs)
{
    connectToHost(m_target.ip, quint16(m_target.port));
    if (state() != ConnectedState && state() != UnconnectedState)
        m_connectTimeout.start(timeoutMs);
}

// --- EquipmentLinks ----------------------------------------------------------

EquipmentLinks::EquipmentLinks(db::Db& db, MonitoringTable& table, Options options, QObject* parent)
    : QObject(parent),
      m_db(db),
      m_table(table),
      m_options(options),
      m_entrada(new EquipmentSocket(Link::Entrada, this)),
      m_saida(new EquipmentSocket(Link::Saida, this)),
      m_liberacao(new EquipmentSocket(Link::Liberacao, this))
{
    m_timer.setObjectName(u"tmrVerificaStatus"_s);
    m_timer.setInterval(m_options.reconnectIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &EquipmentLinks::tmrVerificaStatusTimer);

    connect(m_entrada, &EquipmentSocket::linkUp, this, &EquipmentLinks::clntEntradaConnect);
    connect(m_entrada, &EquipmentSocket::linkDown, this, &EquipmentLinks::clntEntradaDisconnect);
    connect(m_entrada, &QAbstractSocket::errorOccurred, this, &EquipmentLinks::clntEntradaError);
    connect(m_entrada, &QIODevice::readyRead, this, &EquipmentLinks::clntEntradaRead);
    connect(m_saida, &EquipmentSocket::linkUp, this, &EquipmentLinks::clntSaidaConnect);
    connect(m_saida, &EquipmentSocket::linkDown, this, &EquipmentLinks::clntSaidaDisconnect);
    connect(m_saida, &QAbstractSocket::errorOccurred, this, &EquipmentLinks::clntSaidaError);
    connect(m_saida, &QIODevice::readyRead, this, &EquipmentLinks::clntSaidaRead);
    connect(m_liberacao, &EquipmentSocket::linkUp, this, &EquipmentLinks::clntLiberacaoConnect);
    connect(m_liberacao, &EquipmentSocket::linkDown, this, &EquipmentLinks::clntLiberacaoDisconnect);
    connect(m_liberacao, &QAbstractSocket::errorOccurred, this, &EquipmentLinks::clntLiberacaoError);
    for (EquipmentSocket* s : {m_entrada, m_saida})
        connect(&s->quietTimer(), &QTimer::timeout, this, [this, s] { quietElapsed(*s); });
}

EquipmentLinks::~EquipmentLinks()
{
    m_timer.stop();
    for (EquipmentSocket* s : {m_entrada, m_saida, m_liberacao}) {
        s->disconnect(this);
        s->abort();
    }
}

void EquipmentLinks::setMessageHandler(GateMessageHandler* handler)
{
    m_handler = handler ? handler : &m_noDecision;
}

void EquipmentLinks::start()
{
    m_timer.start();
}

void EquipmentLinks::stop()
{
    m_timer.stop();
}

template <class F>
void EquipmentLinks::guarded(F&& f)
{
    // Nenhum erro atravessa o laço de eventos: vai para o relato de erros.
    try {
        f();
    } catch (const db::Error& e) {
        Q_EMIT errorReported(e.text());
    } catch (const ConversionError& e) {
        Q_EMIT errorReported(e.message());
    } catch (const std::exception& e) {
        Q_EMIT errorReported(QString::fromUtf8(e.what()));
    } catch (...) {
        Q_EMIT errorReported(u"Erro inesperado."_s);
    }
}

void EquipmentLinks::reconnect()
{
    // Fechar a conexão no meio de um texto perderia a resposta: a volta espera.
    if (handlingMessage()) {
        m_reconnectPending = true;
        return;
    }
    runReconnect();
}

namespace {
std::optional<int> optionalInt(const db::Row& row, QStringView column)
{
    if (row.isNull(column))
        return std::nullopt;
    return row.toInt(column);
}
}  // namespace

void EquipmentLinks::runReconnect()
{
    guarded([this] {
        m_db.ensureOpen();
        const db::Rows rows = m_db.select(
            u"SELECT ID_EQUIPAMENTO, NOME_EQUIPAMENTO, NR_IP, NR_PORTA, ENT_SAI, TIPO_VEICULO_ID,"
            " CANAL_VISITANTE, CANAL_FIXO FROM EQUIPAMENTO WHERE ATIVO = '1' ORDER BY NOME_EQUIPAMENTO"_s);
        for (const db::Row& row : rows) {
            EquipmentSocket& socket = row.toInt(u"ENT_SAI") != 0 ? *m_saida : *m_entrada;
            socket.deactivate();
            Equipment e;
            e.port = portaInteira(row.value(u"NR_PORTA"));   // não inteiro: a volta acaba aqui
            e.id = row.toInt(u"ID_EQUIPAMENTO");
            e.name = row.text(u"NOME_EQUIPAMENTO");
            e.ip = row.text(u"NR_IP");
            e.entSai = row.toInt(u"ENT_SAI");
            e.tipoVeiculoId = optionalInt(row, u"TIPO_VEICULO_ID");
            e.canalVisitante = optionalInt(row, u"CANAL_VISITANTE");
            e.canalFixo = optionalInt(row, u"CANAL_FIXO");
            socket.setTarget(e);
            m_table.upsert(e);
            socket.activate(m_options.connectTimeoutMs);
        }
    });
    ++m_reconnects;
    Q_EMIT reconnected();
}

void EquipmentLinks::linkChanged(EquipmentSocket& socket, bool conectado)
{
    Q_EMIT statusChanged(socket.link(), conectado);
    if (socket.link() != Link::Liberacao)
        m_table.setAtivo(socket.target().ip, conectado);
}

void EquipmentLinks::clntEntradaConnect() { linkChanged(*m_entrada, true); }
void EquipmentLinks::clntEntradaDisconnect() { linkChanged(*m_entrada, false); }
void EquipmentLinks::clntSaidaConnect() { linkChanged(*m_saida, true); }
void EquipmentLinks::clntSaidaDisconnect() { linkChanged(*m_saida, false); }
void EquipmentLinks::clntLiberacaoConnect() { linkChanged(*m_liberacao, true); }
void EquipmentLinks::clntLiberacaoDisconnect() { linkChanged(*m_liberacao, false); }

// Conexão recusada, queda, envio falho: nada é mostrado; a linha fica (ou
// passa a) "Nao" pela desconexão.
void EquipmentLinks::clntEntradaError() {}
void EquipmentLinks::clntSaidaError() {}
void EquipmentLinks::clntLiberacaoError() {}

void EquipmentLinks::clntEntradaRead() { readAll(); }
void EquipmentLinks::clntSaidaRead() { readAll(); }

void EquipmentLinks::readAll()
{
    // Um texto de cada vez por conexão. Um readyRead que chegue enquanto este
    // laço roda (por um laço de eventos aninhado de quem trata o texto) só
    // deixa os bytes esperando, e este laço os lê antes de sair, porque o
    // sinal não se repete para bytes já avisados. Os textos de uma conexão
    // ocupada (resposta esperando as fotos) ficam no decodificador até ela
    // acabar (messageDone).
    if (m_handling)
        return;
    m_handling = true;
    for (bool more = true; more;) {
        more = false;
        for (EquipmentSocket* s : {m_entrada, m_saida}) {
            if (s->bytesAvailable() > 0)
                s->decoder().feed(s->readAll());
            if (!s->busy() && s->decoder().hasPayload()) {
                more = true;
                dispatch(*s, s->decoder().takePayload());
            }
        }
    }
    m_handling = false;
    for (EquipmentSocket* s : {m_entrada, m_saida}) {
        if (s->decoder().awaitingQuietEnd())
            s->quietTimer().start(m_options.frameQuietMs);
        else
            s->quietTimer().stop();
    }
    if (m_reconnectPending && !handlingMessage()) {
        m_reconnectPending = false;
        runReconnect();
    }
}

void EquipmentLinks::quietElapsed(EquipmentSocket& socket)
{
    if (m_handling)
        return;   // o laço em curso volta a armar o tempo
    socket.decoder().flush();
    readAll();
}

void EquipmentLinks::dispatch(EquipmentSocket& socket, const QString& payload)
{
    m_table.setRecebeu(socket.target().ip, payload);
    socket.setBusy(true);
    // `done` vale uma vez, e pode chegar depois que as conexões sumiram.
    auto finished = std::make_shared<bool>(false);
    const QPointer<EquipmentLinks> self(this);
    const QPointer<EquipmentSocket> sock(&socket);
    const GateMessageHandler::Done done = [self, sock, finished] {
        if (*finished)
            return;
        *finished = true;
        if (sock)
            sock->setBusy(false);
        if (self)
            self->messageDone();
    };
    bool returned = false;
    guarded([&] {
        m_handler->handleMessage(socket, payload, done);
        returned = true;
    });
    if (!returned)
        done();   // o erro encerrou o texto
}

void EquipmentLinks::messageDone()
{
    // Dentro do laço de leitura, ele mesmo segue com a conexão; fora dele (o
    // texto acabou depois, com as fotos), os textos que esperavam vão agora.
    if (!m_handling)
        readAll();
}

bool EquipmentLinks::EnviaResposta(const QString& texto, QTcpSocket& socket)
{
    try {
        const QByteArray pacote = MontaPacote(texto);
        if (socket.state() != QAbstractSocket::ConnectedState)
            return false;
        if (socket.write(pacote) != pacote.size())
            return false;
        socket.flush();   // já para o sistema: uma volta logo em seguida não a descarta
        return true;
    } catch (...) {
        return false;
    }
}
