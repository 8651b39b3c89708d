#pragma once

#include "monitor/FrameCodec.h"
#include "monitor/GateMessageHandler.h"
#include "monitor/MonitoringTable.h"

#include <QString>
#include <QTcpSocket>
#include <QTimer>
#include <QVariant>

namespace db {
class Db;
}

// As três conexões do monitor; o número é o painel da barra de status.
enum class Link { Entrada = 0, Saida = 1, Liberacao = 2 };

// "Entrada : conectado", "Saída : desconectado", "Liberação : conectado"...
QString linkStatusText(Link link, bool conectado);

// Cliente TCP de um equipamento. Guarda o texto do IP e o equipamento do alvo
// (o endereço do par some ou muda de forma depois de uma queda) e o
// decodificador dos quadros da conexão.
class EquipmentSocket : public QTcpSocket {
    Q_OBJECT
public:
    EquipmentSocket(Link link, QObject* parent = nullptr);

    Link link() const { return m_link; }
    const Equipment& target() const { return m_target; }
    bool isUp() const { return m_up; }
    FrameDecoder& decoder() { return m_decoder; }
    QTimer& quietTimer() { return m_quiet; }   // silêncio depois de um resto terminado em ETX
    // Um texto desta conexão ainda não acabou (a resposta espera as fotos):
    // os seguintes ficam no decodificador.
    bool busy() const { return m_busy; }
    void setBusy(bool busy) { m_busy = busy; }

    // Fecha o que estiver aberto (ou conectando) e esquece os bytes a meio.
    // Uma conexão que estava no ar passa pelo tratamento de desconexão.
    void deactivate();
    void setTarget(const Equipment& target) { m_target = target; }
    // Conexão assíncrona ao alvo; desiste se não completar em timeoutMs.
    void activate(int timeoutMs);

Q_SIGNALS:
    void linkUp();
    void linkDown();

private:
    void onConnected();
    void onDisconnected();

    Link m_link;
    Equipment m_target;
    FrameDecoder m_decoder;
    QTimer m_connectTimeout;
    QTimer m_quiet;
    bool m_up = false;
    bool m_busy = false;
};

// As conexões com os equipamentos de entrada e de saída (e a de liberação,
// que o executor das liberações manuais usa) e a reconexão periódica.
//
// A cada volta do tmrVerificaStatus (7 s em produção) e no botão "Iniciar
// Serviço": relê os equipamentos ativos em ordem de nome; para cada um, fecha
// a conexão da sua direção (clntSaida se ENT_SAI não é 0, senão clntEntrada),
// aponta-a para ele, grava a linha do monitoramento (achada pelo texto do IP)
// com ATIVO "Nao" e abre a conexão. Uma direção com vários equipamentos fica
// no último em ordem de nome; cada um mantém a sua linha. Sem nenhum
// equipamento ativo, nada é tocado. Um NR_PORTA que não é inteiro encerra a
// volta nessa linha (erro relatado). A volta que vencer enquanto um texto é
// tratado (ou espera as fotos para responder) roda logo depois dele.
//
// Cada conexão trata um texto por vez, na ordem em que chegaram; um texto que
// espera as fotos das câmeras segura só os textos da sua conexão.
class EquipmentLinks : public QObject {
    Q_OBJECT
public:
    struct Options {
        int reconnectIntervalMs = 7000;
        int connectTimeoutMs = 3000;
        int frameQuietMs = 500;    // espera antes de fechar um quadro de tamanho errado
    };

    EquipmentLinks(db::Db& db, MonitoringTable& table, Options options, QObject* parent = nullptr);
    ~EquipmentLinks() override;

    void setMessageHandler(GateMessageHandler* handler);
    void start();                   // liga o tmrVerificaStatus
    void stop();

    EquipmentSocket& clntEntrada() { return *m_entrada; }
    EquipmentSocket& clntSaida() { return *m_saida; }
    EquipmentSocket& clntLiberacao() { return *m_liberacao; }
    QTimer& tmrVerificaStatus() { return m_timer; }

    // Manda o quadro do texto pela conexão. true quando a escrita foi feita;
    // false (sem erro para quem chamou) com a conexão fora do ar ou em falha.
    bool EnviaResposta(const QString& texto, QTcpSocket& socket);

    // Algum texto em tratamento, ou esperando as fotos para responder.
    bool handlingMessage() const { return m_handling || m_entrada->busy() || m_saida->busy(); }
    int reconnectCount() const { return m_reconnects; }

public Q_SLOTS:
    // A volta da reconexão (o timer e o botão "Iniciar Serviço").
    void reconnect();
    void tmrVerificaStatusTimer() { reconnect(); }

    void clntEntradaConnect();
    void clntEntradaDisconnect();
    void clntEntradaError();
    void clntEntradaRead();
    void clntSaidaConnect();
    void clntSaidaDisconnect();
    void clntSaidaError();
    void clntSaidaRead();
    void clntLiberacaoConnect();
    void clntLiberacaoDisconnect();
    void clntLiberacaoError();

Q_SIGNALS:
    void statusChanged(Link link, bool conectado);
    void errorReported(const QString& message);
    void reconnected();             // fim de cada volta (completa ou não)

private:
    void runReconnect();
    void linkChanged(EquipmentSocket& socket, bool conectado);
    void readAll();
    void dispatch(EquipmentSocket& socket, const QString& payload);
    void messageDone();
    void quietElapsed(EquipmentSocket& socket);
    template <class F>
    void guarded(F&& f);

    db::Db& m_db;
    MonitoringTable& m_table;
    Options m_options;
    GateMessageHandler m_noDecision;
    GateMessageHandler* m_handler = &m_noDecision;
    EquipmentSocket* m_entrada;
    EquipmentSocket* m_saida;
    EquipmentSocket* m_liberacao;
    QTimer m_timer;
    bool m_handling = false;
    bool m_reconnectPending = false;
    int m_reconnects = 0;
};

// NR_PORTA como inteiro: NULL é 0; texto que não é inteiro, ConversionError.
int portaInteira(const QVariant& value);
