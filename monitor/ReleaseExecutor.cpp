#include "monitor/ReleaseExecutor.h"

#include "common/Clock.h"
#include "common/ConversionError.h"
#include "monitor/EquipmentLinks.h"
#include "monitor/EquipmentProtocol.h"
#include "platform/db/Db.h"
#include "platform/widgets/Dialogs.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>

#include <exception>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

QString textoLiberacaoManual()
{
    return RespostaLiberacao(u"OBRIGADO"_s);
}

void montaCaixaAguarde(QMessageBox& box)
{
    box.setObjectName(u"AMsgDialog"_s);
    box.setIcon(QMessageBox::Information);
    box.setWindowTitle(u"Liberação"_s);
    box.setText(u"Aguarde a liberação da Cancela."_s);
    box.setStandardButtons(QMessageBox::Ok);
    box.setFixedHeight(169);
    auto* lbl = new QLabel(u"Aguarde..."_s, &box);
    lbl->setObjectName(u"lbl"_s);
    lbl->move(8, 121);
    auto* timer = new QTimer(&box);
    timer->setObjectName(u"TimerLiberacao"_s);
    timer->setInterval(100);
    auto counter = std::make_shared<int>(0);
    // TimerLiberacaoTimer: conta os décimos e fecha na quinta volta.
    QObject::connect(timer, &QTimer::timeout, &box, [&box, lbl, timer, counter] {
        ++*counter;
        lbl->setText(u"Tempo : "_s + QString::number(*counter));
        lbl->adjustSize();
        if (*counter >= 5) {
            timer->stop();
            box.done(QMessageBox::Ok);
        }
    });
    timer->start();
}

struct ReleaseExecutor::Pending {
    int id = 0;
    QVariant tipo;          // TIPO_LIBERACAO: vai para ENT_SAI
    QVariant usuarioId;     // quem pediu no balcão
    QVariant pessoaId;      // nulo quando a liberação não tem pessoa cadastrada
    QString cracha;         // o identificador do registro ("" sem pessoa)
    int equipamentoId = 0;
    QVariant porta;
    QString ip;
};

namespace {
QVariant intOrNull(const db::Row& row, QStringView column)
{
    return row.isNull(column) ? db::null<int>() : QVariant(row.toInt(column));
}
}  // namespace

ReleaseExecutor::ReleaseExecutor(db::Db& db, EquipmentLinks& links, Dialogs& dialogs, Clock& clock,
                                 Options options, QObject* parent)
    : QObject(parent), m_db(db), m_links(links), m_dialogs(dialogs), m_clock(clock), m_options(options)
{
    m_timer.setObjectName(u"MyThread"_s);
    m_timer.setSingleShot(true);
    m_timer.setInterval(m_options.pollIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &ReleaseExecutor::ProcessaLiberacoesManuais);
}

ReleaseExecutor::~ReleaseExecutor()
{
    stop();
}

void ReleaseExecutor::start()
{
    m_running = true;
    m_timer.start();
}

void ReleaseExecutor::stop()
{
    m_running = false;
    m_timer.stop();
}

void ReleaseExecutor::ProcessaLiberacoesManuais()
{
    // A caixa de espera roda um laço de eventos: um disparo nesse meio tempo
    // não começa outra passada.
    if (m_inPass)
        return;
    // Um texto de equipamento em tratamento (retratos das câmeras num laço
    // aninhado): a passada não se mete no meio dele, espera a próxima volta.
    if (m_links.handlingMessage()) {
        if (m_running)
            m_timer.start();
        return;
    }
    m_inPass = true;
    m_timer.stop();

    std::vector<Pending> pendentes;
    try {
        m_db.ensureOpen();
        const db::Rows rows = m_db.select(
            u"SELECT L.ID, L.TIPO_LIBERACAO, L.USUARIO_ID, P.ID_PESSOA, P.CRACHA,"
            " E.ID_EQUIPAMENTO, E.NR_PORTA, E.NR_IP"
            " FROM LIBERACOES_MANUAIS L"
            " JOIN EQUIPAMENTO E ON E.ID_EQUIPAMENTO = L.EQUIPAMENTO_ID"
            " LEFT JOIN PESSOA P ON P.ID_PESSOA = L.PESSOA_ID"
            " WHERE L.EXECUTOU = 0 ORDER BY L.ID"_s);
        for (const db::Row& row : rows) {
            Pending p;
            p.id = row.toInt(u"ID");
            p.tipo = intOrNull(row, u"TIPO_LIBERACAO");
            p.usuarioId = intOrNull(row, u"USUARIO_ID");
            p.pessoaId = intOrNull(row, u"ID_PESSOA");
            p.cracha = row.text(u"CRACHA");
            p.equipamentoId = row.toInt(u"ID_EQUIPAMENTO");
            p.porta = row.value(u"NR_PORTA");
            p.ip = row.text(u"NR_IP");
            pendentes.push_back(std::move(p));
        }
        m_queryFailing = false;
    } catch (const db::Error& e) {
        // O banco fora do ar daria uma linha a cada passada: só a primeira vai.
        if (!m_queryFailing)
            Q_EMIT errorReported(u"Liberações manuais : "_s + e.text());
        m_queryFailing = true;
    }

    for (const Pending& p : pendentes) {
        try {
            executa(p);
        } catch (const db::Error& e) {
            reportOnce(p.id, e.text());
        } catch (const ConversionError& e) {
            reportOnce(p.id, e.message());
        } catch (const std::exception& e) {
            reportOnce(p.id, QString::fromUtf8(e.what()));
        }
    }

    if (!pendentes.empty())
        m_links.clntLiberacao().deactivate();   // uma linha que falhou no meio não deixa a conexão aberta
    m_inPass = false;
    ++m_passes;
    Q_EMIT passFinished();
    if (m_running)
        m_timer.start();
}

void ReleaseExecutor::executa(const Pending& p)
{
    EquipmentSocket& socket = m_links.clntLiberacao();
    socket.deactivate();
    Equipment alvo;
    alvo.id = p.equipamentoId;
    alvo.ip = p.ip;
    alvo.port = portaInteira(p.porta);   // não inteiro: a linha fica pendente
    socket.setTarget(alvo);
    QElapsedTimer desde;
    desde.start();
    socket.activate(m_options.connectTimeoutMs);

    {
        QMessageBox AMsgDialog;
        montaCaixaAguarde(AMsgDialog);
        m_dialogs.execModal(AMsgDialog);
    }

    const bool conectou =
        esperaConexao(socket, m_options.connectTimeoutMs - int(desde.elapsed()));

    const int marcadas = m_db.action([&](db::Transaction& tx) {
        return tx.exec(u"UPDATE LIBERACOES_MANUAIS SET EXECUTOU = 1 WHERE ID = :ID AND EXECUTOU = 0"_s,
                       {{u"ID"_s, p.id}});
    });
    if (marcadas == 0) {   // já executada por outra passada: nada vai duas vezes
        socket.deactivate();
        return;
    }

    if (conectou)
        m_links.EnviaResposta(textoLiberacaoManual(), socket);
    else
        Q_EMIT errorReported(u"Liberação "_s + QString::number(p.id) + u" : o equipamento "_s + p.ip +
                             u':' + QString::number(alvo.port) +
                             u" não conectou; a liberação foi registrada sem ser enviada."_s);
    fecha(socket);

    // Sem pessoa o identificador é o texto vazio, não nulo (QString nula vai como NULL).
    const QString identificador = p.cracha.isEmpty() ? QStringLiteral("") : p.cracha;
    m_db.action([&](db::Transaction& tx) {
        tx.exec(u"INSERT INTO LOG_EQUIPAMENTOS (ID_LOG, DATA, EQUIPAMENTO_ID, PESSOA_ID, ENT_SAI, EVENTO,"
                " IDENTIFICADOR, RECUSADO, MOTIVO_RECUSADO, USUARIO_ID)"
                " VALUES (0, :DATA, :EQUIPAMENTO_ID, :PESSOA_ID, :ENT_SAI, 'LIBERACAO MANUAL',"
                " :IDENTIFICADOR, 0, '', :USUARIO_ID)"_s,
                {{u"DATA"_s, m_clock.now()},
                 {u"EQUIPAMENTO_ID"_s, p.equipamentoId},
                 {u"PESSOA_ID"_s, p.pessoaId},
                 {u"ENT_SAI"_s, p.tipo},
                 {u"IDENTIFICADOR"_s, identificador},
                 {u"USUARIO_ID"_s, p.usuarioId}});
    });
}

bool ReleaseExecutor::esperaConexao(EquipmentSocket& socket, int remainingMs)
{
    if (socket.state() == QAbstractSocket::ConnectedState)
        return true;
    if (socket.state() == QAbstractSocket::UnconnectedState || remainingMs <= 0)
        return false;
    QEventLoop loop;
    QTimer prazo;
    prazo.setSingleShot(true);
    connect(&prazo, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(&socket, &QAbstractSocket::connected, &loop, &QEventLoop::quit);
    connect(&socket, &QAbstractSocket::errorOccurred, &loop, &QEventLoop::quit);
    connect(&socket, &QAbstractSocket::stateChanged, &loop, [&](QAbstractSocket::SocketState s) {
        if (s == QAbstractSocket::UnconnectedState)
            loop.quit();
    });
    prazo.start(remainingMs);
    loop.exec();
    return socket.state() == QAbstractSocket::ConnectedState;
}

void ReleaseExecutor::fecha(EquipmentSocket& socket)
{
    // disconnectFromHost espera os bytes escritos saírem; abort() os jogaria fora.
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState) {
        QEventLoop loop;
        QTimer prazo;
        prazo.setSingleShot(true);
        connect(&prazo, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(&socket, &QAbstractSocket::disconnected, &loop, &QEventLoop::quit);
        prazo.start(1000);
        loop.exec();
    }
    socket.deactivate();
}

void ReleaseExecutor::reportOnce(int releaseId, const QString& message)
{
    if (m_reported.contains(releaseId))
        return;
    m_reported.insert(releaseId);
    Q_EMIT errorReported(u"Liberação "_s + QString::number(releaseId) + u" : "_s + message);
}
