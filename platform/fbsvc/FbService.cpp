#include "platform/fbsvc/FbService.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

#include <ibase.h>

#include <algorithm>
#include <type_traits>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace fbsvc {

static_assert(std::is_same_v<isc_svc_handle, unsigned int>,
              "a ligação de serviço é guardada como unsigned int");

static_assert(int(BackupOption::IgnoreLimbo) == isc_spb_bkp_ignore_limbo);
static_assert(int(BackupOption::NonTransportable) == isc_spb_bkp_non_transportable);

namespace {

// Texto do vetor de status, uma mensagem por linha, como o servidor a deu.
FbError statusError(const ISC_STATUS* status)
{
    QStringList lines;
    char text[1024];
    const ISC_STATUS* cursor = status;
    while (fb_interpret(text, sizeof text, &cursor) > 0)
        lines << QString::fromUtf8(text);
    if (lines.isEmpty())
        lines << u"Erro desconhecido do gerenciador de serviços."_s;
    return FbError(lines.join(u'\n'), long(status[1]));
}

// Parâmetros do pedido de ação: marcador + tamanho em 2 bytes + texto, ou
// marcador + número em 4 bytes, ambos little-endian.
class SpbWriter {
public:
    explicit SpbWriter(char action) { m_bytes.append(action); }

    void text(char tag, const QString& value)
    {
        const QByteArray bytes = QFile::encodeName(value);
        if (bytes.size() > 0xFFFF)
            throw FbError(u"Caminho longo demais para o gerenciador de serviços: "_s + value);
        m_bytes.append(tag);
        m_bytes.append(char(bytes.size() & 0xFF));
        m_bytes.append(char((bytes.size() >> 8) & 0xFF));
        m_bytes.append(bytes);
    }

    void flag(char tag) { m_bytes.append(tag); }

    void number(char tag, quint32 value)
    {
        m_bytes.append(tag);
        for (int i = 0; i < 4; ++i)
            m_bytes.append(char((value >> (8 * i)) & 0xFF));
    }

    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Parâmetros da ligação: versão 2, tamanhos de um byte.
void appendLoginItem(QByteArray& spb, char tag, const QString& value)
{
    const QByteArray bytes = value.toUtf8();
    if (bytes.size() > 255)
        throw FbError(u"Usuário ou senha longos demais para o gerenciador de serviços."_s);
    spb.append(tag);
    spb.append(char(bytes.size()));
    spb.append(bytes);
}

QString serverName(const ServiceLogin& login)
{
    QString host = login.host.trimmed();
    if (host.isEmpty())
        host = u"localhost"_s;
    if (login.port > 0)
        host += u'/' + QString::number(login.port);
    return host;
}

QString serviceName(const ServiceLogin& login)
{
    return serverName(login) + u":service_mgr"_s;
}

// "host[/porta]:caminho" de uma ligação com um banco.
QByteArray databaseName(const ServiceLogin& login, const QString& database)
{
    return serverName(login).toUtf8() + ':' + QFile::encodeName(database);
}

}  // namespace

bool isGbakErrorLine(const QString& line)
{
    static const QRegularExpression error(u"^gbak:\\s*ERROR|Exiting before completion due to errors"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    return error.match(line).hasMatch();
}

namespace {

// Erros de quem abre um arquivo que não é (ou não é mais) um banco deste
// servidor.
bool isNotADatabase(long gdsCode)
{
    return gdsCode == isc_bad_db_format || gdsCode == isc_wrong_ods || gdsCode == isc_io_error ||
           gdsCode == isc_sys_request;
}

}  // namespace

namespace {

// Uma conexão curta com o banco para as tabelas de monitoração, numa
// transação que se desfaz no fim (o DELETE em MON$ATTACHMENTS age na hora).
class MonitorConnection {
public:
    // Falso (sem lançar) quando o arquivo não é um banco que o servidor abre.
    bool open(const ServiceLogin& login, const QString& database)
    {
        QByteArray dpb;
        dpb.append(char(isc_dpb_version1));
        auto item = [&dpb](char tag, const QByteArray& value) {
            if (value.size() > 255)
                throw FbError(u"Usuário ou senha longos demais."_s);
            dpb.append(tag);
            dpb.append(char(value.size()));
            dpb.append(value);
        };
        item(char(isc_dpb_user_name), login.user.toUtf8());
        item(char(isc_dpb_password), login.password.toUtf8());
        item(char(isc_dpb_lc_ctype), QByteArrayLiteral("UTF8"));

        const QByteArray name = databaseName(login, database);
        ISC_STATUS status[ISC_STATUS_LENGTH] = {};
        if (isc_attach_database(status, short(name.size()), name.constData(), &m_db, short(dpb.size()),
                                dpb.constData())) {
            m_db = 0;
            if (isNotADatabase(long(status[1])))
                return false;
            throw statusError(status);
        }
        if (isc_start_transaction(status, &m_tr, 1, &m_db, 0, nullptr)) {
            m_tr = 0;
            throw statusError(status);
        }
        return true;
    }

    ~MonitorConnection()
    {
        ISC_STATUS ignored[ISC_STATUS_LENGTH] = {};
        if (m_tr)
            isc_rollback_transaction(ignored, &m_tr);
        if (m_db)
            isc_detach_database(ignored, &m_db);
    }

    // Comando com parâmetros e colunas já descritos pelo chamador.
    void exec(const char* sql, XSQLDA* in, XSQLDA* out)
    {
        ISC_STATUS status[ISC_STATUS_LENGTH] = {};
        if (isc_dsql_exec_immed2(status, &m_db, &m_tr, 0, sql, SQL_DIALECT_V6, in, out))
            throw statusError(status);
    }

private:
    isc_db_handle m_db = 0;
    isc_tr_handle m_tr = 0;
};

// Descritor de até duas colunas (ou parâmetros) sobre memória do chamador.
struct SqlVars {
    alignas(XSQLDA) char buffer[XSQLDA_LENGTH(2)] = {};
    XSQLDA* da()
    {
        auto* d = reinterpret_cast<XSQLDA*>(buffer);
        d->version = SQLDA_VERSION1;
        d->sqln = 2;
        return d;
    }
    void set(int i, short type, short len, void* data, short* nullFlag)
    {
        XSQLDA* d = da();
        d->sqld = short(i + 1);
        d->sqlvar[i].sqltype = nullFlag ? short(type + 1) : type;
        d->sqlvar[i].sqllen = len;
        d->sqlvar[i].sqldata = static_cast<ISC_SCHAR*>(data);
        d->sqlvar[i].sqlind = nullFlag;
    }
};

// Texto VARCHAR no formato do descritor: tamanho e bytes.
struct Varying {
    short length = 0;
    char text[256] = {};
};

}  // namespace

int otherAttachments(const ServiceLogin& login, const QString& database)
{
    MonitorConnection c;
    if (!c.open(login, database))
        return 0;
    ISC_LONG count = 0;
    short nullFlag = 0;
    SqlVars out;
    out.set(0, SQL_LONG, sizeof(ISC_LONG), &count, &nullFlag);
    c.exec("SELECT CAST(COUNT(*) AS INTEGER) FROM MON$ATTACHMENTS"
           " WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND COALESCE(MON$SYSTEM_FLAG, 0) = 0",
           nullptr, out.da());
    return nullFlag ? 0 : int(count);
}

ServiceMark markBeforeService(const ServiceLogin& login, const QString& database)
{
    MonitorConnection c;
    if (!c.open(login, database))
        return {};
    ISC_INT64 id = 0;
    short idNull = 0;
    Varying address;
    short addressNull = 0;
    SqlVars out;
    out.set(0, SQL_INT64, sizeof(ISC_INT64), &id, &idNull);
    out.set(1, SQL_VARYING, short(sizeof address.text), &address, &addressNull);
    c.exec("SELECT CAST(MON$ATTACHMENT_ID AS BIGINT), CAST(MON$REMOTE_ADDRESS AS VARCHAR(255))"
           " FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION",
           nullptr, out.da());
    ServiceMark mark;
    mark.lastAttachment = idNull ? 0 : qint64(id);
    // "127.0.0.1/49920": a conexão do serviço vem do mesmo endereço, noutra porta.
    const QString from = addressNull ? QString()
                                     : QString::fromUtf8(address.text, qBound(0, int(address.length), 255));
    mark.host = from.section(u'/', 0, 0);
    return mark;
}

void stopServiceAttachments(const ServiceLogin& login, const QString& database, const ServiceMark& mark)
{
    if (mark.lastAttachment <= 0)
        return;
    MonitorConnection c;
    if (!c.open(login, database))
        return;
    ISC_INT64 after = mark.lastAttachment;
    const QByteArray host = (mark.host.isEmpty() ? QString() : mark.host + u'/').toUtf8().left(255);
    Varying prefix;
    prefix.length = short(host.size());
    std::copy(host.begin(), host.end(), prefix.text);
    SqlVars in;
    in.set(0, SQL_INT64, sizeof(ISC_INT64), &after, nullptr);
    in.set(1, SQL_VARYING, short(sizeof prefix.text), &prefix, nullptr);
    // A conexão que o gbak do servidor abre no banco: do mesmo usuário, sem
    // nome de processo (os programas clientes mandam o seu), do endereço desta
    // máquina e aberta depois da marca.
    c.exec("DELETE FROM MON$ATTACHMENTS"
           " WHERE MON$ATTACHMENT_ID > ? AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION"
           " AND COALESCE(MON$SYSTEM_FLAG, 0) = 0 AND MON$USER = CURRENT_USER"
           " AND MON$REMOTE_PROCESS IS NULL AND MON$REMOTE_ADDRESS STARTING WITH ?",
           in.da(), nullptr);
}

FbService::~FbService()
{
    detach();
}

void FbService::attach(const ServiceLogin& login)
{
    detach();
    QByteArray spb;
    spb.append(char(isc_spb_version));
    spb.append(char(isc_spb_current_version));
    appendLoginItem(spb, char(isc_spb_user_name), login.user);
    appendLoginItem(spb, char(isc_spb_password), login.password);

    const QByteArray name = serviceName(login).toUtf8();
    ISC_STATUS status[ISC_STATUS_LENGTH] = {};
    isc_svc_handle handle = 0;
    if (isc_service_attach(status, static_cast<unsigned short>(name.size()), name.constData(), &handle,
                           static_cast<unsigned short>(spb.size()), spb.constData())) {
        throw statusError(status);
    }
    m_handle = handle;
    m_login = login;
}

void FbService::detach() noexcept
{
    if (m_handle == 0)
        return;
    ISC_STATUS status[ISC_STATUS_LENGTH] = {};
    isc_svc_handle handle = m_handle;
    isc_service_detach(status, &handle);
    m_handle = 0;
}

void FbService::backup(const QString& database, const QString& backupFile, BackupOptions options,
                       const LineFn& onLine)
{
    run(char(isc_action_svc_backup), database, backupFile, quint32(options.toInt()), onLine);
}

void FbService::restore(const QString& backupFile, const QString& database, RestoreMode mode,
                        const LineFn& onLine)
{
    // O arquivo é lido aqui e entregue ao servidor pela própria ligação
    // ("stdin" do gbak): o usuário do servidor não precisa poder ler o backup,
    // que é só do dono.
    QFile input(backupFile);
    if (!input.open(QIODevice::ReadOnly))
        throw FbError(u"Não foi possível abrir o arquivo de backup %1: %2"_s.arg(backupFile, input.errorString()));
    run(char(isc_action_svc_restore), database, u"stdin"_s,
        mode == RestoreMode::Replace ? quint32(isc_spb_res_replace) : quint32(isc_spb_res_create), onLine,
        &input);
}

// Backup e restauração levam os mesmos parâmetros: banco, arquivo de backup,
// saída detalhada e opções.
void FbService::run(char action, const QString& database, const QString& backupFile, quint32 options,
                    const LineFn& onLine, QIODevice* input)
{
    SpbWriter spb(action);
    spb.text(char(isc_spb_dbname), database);
    spb.text(char(isc_spb_bkp_file), backupFile);
    spb.flag(char(isc_spb_verbose));
    spb.number(char(isc_spb_options), options);

    // Para interromper um backup é preciso achar depois a conexão que o gbak
    // abre no banco; sem a marca, o backup cancelado vai até o fim.
    const bool isBackup = action == char(isc_action_svc_backup);
    ServiceMark mark;
    if (isBackup && m_cancelCheck) {
        try {
            mark = markBeforeService(m_login, database);
        } catch (const FbError&) {
        }
    }
    start(spb.bytes());

    // O serviço pode terminar sem erro sem ter feito tudo (um backup truncado
    // restaura só o começo): vale a linha que o gbak escreve ao concluir, e
    // nenhuma linha de erro.
    const QString done = isBackup ? u"gbak:closing file, committing, and finishing"_s
                                  : u"gbak:finishing, closing, and going home"_s;
    bool completed = false;
    bool cancelled = false;
    QString firstError;
    readOutput(
        [&](const QString& line) {
            if (line.startsWith(done))
                completed = true;
            else if (firstError.isEmpty() && isGbakErrorLine(line))
                firstError = line;
            if (onLine)
                onLine(line);
        },
        input,
        [&] {
            cancelled = true;
            if (isBackup) {
                try {
                    stopServiceAttachments(m_login, database, mark);
                } catch (const FbError&) {
                    // O backup segue até o fim e é descartado.
                }
            }
        });
    if (cancelled) {
        // O gbak ainda apaga o arquivo pela metade depois de acusar o erro:
        // espera-se o serviço acabar de fato. Depois a ligação é refeita (o
        // serviço interrompido deixa o erro dele nela, e o próximo pedido o
        // receberia).
        waitServiceEnd();
        detach();
        try {
            attach(m_login);
        } catch (const FbError&) {
        }
        throw FbCancelled();
    }
    if (!firstError.isEmpty())
        throw FbError(firstError);
    if (!completed)
        throw FbError(isBackup ? u"O servidor não confirmou o fim do backup."_s
                               : u"O servidor não confirmou o fim da restauração: o arquivo de backup está "
                                 u"incompleto ou danificado."_s);
}

void FbService::waitServiceEnd() noexcept
{
    QElapsedTimer elapsed;
    elapsed.start();
    const char request[] = {char(isc_info_svc_running)};
    int errors = 0;
    while (m_handle != 0 && elapsed.elapsed() < 30000) {
        char buffer[16] = {};
        ISC_STATUS status[ISC_STATUS_LENGTH] = {};
        isc_svc_handle handle = m_handle;
        if (isc_service_query(status, &handle, nullptr, 0, nullptr, sizeof request, request, sizeof buffer, buffer)) {
            // O erro do serviço chega uma vez, e a consulta seguinte responde;
            // dois seguidos: a ligação não serve mais (o servidor a fechou).
            if (++errors >= 2)
                return;
            continue;
        }
        errors = 0;
        if (buffer[0] != char(isc_info_svc_running) || isc_vax_integer(buffer + 1, 4) == 0)
            return;
        QThread::msleep(20);
    }
}

void FbService::start(const QByteArray& request)
{
    if (m_handle == 0)
        throw FbError(u"Não há ligação com o gerenciador de serviços."_s);
    ISC_STATUS status[ISC_STATUS_LENGTH] = {};
    isc_svc_handle handle = m_handle;
    if (isc_service_start(status, &handle, nullptr, static_cast<unsigned short>(request.size()),
                          request.constData())) {
        throw statusError(status);
    }
}

// Uma linha por consulta. Quando o tempo da consulta esgota, o servidor
// responde com uma linha vazia marcada por isc_info_svc_timeout (ou
// isc_info_data_not_ready): consulta-se de novo. Uma linha vazia sem marca é o
// fim da saída. Um erro do serviço (banco inexistente, arquivo travado) chega
// no status de uma consulta. Com `input`, o serviço pede dados
// (isc_info_svc_stdin, quantos bytes quer) e a consulta seguinte os leva numa
// isc_info_svc_line; tamanho 0 é o fim do arquivo.
void FbService::readOutput(const LineFn& onLine, QIODevice* input, const std::function<void()>& onCancel)
{
    QByteArray timeout;
    timeout.append(char(isc_info_svc_timeout));
    timeout.append(char(4));
    timeout.append(char(0));
    for (int i = 0; i < 4; ++i)
        timeout.append(char((quint32(m_queryTimeout) >> (8 * i)) & 0xFF));
    QByteArray request;
    if (input)
        request.append(char(isc_info_svc_stdin));
    request.append(char(isc_info_svc_line));
    std::vector<char> buffer(32 * 1024);
    quint32 wanted = 0;        // bytes que o serviço pediu na última resposta
    QString inputError;        // falha de leitura: o serviço recebe o fim do arquivo
    bool cancelled = false;    // cancelado: o serviço recebe o fim do arquivo

    for (;;) {
        if (!cancelled && m_cancelCheck && m_cancelCheck()) {
            cancelled = true;
            onCancel();
        }
        QByteArray send = timeout;
        if (wanted > 0) {
            // Cabe numa consulta: tamanho total em 16 bits.
            const qint64 room = 0xFFFF - 1 - send.size() - 3 - 1;
            QByteArray chunk;
            if (inputError.isEmpty() && !cancelled) {
                chunk = input->read(std::min<qint64>(wanted, room));
                if (chunk.isEmpty() && !input->atEnd()) {
                    inputError = input->errorString();
                    chunk.clear();
                }
            }
            if (m_inputProgress && !chunk.isEmpty())
                m_inputProgress(input->pos(), input->size());
            send.append(char(isc_info_svc_line));
            send.append(char(chunk.size() & 0xFF));
            send.append(char((chunk.size() >> 8) & 0xFF));
            send.append(chunk);
            wanted = 0;
        }
        send.append(char(isc_info_end));

        ISC_STATUS status[ISC_STATUS_LENGTH] = {};
        isc_svc_handle handle = m_handle;
        if (isc_service_query(status, &handle, nullptr, static_cast<unsigned short>(send.size()),
                              send.constData(), static_cast<unsigned short>(request.size()), request.constData(),
                              static_cast<unsigned short>(buffer.size()), buffer.data())) {
            if (cancelled)
                return;   // o gbak parou com erro porque foi cancelado
            throw statusError(status);
        }

        const char* p = buffer.data();
        const char* const end = p + buffer.size();
        bool gotText = false;
        bool waiting = false;
        while (p < end && *p != char(isc_info_end)) {
            const char item = *p++;
            if (item == char(isc_info_svc_line)) {
                if (end - p < 2)
                    break;
                const int length = int(isc_vax_integer(p, 2));
                p += 2;
                if (length > end - p)
                    throw FbError(u"Resposta do gerenciador de serviços malformada."_s);
                if (length > 0)
                    gotText = true;
                if (length > 0 && onLine) {
                    QString line = QString::fromUtf8(p, length);
                    while (!line.isEmpty() && line.back().isSpace())
                        line.chop(1);
                    onLine(line);
                }
                p += length;
            } else if (item == char(isc_info_svc_stdin)) {
                if (end - p < 4)
                    throw FbError(u"Resposta do gerenciador de serviços malformada."_s);
                wanted = quint32(isc_vax_integer(p, 4));
                p += 4;
                if (!input)
                    wanted = 0;
            } else if (item == char(isc_info_svc_timeout) || item == char(isc_info_data_not_ready)) {
                waiting = true;
            } else if (item == char(isc_info_truncated)) {
                continue;
            } else {
                throw FbError(u"Resposta inesperada do gerenciador de serviços (item %1)."_s.arg(int(item)));
            }
        }
        if (!gotText && !waiting && wanted == 0)
            break;
    }
    if (!inputError.isEmpty())
        throw FbError(u"Erro ao ler o arquivo de backup: "_s + inputError);
}

}  // namespace fbsvc
