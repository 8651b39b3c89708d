#pragma once

#include <QString>

#include <functional>

class EquipmentSocket;

// O que o monitor faz com cada texto que chega da entrada (clntEntradaRead) ou
// da saída (clntSaidaRead). EquipmentLinks separa os quadros, grava o texto
// em RECEBEU da linha do endereço e chama handleMessage uma vez por texto,
// um de cada vez por conexão: o próximo só depois que este acabar, e uma
// reconexão que vencer no meio espera também.
//
// `socket` é a conexão que trouxe o texto; ela guarda o IP e o equipamento
// do alvo (EquipmentSocket::target) e é por ela que a resposta volta
// (EquipmentLinks::EnviaResposta). A decisão de entrada e saída, os registros
// e a resposta são do serviço da catraca; aqui a implementação padrão não
// decide nada, não grava nada e não responde.
//
// Um texto pode terminar depois de voltar (a resposta da entrada espera as
// fotos das câmeras): handleMessage recebe `done`, que o tratador chama uma
// vez quando o texto acabou (resposta enviada, ou nada a responder). Até lá
// os textos seguintes da mesma conexão esperam, e só eles; a outra conexão
// segue atendida. Um erro lançado de dentro de handleMessage também encerra
// o texto. A implementação padrão trata o texto inteiro em messageReceived.
class GateMessageHandler {
public:
    using Done = std::function<void()>;

    virtual ~GateMessageHandler() = default;
    virtual void messageReceived(EquipmentSocket& socket, const QString& payload)
    {
        Q_UNUSED(socket)
        Q_UNUSED(payload)
    }
    virtual void handleMessage(EquipmentSocket& socket, const QString& payload, Done done)
    {
        messageReceived(socket, payload);
        done();
    }
};
