#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

// Um equipamento de acesso de mentira: servidor TCP num endereço de loopback
// (127.x.y.z) e porta de 4 dígitos, que aceita a conexão do monitor, guarda
// os quadros recebidos (decodificador estrito: STX, tamanho, verificação e ETX
// conferidos; qualquer desvio conta como quadro malformado) e manda quadros
// inteiros, partidos em várias escritas ou dois numa escrita só.
// Manda pela conexão mais recente (o monitor reconecta a cada volta) e lê de
// todas as que ainda estão abertas.
class EquipmentSimulator : public QObject {
    Q_OBJECT
public:
    explicit EquipmentSimulator(QObject* parent = nullptr);
    ~EquipmentSimulator() override;

    // Escuta no endereço (só loopback) e numa porta livre de 4 dígitos a
    // partir de `firstPort`. false se não conseguiu.
    bool listen(const QString& loopbackAddress, quint16 firstPort = 4100);
    QString address() const { return m_address; }
    quint16 port() const { return m_port; }
    QString portText() const { return QString::number(m_port); }

    int connectionCount() const { return m_accepted; }   // aceitas até agora
    bool isConnected() const;
    bool waitForConnection(int timeoutMs = 3000);         // uma conexão no ar
    bool waitForNewConnection(int timeoutMs = 3000);      // uma nova além das já aceitas
    void dropConnection();                                // o equipamento derruba a conexão

    // O quadro de um texto (Latin-1, tamanho de 16 bits, XOR, ETX).
    static QByteArray frame(const QString& text);

    bool send(const QString& text);                       // um quadro, uma escrita
    bool sendRaw(const QByteArray& bytes);
    // Um quadro em pedaços: cada corte é uma posição no quadro; entre as
    // escritas, `pauseMs` de laço de eventos para o monitor ler cada pedaço.
    bool sendSplit(const QString& text, const QList<int>& cuts, int pauseMs = 40);
    bool sendTwo(const QString& first, const QString& second);   // dois quadros, uma escrita

    const QStringList& received() const { return m_received; }
    int malformed() const { return m_malformed; }
    bool waitForFrames(int count, int timeoutMs = 3000);
    void clearReceived();

Q_SIGNALS:
    void frameReceived(const QString& text);   // cada quadro bem formado, ao chegar

private:
    void accept();
    void consume(QByteArray& buffer, const QByteArray& bytes);

    QTcpServer* m_server;
    QPointer<QTcpSocket> m_client;
    QString m_address;
    quint16 m_port = 0;
    int m_accepted = 0;
    QStringList m_received;
    int m_malformed = 0;
};
