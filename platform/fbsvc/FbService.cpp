#include "platform/fbsvc/FbService.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QRegularExpression>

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

int otherAttachments(const ServiceLogin& login, const QString& database)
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
    isc_db_handle db = 0;
    if (isc_attach_database(status, short(name.size()), name.constData(), &db, short(dpb.size()),
                            dpb.constData())) {
        if (isNotADatabase(long(status[1])))
            return 0;
        throw statusError(status);
    }

    isc_tr_handle tr = 0;
    ISC_LONG count = 0;
    short nullFlag = 0;
    const auto finish = [&] {
        ISC_STATUS ignored[ISC_STATUS_LENGTH] = {};
        if (tr)
            isc_rollback_transaction(ignored, &tr);
        isc_detach_database(ignored, &db);
    };
    if (isc_start_transaction(status, &tr, 1, &db, 0, nullptr)) {
        const FbError e = statusError(status);
        finish();
        throw e;
    }
    alignas(XSQLDA) char daBuffer[XSQLDA_LENGTH(1)] = {};
    auto* out = reinterpret_cast<XSQLDA*>(daBuffer);
    out->version = SQLDA_VERSION1;
    out->sqln = 1;
    out->sqld = 1;
    out->sqlvar[0].sqltype = SQL_LONG + 1;
    out->sqlvar[0].sqllen = sizeof(ISC_LONG);
    out->sqlvar[0].sqldata = reinterpret_cast<ISC_SCHAR*>(&count);
    out->sqlvar[0].sqlind = &nullFlag;
    static const char sql[] =
        "SELECT CAST(COUNT(*) AS INTEGER) FROM MON$ATTACHMENTS"
        " WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND COALESCE(MON$SYSTEM_FLAG, 0) = 0";
    if (isc_dsql_exec_immed2(status, &db, &tr, 0, sql, SQL_DIALECT_V6, nullptr, out)) {
        const FbError e = statusError(status);
        finish();
        throw e;
    }
    finish();
    return nullFlag ? 0 : int(count);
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
    start(spb.bytes());

    // O serviço pode terminar sem erro sem ter feito tudo (um backup truncado
    // restaura só o começo): vale a linha que o gbak escreve ao concluir, e
    // nenhuma linha de erro.
    const bool isBackup = action == char(isc_action_svc_backup);
    const QString done = isBackup ? u"gbak:closing file, committing, and finishing"_s
                                  : u"gbak:finishing, closing, and going home"_s;
    bool completed = false;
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
        input);
    if (!firstError.isEmpty())
        throw FbError(firstError);
    if (!completed)
        throw FbError(isBackup ? u"O servidor não confirmou o fim do backup."_s
                               : u"O servidor não confirmou o fim da restauração: o arquivo de backup está "
                                 u"incompleto ou danificado."_s);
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
void FbService::readOutput(const LineFn& onLine, QIODevice* input)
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

    for (;;) {
        QByteArray send = timeout;
        if (wanted > 0) {
            // Cabe numa consulta: tamanho total em 16 bits.
            const qint64 room = 0xFFFF - 1 - send.size() - 3 - 1;
            QByteArray chunk;
            if (inputError.isEmpty()) {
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
