#pragma once

#include "monitor/GateDecisions.h"
#include "monitor/GateMessageHandler.h"

#include <QString>

#include <functional>
#include <memory>

class Clock;
class EquipmentLinks;
class MonitoringTable;

namespace db {
class Db;
}

// As decisões de entrada e saída da catraca (clntEntradaRead e clntSaidaRead
// depois da recepção): cada evento de identificação vira uma resposta ao
// equipamento e uma linha em LOG_EQUIPAMENTOS; o ticket de visitante nasce na
// entrada e sai na saída enquanto pago e no prazo.
//
// Por mensagem:
//  1. equipamento, direção, tipo de veículo e canais vêm da linha do
//     monitoramento do IP da conexão (sem linha: 0, 0, 0 e canais vazios);
//  2. texto que não é evento de identificação: nada mais;
//  3. a conexão de entrada só trata equipamento de direção 0; a de saída, o resto;
//  4. numa transação só: a sessão de caixa aberta, os fatos do crachá ou do
//     ticket, a gravação do ticket e a linha do log (chave por RETURNING);
//  5. depois da confirmação, na entrada, os retratos das câmeras (com a chave
//     do log e o ticket novo, ou 0);
//  6. quando os retratos acabam: ENVIOU e o crachá recusado na linha do
//     monitoramento, e a resposta pela mesma conexão.
// Os retratos correm pelo laço de eventos (AsyncSnapshots): enquanto isso, a
// outra conexão segue atendida, e a mesma conexão espera esta resposta.
// Hora do evento ilegível ou erro de banco: nada fica gravado e nada é
// respondido; o erro sobe para o "Log de Erros".
class GateService : public GateMessageHandler {
public:
    // Os retratos (CameraClient::ExecutarCamera): equipamento, ticket, chave do log.
    using Snapshots = std::function<void(int pEquipamento, int pTicket, qint64 pLogEquip)>;
    // Os retratos sem esperar (CameraClient::tirarRetratos): `done` no fim.
    using AsyncSnapshots =
        std::function<void(int pEquipamento, int pTicket, qint64 pLogEquip, std::function<void()> done)>;

    GateService(db::Db& db, EquipmentLinks& links, MonitoringTable& table, Clock& clock, Snapshots snapshots);
    GateService(db::Db& db, EquipmentLinks& links, MonitoringTable& table, Clock& clock,
                AsyncSnapshots snapshots);
    ~GateService() override;

    // O texto inteiro (retratos síncronos: a resposta já saiu ao voltar).
    void messageReceived(EquipmentSocket& socket, const QString& payload) override;
    void handleMessage(EquipmentSocket& socket, const QString& payload, Done done) override;

private:
    db::Db& m_db;
    EquipmentLinks& m_links;
    MonitoringTable& m_table;
    Clock& m_clock;
    AsyncSnapshots m_snapshots;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
