#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

// Uma câmera IP de mentira: servidor HTTP mínimo em 127.0.0.1 numa porta livre
// de 4 dígitos. Cada pedido precisa de autenticação Basic com o usuário e a
// senha marcados (sem ela, ou errada: 401 com WWW-Authenticate); autenticado,
// responde conforme o modo. Uma resposta por conexão (Connection: close).
class CameraServer : public QObject {
    Q_OBJECT
public:
    enum class Mode {
        Jpeg,          // 200 image/jpeg com os bytes de jpeg()
        ServerError,   // 500 Internal Server Error, corpo em texto
        NotJpeg,       // 200 text/html
        BrokenJpeg,    // 200 image/jpeg que começa como JPEG e não é imagem
        Slow,          // lê o pedido e não responde (até a conexão cair)
    };

    struct Request {
        QByteArray method;
        QByteArray target;          // caminho e consulta
        QByteArray authorization;   // o cabeçalho como veio (vazio sem ele)
    };

    explicit CameraServer(QObject* parent = nullptr);
    ~CameraServer() override;

    bool listen(quint16 firstPort = 6100);
    quint16 port() const { return m_port; }
    QString address() const;            // "127.0.0.1:porta", o IP_CAMERA da câmera

    void setMode(Mode mode) { m_mode = mode; }
    // Espera antes de cada resposta autenticada (uma câmera lenta que responde).
    void setDelayMs(int ms) { m_delayMs = ms; }
    void setCredentials(const QString& user, const QString& password);
    void setJpeg(const QByteArray& bytes) { m_jpeg = bytes; }
    const QByteArray& jpeg() const { return m_jpeg; }

    const QList<Request>& requests() const { return m_requests; }
    int authorizedCount() const { return m_authorized; }
    void clear();

    // Um JPEG pequeno e válido (8 x 8), gerado uma vez.
    static QByteArray sampleJpeg();

private:
    void accept();
    void serve(QTcpSocket* socket, QByteArray& buffer);
    void answer(QTcpSocket* socket);

    QTcpServer* m_server;
    quint16 m_port = 0;
    Mode m_mode = Mode::Jpeg;
    QByteArray m_expectedAuth;
    QByteArray m_jpeg;
    QList<Request> m_requests;
    int m_authorized = 0;
    int m_delayMs = 0;
};
