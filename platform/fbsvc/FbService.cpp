#include "platform/fbsvc/FbService.h"

#include <QByteArray>
#include <QFile>

#include <ibase.h>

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

QString serviceName(const ServiceLogin& login)
{
    QString host = login.host.trimmed();
    if (host.isEmpty())
        host = u"localhost"_s;
    if (login.port > 0)
        host += u'/' + QString::number(login.port);
    return host + u":service_mgr"_s;
}

}  // namespace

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
    run(char(isc_action_svc_restore), database, backupFile,
        mode == RestoreMode::Replace ? quint32(isc_spb_res_replace) : quint32(isc_spb_res_create), onLine);
}

// Backup e restauração levam os mesmos parâmetros: banco, arquivo de backup,
// saída detalhada e opções.
void FbService::run(char action, const QString& database, const QString& backupFile, quint32 options,
                    const LineFn& onLine)
{
    SpbWriter spb(action);
    spb.text(char(isc_spb_dbname), database);
    spb.text(char(isc_spb_bkp_file), backupFile);
    spb.flag(char(isc_spb_verbose));
    spb.number(char(isc_spb_options), options);
    start(spb.bytes());
    readOutput(onLine);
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
// no status de uma consulta.
void FbService::readOutput(const LineFn& onLine)
{
    char send[7];
    send[0] = char(isc_info_svc_timeout);
    send[1] = 4;
    send[2] = 0;
    for (int i = 0; i < 4; ++i)
        send[3 + i] = char((quint32(m_queryTimeout) >> (8 * i)) & 0xFF);
    const char request[] = {char(isc_info_svc_line)};
    std::vector<char> buffer(32 * 1024);

    for (;;) {
        ISC_STATUS status[ISC_STATUS_LENGTH] = {};
        isc_svc_handle handle = m_handle;
        if (isc_service_query(status, &handle, nullptr, sizeof send, send, sizeof request, request,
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
            } else if (item == char(isc_info_svc_timeout) || item == char(isc_info_data_not_ready)) {
                waiting = true;
            } else if (item == char(isc_info_truncated)) {
                continue;
            } else {
                throw FbError(u"Resposta inesperada do gerenciador de serviços (item %1)."_s.arg(int(item)));
            }
        }
        if (!gotText && !waiting)
            return;
    }
}

}  // namespace fbsvc
