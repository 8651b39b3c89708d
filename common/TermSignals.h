#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM e SIGINT viram um sinal Qt entregue no laço de eventos (o gerenciador
// de serviços e o desligamento da máquina param os programas assim). O
// tratador do sistema só escreve um byte num par de sockets; o resto roda na
// thread principal, depois da mensagem em andamento.
class TermSignals : public QObject {
    Q_OBJECT
public:
    // Uma vez por processo; as chamadas seguintes devolvem o mesmo objeto.
    static TermSignals* install(QObject* parent);
    bool requested() const { return m_requested; }

Q_SIGNALS:
    void terminationRequested(int signalNumber);

private:
    explicit TermSignals(QObject* parent);
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
    bool m_requested = false;
};
