#pragma once

#include <QFlags>
#include <QString>

class QIODevice;

#include <functional>
#include <stdexcept>

namespace fbsvc {

// Erro devolvido pelo servidor (ou pelo cliente) numa chamada de serviço: o
// texto é o de fb_interpret, linha a linha, como o servidor o deu.
class FbError : public std::runtime_error {
public:
    FbError(const QString& text, long gdsCode = 0)
        : std::runtime_error(text.toStdString()), m_gdsCode(gdsCode)
    {
    }
    QString text() const { return QString::fromStdString(what()); }
    // Primeiro código do vetor de status (isc_login, isc_io_error...); 0 quando o
    // erro não veio do servidor.
    long gdsCode() const { return m_gdsCode; }

private:
    long m_gdsCode;
};

// Operação interrompida a pedido (setCancelCheck): o servidor parou o gbak,
// ou ele terminou e o resultado é descartado por quem chamou.
class FbCancelled : public FbError {
public:
    FbCancelled() : FbError(QStringLiteral("Operação cancelada.")) {}
};

struct ServiceLogin {
    QString host = QStringLiteral("localhost");
    int port = 0;  // 0 = porta padrão
    QString user;
    QString password;
};

// Valores de isc_spb_bkp_ignore_limbo e isc_spb_bkp_non_transportable.
enum class BackupOption { IgnoreLimbo = 0x02, NonTransportable = 0x20 };
Q_DECLARE_FLAGS(BackupOptions, BackupOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(BackupOptions)
enum class RestoreMode { CreateNew, Replace };

// Linha de erro da saída detalhada do gbak ("gbak: ERROR:...").
bool isGbakErrorLine(const QString& line);

// Uma ligação com o gerenciador de serviços do servidor. Cada operação roda
// até o fim da saída do serviço, entregando linha a linha o texto detalhado
// (verbose) a `onLine`; um erro do serviço vira FbError, e também uma saída
// com linha de erro ou sem a linha com que o gbak confirma o fim (o serviço
// termina "sem erro" num arquivo de backup truncado, com o banco pela metade). O destrutor desliga
// a ligação em qualquer caminho, inclusive quando onLine lança.
//
//   fbsvc::FbService svc;
//   svc.attach(login);
//   svc.backup(u"/dados/BDDADOS.FDB"_s, u"/dados/BACKUP.fbk"_s, opções, log);
//
// Não é compartilhável entre threads; cada thread usa a sua.
class FbService {
public:
    using LineFn = std::function<void(const QString&)>;

    FbService() = default;
    ~FbService();
    FbService(const FbService&) = delete;
    FbService& operator=(const FbService&) = delete;

    // "host[/porta]:service_mgr" com usuário e senha. Lança FbError.
    void attach(const ServiceLogin& login);
    bool attached() const { return m_handle != 0; }

    // Cópia do banco `database` (caminho como o servidor o vê) para
    // `backupFile`.
    void backup(const QString& database, const QString& backupFile, BackupOptions options,
                const LineFn& onLine = {});

    // Restaura `backupFile` no banco `database`: CreateNew recusa um arquivo
    // existente; Replace o substitui. O arquivo de backup é lido por este
    // processo e enviado ao servidor pela ligação. Numa falha o arquivo `database` pode
    // ficar pela metade: quem chama restaura num nome provisório.
    void restore(const QString& backupFile, const QString& database, RestoreMode mode,
                 const LineFn& onLine = {});

    // Na restauração, chamada a cada pedaço do arquivo de backup entregue ao
    // servidor: bytes já entregues e o tamanho do arquivo.
    using InputProgressFn = std::function<void(qint64 sent, qint64 total)>;
    void setInputProgress(InputProgressFn fn) { m_inputProgress = std::move(fn); }

    // Consultada entre as consultas da saída (ao menos uma vez por
    // queryTimeout()): verdadeira, a operação é interrompida e termina em
    // FbCancelled. Na restauração o servidor recebe o fim do arquivo de backup
    // e desiste; no backup, a conexão que o gbak abriu no banco é derrubada
    // (o servidor apaga o arquivo pela metade). Quando o servidor já está
    // terminando, a operação vai até o fim e ainda assim lança FbCancelled.
    void setCancelCheck(std::function<bool()> fn) { m_cancelCheck = std::move(fn); }

    // Tempo máximo, em segundos, de cada consulta da saída do serviço; quando
    // esgota sem texto novo, a consulta é refeita (o serviço continua).
    void setQueryTimeout(int seconds) { m_queryTimeout = seconds > 0 ? seconds : 1; }
    int queryTimeout() const { return m_queryTimeout; }

    // Desliga a ligação; sem efeito quando não há ligação. Nunca lança.
    void detach() noexcept;

private:
    void run(char action, const QString& database, const QString& backupFile, quint32 options,
             const LineFn& onLine, QIODevice* input = nullptr);
    void start(const QByteArray& request);
    void waitServiceEnd() noexcept;   // até o serviço da ligação não estar mais rodando (30 s no máximo)
    void readOutput(const LineFn& onLine, QIODevice* input, const std::function<void()>& onCancel);

    unsigned int m_handle = 0;
    ServiceLogin m_login;
    InputProgressFn m_inputProgress;
    std::function<bool()> m_cancelCheck;
    int m_queryTimeout = 1;
};

// Conexões abertas no banco `database` (caminho como o servidor o vê) além
// da que esta consulta abre, pelas tabelas de monitoração do servidor (as
// internas do servidor não contam). O administrador vê as conexões de todos;
// outro usuário, só as suas. Um arquivo que o servidor não abre como banco
// (inexistente, que não é banco, de outra versão) não tem conexões: 0. Os
// demais erros (senha errada, banco em desligamento) lançam FbError.
int otherAttachments(const ServiceLogin& login, const QString& database);

// Marca tomada antes de um serviço começar: a última conexão aberta no banco
// até ali e o endereço de onde esta máquina chega ao servidor. Vazia quando o
// arquivo não é um banco que o servidor abre.
struct ServiceMark {
    qint64 lastAttachment = 0;
    QString host;
};
ServiceMark markBeforeService(const ServiceLogin& login, const QString& database);

// Derruba as conexões que um serviço (o gbak do servidor) abriu no banco
// depois da marca: do mesmo usuário, sem nome de processo e vindas deste
// endereço. Sem marca, nada. Lança FbError.
void stopServiceAttachments(const ServiceLogin& login, const QString& database, const ServiceMark& mark);

}  // namespace fbsvc
