#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

class Clock;
class Dialogs;
class EquipmentLinks;
class EquipmentSocket;
class QMessageBox;

namespace db {
class Db;
}

// Texto que vai ao equipamento numa liberação manual.
QString textoLiberacaoManual();

// Monta a caixa "Aguarde a liberação da Cancela." (AMsgDialog): informação
// com OK, título "Liberação", 169 pixels de altura, o rótulo extra
// "Aguarde..." (lbl) e um timer de 100 ms que conta no rótulo ("Tempo : n")
// e fecha a caixa na quinta volta, meio segundo depois de aberta.
void montaCaixaAguarde(QMessageBox& box);

// Executa as liberações manuais que o balcão enfileira em LIBERACOES_MANUAIS.
//
// Um timer de disparo único roda uma passada e é rearmado `pollIntervalMs`
// (3 s em produção) depois que ela termina. Cada passada lê as pendentes
// (EXECUTOU = 0) com o equipamento e, quando há, a pessoa; sem pessoa (o
// balcão grava PESSOA_ID 0) a liberação também é feita e o registro leva
// PESSOA_ID nulo e IDENTIFICADOR vazio. Para cada uma, em ordem de ID:
//  1. aponta o clntLiberacao para o NR_IP/NR_PORTA do equipamento e conecta;
//  2. mostra a caixa de espera de meio segundo;
//  3. espera a conexão (até `connectTimeoutMs` desde o início da conexão);
//  4. marca EXECUTOU = 1 e confirma (uma liberação nunca vai duas vezes);
//  5. manda o quadro "…Acesso liberado}OBRIGADO]" e fecha com
//     disconnectFromHost (o que foi escrito ainda sai);
//  6. grava o LOG_EQUIPAMENTOS "LIBERACAO MANUAL" com o usuário que pediu.
// Um equipamento que não conecta deixa uma linha no "Log de Erros", e a
// liberação é marcada e registrada assim mesmo. Um erro numa linha (porta
// que não é inteira, banco) fica nessa linha, que continua pendente se falhou
// antes do passo 4; a passada segue com as outras. Uma falha da própria
// leitura das pendentes vai ao "Log de Erros" (uma vez, até a leitura voltar
// a funcionar) e a espera recomeça.
class ReleaseExecutor : public QObject {
    Q_OBJECT
public:
    struct Options {
        int pollIntervalMs = 3000;
        int connectTimeoutMs = 3000;
    };

    ReleaseExecutor(db::Db& db, EquipmentLinks& links, Dialogs& dialogs, Clock& clock, Options options,
                    QObject* parent = nullptr);
    ~ReleaseExecutor() override;

    void start();
    void stop();
    bool running() const { return m_running; }
    QTimer& TimerPoll() { return m_timer; }
    int passCount() const { return m_passes; }

public Q_SLOTS:
    // Uma passada sobre as liberações pendentes.
    void ProcessaLiberacoesManuais();

Q_SIGNALS:
    void errorReported(const QString& message);
    void passFinished();

private:
    struct Pending;
    void executa(const Pending& p);
    bool esperaConexao(EquipmentSocket& socket, int remainingMs);
    void fecha(EquipmentSocket& socket);
    void reportOnce(int releaseId, const QString& message);

    db::Db& m_db;
    EquipmentLinks& m_links;
    Dialogs& m_dialogs;
    Clock& m_clock;
    Options m_options;
    QTimer m_timer;
    bool m_running = false;
    bool m_inPass = false;
    bool m_queryFailing = false;
    QSet<int> m_reported;   // liberações cujo erro já foi para o log
    int m_passes = 0;
};
