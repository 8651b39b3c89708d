#include "platform/db/NativeReader.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QTime>

#include <ibase.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace db {

namespace {

const QDate kBaseDate(1858, 11, 17);   // dia 0 das datas do Firebird

// Transação das leituras: só leitura, READ COMMITTED (enxerga o que já foi
// confirmado por qualquer estação, e o servidor não a conta como ativa).
const char kTpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait};
constexpr int kReadTxUses = 1000;
constexpr qint64 kReadTxMs = 60 * 1000;
static_assert(sizeof(isc_tr_handle) == sizeof(unsigned int));

XSQLDA* newDa(int n)
{
    auto* da = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n)));
    da->version = SQLDA_VERSION1;
    da->sqln = short(n);
    return da;
}

bool supported(const XSQLVAR& v)
{
    switch (v.sqltype & ~1) {
    case SQL_TEXT:
    case SQL_VARYING:
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
        return true;
    default:
        return false;
    }
}

bool failed(const ISC_STATUS* status)
{
    return status[0] == 1 && status[1] > 0;
}

// ":NOME" fora de textos e comentários vira "?"; devolve os nomes na ordem.
QByteArray positional(const QString& sql, QStringList& names)
{
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            const qsizetype end = sql.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n - 1 : end;
            out += QStringView(sql).mid(i, stop - i + 1);
            i = stop;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? n - 1 : end;
            out += QStringView(sql).mid(i, stop - i + 1);
            i = stop;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype end = sql.indexOf(u"*/"_s, i + 2);
            const qsizetype stop = end < 0 ? n - 1 : end + 1;
            out += QStringView(sql).mid(i, stop - i + 1);
            i = stop;
        } else if (c == u':' && i + 1 < n && (sql.at(i + 1).isLetter() || sql.at(i + 1) == u'_')) {
            qsizetype j = i + 1;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == u'_' || sql.at(j) == u'$'))
                ++j;
            names.append(sql.mid(i + 1, j - i - 1));
            out += u'?';
            i = j - 1;
        } else {
            out += c;
        }
    }
    return out.toUtf8();
}

QVariant typedNull(const XSQLVAR& v)
{
    switch (v.sqltype & ~1) {
    case SQL_SHORT:
    case SQL_LONG:
        return v.sqlscale < 0 ? QVariant(QMetaType::fromType<QString>()) : QVariant(QMetaType::fromType<int>());
    case SQL_INT64:
        return v.sqlscale < 0 ? QVariant(QMetaType::fromType<QString>()) : QVariant(QMetaType::fromType<qlonglong>());
    case SQL_FLOAT:
    case SQL_DOUBLE:   // double nulo sai como texto nulo com HighPrecision
    case SQL_TEXT:
    case SQL_VARYING:
        return QVariant(QMetaType::fromType<QString>());
    case SQL_TIMESTAMP:
        return QVariant(QMetaType::fromType<QDateTime>());
    case SQL_TYPE_DATE:
        return QVariant(QMetaType::fromType<QDate>());
    case SQL_TYPE_TIME:
        return QVariant(QMetaType::fromType<QTime>());
    default:
        return {};
    }
}

QVariant scaled(double d)
{
    QVariant v(d);
    v.convert(QMetaType::fromType<QString>());
    return v;
}

QVariant readValue(const XSQLVAR& v)
{
    if ((v.sqltype & 1) && *v.sqlind)
        return typedNull(v);
    const char* buf = v.sqldata;
    switch (v.sqltype & ~1) {
    case SQL_VARYING: {
        short len = 0;
        std::memcpy(&len, buf, sizeof len);
        return QString::fromUtf8(buf + sizeof(short), len);
    }
    case SQL_TEXT: {
        qsizetype len = v.sqllen;
        while (len > 0 && buf[len - 1] == ' ')
            --len;
        return QString::fromUtf8(buf, len);
    }
    case SQL_SHORT: {
        short x;
        std::memcpy(&x, buf, sizeof x);
        return v.sqlscale < 0 ? scaled(double(x) * std::pow(10.0, v.sqlscale)) : QVariant(int(x));
    }
    case SQL_LONG: {
        qint32 x;
        std::memcpy(&x, buf, sizeof x);
        return v.sqlscale < 0 ? scaled(x * std::pow(10.0, v.sqlscale)) : QVariant(int(x));
    }
    case SQL_INT64: {
        qint64 x;
        std::memcpy(&x, buf, sizeof x);
        return v.sqlscale < 0 ? scaled(double(x) * std::pow(10.0, v.sqlscale)) : QVariant(qlonglong(x));
    }
    case SQL_FLOAT: {
        float x;
        std::memcpy(&x, buf, sizeof x);
        return v.sqlscale < 0 ? scaled(double(x)) : QVariant(double(x));
    }
    case SQL_DOUBLE: {
        double x;
        std::memcpy(&x, buf, sizeof x);
        return v.sqlscale < 0 ? scaled(x) : QVariant(x);
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, buf, sizeof ts);
        return QDateTime(kBaseDate.addDays(ts.timestamp_date), QTime(0, 0).addMSecs(int(ts.timestamp_time / 10)));
    }
    case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, buf, sizeof d);
        return kBaseDate.addDays(d);
    }
    case SQL_TYPE_TIME: {
        ISC_TIME t;
        std::memcpy(&t, buf, sizeof t);
        return QTime(0, 0).addMSecs(int(t / 10));
    }
    default:
        return {};
    }
}

// O valor no parâmetro, convertido como o driver converte.
void writeValue(XSQLVAR& v, const QVariant& val)
{
    if (v.sqltype & 1) {
        if (val.isNull()) {
            *v.sqlind = -1;
            return;
        }
        *v.sqlind = 0;
    }
    char* buf = v.sqldata;
    const double mult = std::pow(10.0, -v.sqlscale);
    switch (v.sqltype & ~1) {
    case SQL_INT64: {
        const qint64 x = v.sqlscale < 0 ? qint64(std::floor(0.5 + val.toDouble() * mult)) : val.toLongLong();
        std::memcpy(buf, &x, sizeof x);
        break;
    }
    case SQL_LONG: {
        const qint32 x = v.sqlscale < 0 ? qint32(std::floor(0.5 + val.toDouble() * mult)) : qint32(val.toInt());
        std::memcpy(buf, &x, sizeof x);
        break;
    }
    case SQL_SHORT: {
        const short x = v.sqlscale < 0 ? short(std::floor(0.5 + val.toDouble() * mult)) : short(val.toInt());
        std::memcpy(buf, &x, sizeof x);
        break;
    }
    case SQL_FLOAT: {
        const float x = float(val.toDouble());
        std::memcpy(buf, &x, sizeof x);
        break;
    }
    case SQL_DOUBLE: {
        const double x = val.toDouble();
        std::memcpy(buf, &x, sizeof x);
        break;
    }
    case SQL_TIMESTAMP: {
        const QDateTime dt = val.toDateTime();
        ISC_TIMESTAMP ts;
        ts.timestamp_date = ISC_DATE(kBaseDate.daysTo(dt.date()));
        ts.timestamp_time = ISC_TIME(QTime(0, 0).msecsTo(dt.time()) * 10);
        std::memcpy(buf, &ts, sizeof ts);
        break;
    }
    case SQL_TYPE_DATE: {
        const ISC_DATE d = ISC_DATE(kBaseDate.daysTo(val.toDate()));
        std::memcpy(buf, &d, sizeof d);
        break;
    }
    case SQL_TYPE_TIME: {
        const ISC_TIME t = ISC_TIME(QTime(0, 0).msecsTo(val.toTime()) * 10);
        std::memcpy(buf, &t, sizeof t);
        break;
    }
    case SQL_VARYING: {
        const QByteArray s = val.toString().toUtf8();
        const short len = short(qMin<qsizetype>(s.size(), v.sqllen));   // o driver corta no tamanho
        std::memcpy(buf, &len, sizeof len);
        std::memcpy(buf + sizeof(short), s.constData(), size_t(len));
        break;
    }
    case SQL_TEXT: {
        const QByteArray s = val.toString().toUtf8();
        const qsizetype len = qMin<qsizetype>(s.size(), v.sqllen);
        std::memcpy(buf, s.constData(), size_t(len));
        std::memset(buf + len, ' ', size_t(v.sqllen - len));
        break;
    }
    default:
        break;
    }
}

size_t bufferSize(const XSQLVAR& v)
{
    return (v.sqltype & ~1) == SQL_VARYING ? size_t(v.sqllen) + sizeof(short) : size_t(qMax<short>(v.sqllen, 8));
}

}  // namespace

struct NativeReader::Statement {
    isc_stmt_handle stmt = 0;
    XSQLDA* out = nullptr;
    XSQLDA* in = nullptr;
    std::vector<std::vector<char>> buffers;
    std::vector<short> indicators;
    QStringList paramNames;                       // nome do parâmetro de cada "?"
    std::shared_ptr<const QStringList> columns;

    ~Statement()
    {
        if (stmt) {
            ISC_STATUS_ARRAY st;
            isc_dsql_free_statement(st, &stmt, DSQL_drop);
        }
        std::free(out);
        std::free(in);
    }

    void bindBuffers()
    {
        int total = 0;
        for (XSQLDA* da : {out, in})
            total += da->sqld;
        buffers.resize(size_t(total));
        indicators.assign(size_t(total), 0);
        int k = 0;
        for (XSQLDA* da : {out, in}) {
            for (int i = 0; i < da->sqld; ++i, ++k) {
                XSQLVAR& v = da->sqlvar[i];
                buffers[size_t(k)].assign(bufferSize(v), 0);
                v.sqldata = buffers[size_t(k)].data();
                v.sqlind = &indicators[size_t(k)];
            }
        }
    }
};

NativeReader::NativeReader(QSqlDatabase& database) : m_database(database) {}

NativeReader::~NativeReader()
{
    clear();
}

void NativeReader::clear()
{
    m_statements.clear();
    endReadTransaction();
}

void NativeReader::endReadTransaction() noexcept
{
    if (m_readTx) {
        ISC_STATUS_ARRAY st;
        isc_tr_handle tr = m_readTx;
        isc_commit_transaction(st, &tr);   // conexão perdida: nada a fazer
        m_readTx = 0;
    }
    m_readTxUses = 0;
}

namespace {

bool dbHandle(QSqlDatabase& database, isc_db_handle& handle)
{
    if (!database.isOpen() || !database.driver())
        return false;
    const QVariant h = database.driver()->handle();
    // O driver entrega o isc_db_handle do anexo (um inteiro sem sinal no fbclient 3).
    if (!h.isValid() || (qstrcmp(h.typeName(), "isc_db_handle") != 0
                         && h.metaType() != QMetaType::fromType<isc_db_handle>()))
        return false;
    handle = *static_cast<const isc_db_handle*>(h.constData());
    return handle != 0;
}

}  // namespace

NativeReader::Statement* NativeReader::prepare(const QString& sql)
{
    isc_db_handle dbh = 0;
    if (!dbHandle(m_database, dbh))
        return nullptr;
    auto s = std::make_shared<Statement>();
    const QByteArray text = positional(sql, s->paramNames);
    ISC_STATUS_ARRAY st;
    isc_tr_handle tr = 0;
    if (isc_start_transaction(st, &tr, 1, &dbh, short(sizeof kTpb), kTpb))
        return nullptr;
    bool cacheable = false;
    do {
        if (isc_dsql_allocate_statement(st, &dbh, &s->stmt))
            break;
        s->out = newDa(8);
        if (isc_dsql_prepare(st, &tr, &s->stmt, 0, text.constData(), SQL_DIALECT_V6, s->out))
            break;
        const char item[] = {isc_info_sql_stmt_type};
        char info[16];
        if (isc_dsql_sql_info(st, &s->stmt, sizeof item, item, sizeof info, info) || info[0] != isc_info_sql_stmt_type)
            break;
        const short len = short(isc_vax_integer(info + 1, 2));
        if (isc_vax_integer(info + 3, len) != isc_info_sql_stmt_select) {
            isc_commit_transaction(st, &tr);
            m_statements.insert(sql, nullptr);   // outro tipo de comando: sempre pelo driver
            return nullptr;
        }
        if (s->out->sqld > s->out->sqln) {
            const int n = s->out->sqld;
            std::free(s->out);
            s->out = newDa(n);
            if (isc_dsql_describe(st, &s->stmt, SQL_DIALECT_V6, s->out))
                break;
        }
        s->in = newDa(8);
        if (isc_dsql_describe_bind(st, &s->stmt, SQL_DIALECT_V6, s->in))
            break;
        if (s->in->sqld > s->in->sqln) {
            const int n = s->in->sqld;
            std::free(s->in);
            s->in = newDa(n);
            if (isc_dsql_describe_bind(st, &s->stmt, SQL_DIALECT_V6, s->in))
                break;
        }
        cacheable = s->in->sqld == s->paramNames.size();
        for (XSQLDA* da : {s->out, s->in})
            for (int i = 0; cacheable && i < da->sqld; ++i)
                cacheable = supported(da->sqlvar[i]);
    } while (false);
    if (tr) {
        ISC_STATUS_ARRAY st2;
        isc_commit_transaction(st2, &tr);
    }
    if (!cacheable) {
        // Erro de preparo: o caminho do driver repete e informa do jeito de sempre.
        if (!failed(st))
            m_statements.insert(sql, nullptr);
        return nullptr;
    }
    auto names = std::make_shared<QStringList>();
    for (int i = 0; i < s->out->sqld; ++i) {
        const XSQLVAR& v = s->out->sqlvar[i];
        names->append(QString::fromLatin1(v.aliasname, v.aliasname_length).simplified());
    }
    s->columns = names;
    s->bindBuffers();
    // Um limite folgado: passou dele, recomeça (os comandos do sistema são poucos).
    if (m_statements.size() >= 500)
        m_statements.clear();
    Statement* raw = s.get();
    m_statements.insert(sql, std::move(s));
    return raw;
}

std::optional<Rows> NativeReader::select(const QString& sql, const Binds& binds, qint64& rowsRead)
{
    Statement* s = nullptr;
    const auto found = m_statements.constFind(sql);
    if (found != m_statements.cend()) {
        if (!*found)
            return std::nullopt;
        s = found->get();
    } else {
        s = prepare(sql);
        if (!s)
            return std::nullopt;
    }
    isc_db_handle dbh = 0;
    if (!dbHandle(m_database, dbh)) {
        clear();
        return std::nullopt;
    }

    for (int i = 0; i < s->in->sqld; ++i) {
        const QString& name = s->paramNames.at(i);
        QVariant value;
        for (const auto& [n, v] : binds)
            if (n == name || (n.startsWith(u':') && QStringView(n).mid(1) == name)) {   // como o driver
                value = v;
                break;
            }
        writeValue(s->in->sqlvar[i], value);
    }

    // A transação de leitura da conexão, trocada de tempos em tempos.
    const qint64 agora = QDateTime::currentMSecsSinceEpoch();
    if (m_readTx && (m_readTxUses >= kReadTxUses || agora - m_readTxStarted > kReadTxMs))
        endReadTransaction();
    ISC_STATUS_ARRAY st;
    // Qualquer erro aqui volta ao caminho do driver, que repete a leitura e
    // informa o erro do jeito de sempre (e reabre uma conexão que caiu: no
    // anexo derrubado o cliente do Firebird chega a relatar outro erro, como
    // um cursor ainda aberto). Os comandos guardados e a transação são soltos.
    const auto fallback = [&]() -> std::optional<Rows> {
        ISC_STATUS_ARRAY st2;
        if (s->stmt)
            isc_dsql_free_statement(st2, &s->stmt, DSQL_close);
        clear();
        return std::nullopt;
    };
    if (!m_readTx) {
        isc_tr_handle tr = 0;
        if (isc_start_transaction(st, &tr, 1, &dbh, short(sizeof kTpb), kTpb))
            return fallback();
        m_readTx = tr;
        m_readTxStarted = agora;
    }
    ++m_readTxUses;
    isc_tr_handle tr = m_readTx;
    if (isc_dsql_execute(st, &tr, &s->stmt, SQL_DIALECT_V6, s->in->sqld ? s->in : nullptr)) {
        if (st[1] == isc_read_only_trans) {
            // Um SELECT que grava (procedimento selecionável): pelo driver.
            m_statements.insert(sql, nullptr);
            return std::nullopt;
        }
        return fallback();
    }
    Rows rows;
    const int ncols = s->out->sqld;
    for (;;) {
        const ISC_STATUS r = isc_dsql_fetch(st, &s->stmt, SQL_DIALECT_V6, s->out);
        if (r == 100)
            break;
        if (r) {
            if (st[1] == isc_read_only_trans) {
                ISC_STATUS_ARRAY st2;
                isc_dsql_free_statement(st2, &s->stmt, DSQL_close);
                m_statements.insert(sql, nullptr);
                return std::nullopt;
            }
            return fallback();
        }
        QVariantList values;
        values.reserve(ncols);
        for (int i = 0; i < ncols; ++i)
            values.append(readValue(s->out->sqlvar[i]));
        rows.emplace_back(s->columns, std::move(values));
        ++rowsRead;
    }
    if (isc_dsql_free_statement(st, &s->stmt, DSQL_close))
        return fallback();
    return rows;
}

}  // namespace db
