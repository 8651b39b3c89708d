#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QThread>
#include <QUrl>

#include <functional>

class Clock;
class QNetworkAccessManager;
class QNetworkReply;

namespace db {
class Db;
}

// Usuário e senha que o monitor dá quando uma câmera pede autenticação.
// No Data.ini da instalação:
//
//   [CAMERA_IP]
//   usuario=admin             sem a chave (ou vazia): "admin"
//   senha=...                 embaralhada por Encrypt, como a do banco
struct CameraCredentials {
    QString user = QStringLiteral("admin");
    QString password;
};

// Lê [CAMERA_IP] do Data.ini. Uma senha que não é hexadecimal lança ConversionError.
CameraCredentials readCameraCredentials(const QString& dataIniPath);

// O endereço do retrato: "http://" + IP_CAMERA sem brancos nas pontas (host
// ou host:porta) + "/cgi-bin/snapshot.cgi?channel=1". Inválido (URL vazia)
// quando o texto não é só host[:porta].
QUrl cameraSnapshotUrl(const QString& ipCamera);

// Nome do arquivo da foto: a chave do evento, "-", ddMMaaaahhmmss e ".jpg".
QString nomeFotoCamera(qint64 logEquip, const QDateTime& quando);

// Os retratos das câmeras IP de um evento de entrada (ExecutarCamera).
//
// Pede a cada câmera ligada ao equipamento (EQUIPAMENTO_CAMERA, em ordem de
// ID_CAMERA; CAMERA.ATIVO não conta), uma depois da outra, o JPEG do
// endereço acima, sem proxy, com no máximo `transferTimeoutMs` (2 s) por
// câmera; quando a câmera pede autenticação, responde uma vez por pedido com
// as credenciais da instalação. O JPEG é gravado como veio na pasta das fotos
// (CONFIGURACAO.CAMINHO_FOTO_CAMERA) com o nome acima; se o nome já existe
// (duas fotos no mesmo segundo), "-2", "-3"... antes de ".jpg". Cada foto
// gravada tem a sua linha em LOG_CAMERA.
//
// Os pedidos não seguram o laço de eventos: tirarRetratos() começa e volta
// logo, e chama `done` quando a última câmera acabou; enquanto isso as outras
// conexões do monitor seguem atendidas.
//
// Falhas vão para o "Log de Erros" (errorLine, uma linha por chamada):
//  - sem resposta, resposta que não é JPEG, foto que não pôde ser gravada (pasta
//    vazia, inexistente ou sem permissão): "Camera : " + IP_CAMERA como está
//    gravado, e a mensagem do erro; nada é gravado e a próxima câmera é pedida;
//  - resposta com situação diferente de 200: além disso, "Camera : " + IP_CAMERA
//    e "código texto"; as câmeras restantes desse evento não são pedidas.
// Nada escapa da chamada: a resposta ao equipamento sai depois dela.
class CameraClient : public QObject {
    Q_OBJECT
public:
    struct Options {
        int transferTimeoutMs = 2000;
    };

    CameraClient(db::Db& db, Clock& clock, CameraCredentials credentials, Options options,
                 QObject* parent = nullptr);
    ~CameraClient() override;

    void setCaminhoFoto(const QString& pasta) { m_caminhoFoto = pasta; }
    const QString& caminhoFoto() const { return m_caminhoFoto; }
    void setCredentials(const CameraCredentials& c) { m_credentials = c; }

    // pEquipamento: o equipamento do evento; pTicket: o ticket (0 para crachá
    // e para mensagens sem decisão); pLogEquip: a chave do LOG_EQUIPAMENTOS.
    // `done` é chamado uma vez, no fim (já dentro desta chamada quando não há
    // câmera a pedir); não é chamado se o cliente for destruído antes.
    void tirarRetratos(int pEquipamento, int pTicket, qint64 pLogEquip, std::function<void()> done);
    // O mesmo, esperando o fim num laço de eventos local (para quem precisa
    // esperar, como os testes; o monitor usa tirarRetratos).
    void ExecutarCamera(int pEquipamento, int pTicket, qint64 pLogEquip);
    int pendingJobs() const { return int(m_jobs.size()); }

Q_SIGNALS:
    void errorLine(const QString& line);

private:
    class Job;
    friend class Job;
    struct Answer {
        bool responded = false;     // houve resposta HTTP
        int status = 0;
        QString reason;
        QByteArray body;
        QString error;              // sem resposta: o motivo
    };
    QNetworkReply* startGet(const QUrl& url);
    static Answer answerOf(QNetworkReply* reply, bool esgotou);
    // Situação diferente de 200: as duas linhas do erro, e false (as câmeras restantes não são pedidas).
    bool statusSegue(const QString& ip, const Answer& a);
    void registraFoto(const QString& ip, const QString& nome, int pEquipamento, int pTicket, qint64 pLogEquip);
    void falha(const QString& ip, const QString& mensagem);
    // A gravação da foto na linha de execução das fotos (o disco pode demorar
    // segundos num fsync); o resultado volta por photoWritten.
    void escreveFoto(quint64 job, const QByteArray& jpeg, const QString& pasta, const QString& base);
    void photoWritten(quint64 job, const QString& nome, const QString& erro);

    db::Db& m_db;
    Clock& m_clock;
    CameraCredentials m_credentials;
    Options m_options;
    QNetworkAccessManager* m_http;
    QString m_caminhoFoto;
    QList<Job*> m_jobs;
    quint64 m_lastJobId = 0;
    QThread m_fotos;
    QObject* m_escritor = nullptr;   // vive em m_fotos
};
