#pragma once

#include <QString>

class EquipmentSocket;

// O que o monitor faz com cada texto que chega da entrada (clntEntradaRead) ou
// da saída (clntSaidaRead). EquipmentLinks separa os quadros, grava o texto
// em RECEBEU da linha do endereço e chama messageReceived uma vez por texto,
// um de cada vez: o próximo só depois que este voltar, e uma reconexão que
// vencer no meio espera também.
//
// `socket` é a conexão que trouxe o texto; ela guarda o IP e o equipamento
// do alvo (EquipmentSocket::target) e é por ela que a resposta volta
// (EquipmentLinks::EnviaResposta). A decisão de entrada e saída, os registros
// e a resposta são do serviço da catraca; aqui a implementação padrão não
// decide nada, não grava nada e não responde.
class GateMessageHandler {
public:
    virtual ~GateMessageHandler() = default;
    virtual void messageReceived(EquipmentSocket& socket, const QString& payload)
    {
        Q_UNUSED(socket)
        Q_UNUSED(payload)
    }
};
