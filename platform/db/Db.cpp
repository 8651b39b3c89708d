#include "platform/db/Db.h"

#include "platform/db/NativeReader.h"

#include <QAtomicInt>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::Literals::StringLiterals;

namespace db {

namespace {

QAtomicInt g_connectionSerial;

// Tipos nativos do Firebird (XSQLVAR.sqltype sem o bit de nulo).
constexpr int kSqlText = 452;   // CHAR(n)

// Só comandos de dados informam linhas afetadas (o driver reclama nos demais).
bool isDml(const QString& sql)
{
    const QString head = sql.trimmed().left(7).toUpper();
    return head.startsWith(u"INSERT") || head.startsWith(u"UPDATE") || head.startsWith(u"DELETE") ||
           head.startsWith(u"MERGE");
}

// Comandos de esquema: mudam o que os comandos preparados guardados leem.
bool isDdl(const QString& sql)
{
    const QString head = sql.trimmed().left(9).toUpper();
    return head.startsWith(u"CREATE") || head.startsWith(u"ALTER") || head.startsWith(u"DROP") ||
           head.startsWith(u"RECREATE");
}

QString placeholder(const QString& name)
{
    return name.startsWith(u':') ? name : u':' + name;
}

}  // namespace

ErrorKind classifyError(int sqlCode, const QString& text)
{
    const QString t = text.toLower();
    if (sqlCode == -913 || t.contains(u"update conflicts with concurrent update") || t.contains(u"deadlock"))
        return ErrorKind::Conflict;
    if (sqlCode == -803 || t.contains(u"violation of primary or unique key"))
        return ErrorKind::Unique;
    if (sqlCode == -530 || t.contains(u"violation of foreign key"))
        return ErrorKind::ForeignKey;
    if (t.contains(u"connection lost") || t.contains(u"connection shutdown") ||
        t.contains(u"error writing data to the connection") || t.contains(u"error reading data from the connection"))
        return ErrorKind::Connection;
    return ErrorKind::Statement;
}

Error::Error(ErrorKind kind, const QString& text, int sqlCode)
    : std::runtime_error(text.toStdString()), m_kind(kind), m_text(text), m_sqlCode(sqlCode)
{
}

int Row::indexOf(QStringView column) const
{
    for (int i = 0; i < m_names->size(); ++i) {
        const QString& name = m_names->at(i);
        if (name.size() == column.size() && QStringView(name).compare(column, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant Row::value(QStringView column) const
{
    const int i = indexOf(column);
    if (i < 0)
        throw Error(ErrorKind::Statement, u"Coluna inexistente no resultado: " + column.toString());
    return m_values.at(i);
}

double Row::toDouble(QStringView column) const
{
    return value(column).toDouble();
}

Transaction::Transaction(Db& db) : m_db(db)
{
    if (m_db.m_inTransaction)
        throw Error(ErrorKind::Statement, u"Transação aninhada não é permitida"_s);
    // Uma conexão que caiu é reaberta aqui, antes de qualquer comando: nada
    // foi feito nela ainda, então tentar de novo numa sessão nova é seguro.
    if (m_db.m_lost)
        m_db.reopen();
    if (!m_db.m_db.transaction()) {
        const QSqlError e = m_db.m_db.lastError();
        if (classifyError(e.nativeErrorCode().toInt(), e.text()) != ErrorKind::Connection)
            m_db.fail(e, u"START TRANSACTION"_s);
        m_db.reopen();
        if (!m_db.m_db.transaction())
            m_db.fail(m_db.m_db.lastError(), u"START TRANSACTION"_s);
    }
    m_db.m_inTransaction = true;
    m_active = true;
}

Transaction::~Transaction()
{
    if (m_active)
        rollback();
}

Rows Transaction::select(const QString& sql, const Binds& binds)
{
    return m_db.run(sql, binds, true, nullptr);
}

int Transaction::exec(const QString& sql, const Binds& binds)
{
    int affected = 0;
    m_db.run(sql, binds, false, &affected);
    return affected;
}

void Transaction::execExpectOne(const QString& sql, const Binds& binds)
{
    const int n = exec(sql, binds);
    if (n != 1)
        throw Error(ErrorKind::Lost, u"O registro foi alterado ou excluído por outra estação."_s);
}

qint64 Transaction::insertReturning(const QString& sql, const Binds& binds)
{
    const Rows rows = m_db.run(sql, binds, true, nullptr);
    if (rows.empty() || rows.front().size() < 1)
        throw Error(ErrorKind::Statement, u"O INSERT não devolveu a chave: "_s + sql);
    return rows.front()[0].toLongLong();
}

void Transaction::commit()
{
    if (!m_active)
        return;
    m_active = false;
    m_db.m_inTransaction = false;
    if (!m_db.m_db.commit())
        m_db.fail(m_db.m_db.lastError(), u"COMMIT"_s);
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    m_db.m_inTransaction = false;
    m_db.m_db.rollback();
}

Db::Db() : m_name(u"quilvex-%1"_s.arg(g_connectionSerial.fetchAndAddRelaxed(1)))
{
    m_db = QSqlDatabase::addDatabase(u"QIBASE"_s, m_name);
    m_reader = std::make_unique<NativeReader>(m_db);
}

int Db::cachedStatements() const
{
    return m_reader->size();
}

Db::~Db()
{
    close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

void Db::open(const ConnectionParams& params)
{
    close();
    m_params = params;
    m_lost = true;   // até abrir: o próximo uso tenta de novo
    if (!m_db.isValid())
        throw Error(ErrorKind::Connection, u"O driver QIBASE do Qt não está instalado (pacote libqt6sql6-ibase)."_s);
    m_db.setHostName(params.host);
    m_db.setDatabaseName(params.database);
    m_db.setUserName(params.user);
    m_db.setPassword(params.password);
    m_db.setPort(params.port > 0 ? params.port : -1);
    if (!m_db.open()) {
        const QSqlError e = m_db.lastError();
        throw Error(ErrorKind::Connection, e.text(), e.nativeErrorCode().toInt());
    }
    m_lost = false;
}

void Db::reopen()
{
    open(ConnectionParams(m_params));   // falhando, continua marcada para a próxima vez
}

void Db::close()
{
    // Os comandos guardados são do anexo que vai fechar.
    m_reader->clear();
    m_columns.clear();
    m_inTransaction = false;
    m_lost = false;   // fechada de propósito: nada a reabrir
    if (m_db.isOpen())
        m_db.close();
}

bool Db::isOpen() const
{
    return m_db.isOpen();
}

void Db::ensureOpen()
{
    if (m_db.isOpen() && !m_lost) {
        QSqlQuery probe(m_db);
        if (probe.exec(u"SELECT 1 FROM RDB$DATABASE"_s))
            return;
    }
    open(m_params);
}

void Db::fail(const QSqlError& e, const QString& sql)
{
    const int code = e.nativeErrorCode().toInt();
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.text();
    const ErrorKind kind = classifyError(code, e.text());
    if (kind == ErrorKind::Connection)
        m_lost = true;   // reaberta no próximo uso
    throw Error(kind, text, code);
}

Rows Db::run(const QString& sql, const Binds& binds, bool wantRows, int* affected, std::vector<Column>* columns,
             const FetchProgress* progress)
{
    if (!m_db.isOpen())
        throw Error(ErrorKind::Connection, u"Banco de dados não conectado."_s);
    ++m_statements;
    if (isDdl(sql)) {
        m_reader->clear();
        m_columns.clear();
    }
    Rows rows;
    {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!q.prepare(sql))
            fail(q.lastError(), sql);
        for (const auto& [name, value] : binds)
            q.bindValue(placeholder(name), value);
        if (!q.exec())
            fail(q.lastError(), sql);
        if (affected)
            *affected = isDml(sql) ? q.numRowsAffected() : 0;
        if (wantRows || q.isSelect()) {
            // Com a descrição pedida, o registro do driver é lido sempre.
            auto known = columns ? m_columns.cend() : m_columns.constFind(sql);
            if (known == m_columns.cend()) {
                const QSqlRecord rec = q.record();
                auto names = std::make_shared<QStringList>();
                Columns cols;
                for (int i = 0; i < rec.count(); ++i) {
                    const QSqlField field = rec.field(i);
                    names->append(rec.fieldName(i));
                    cols.isChar.push_back((field.typeID() & ~1) == kSqlText);   // bit 0 = aceita nulo
                    if (columns)
                        columns->push_back({rec.fieldName(i), field.typeID() & ~1, qMax(field.precision(), 0),
                                            field.length(), field.metaType()});
                }
                cols.names = names;
                if (m_columns.size() >= 500)
                    m_columns.clear();
                known = m_columns.insert(sql, std::move(cols));
            }
            const std::shared_ptr<const QStringList> shared = known->names;
            const std::vector<bool>& isChar = known->isChar;
            const int ncols = int(isChar.size());
            // INSERT/UPDATE ... RETURNING e EXECUTE PROCEDURE devolvem uma linha
            // só, e o driver repete essa linha em next() sem fim.
            const bool singleton = isDml(sql) || sql.trimmed().startsWith(u"EXECUTE", Qt::CaseInsensitive);
            while (q.next()) {
                QVariantList values;
                values.reserve(ncols);
                for (int i = 0; i < ncols; ++i) {
                    QVariant v = q.value(i);
                    if (isChar[size_t(i)] && !v.isNull() && v.typeId() == QMetaType::QString) {
                        QString s = v.toString();
                        qsizetype n = s.size();
                        while (n > 0 && s.at(n - 1) == u' ')
                            --n;
                        s.truncate(n);
                        v = s;
                    }
                    values.append(v);
                }
                rows.emplace_back(shared, std::move(values));
                ++m_rowsRead;
                if (singleton)
                    break;
                if (progress && *progress && rows.size() % 1000 == 0 && !(*progress)(qint64(rows.size())))
                    throw Error(ErrorKind::Cancelled, u"Leitura cancelada."_s);
            }
            if (q.lastError().isValid() && q.lastError().type() != QSqlError::NoError)
                fail(q.lastError(), sql);
        }
        q.finish();
    }
    return rows;
}

Rows Db::select(const QString& sql, const Binds& binds)
{
    if (m_inTransaction)
        return run(sql, binds, true, nullptr);
    // Leitura numa transação própria, encerrada logo: enxerga o que as outras
    // estações já confirmaram e não prende versões antigas no servidor. Se a
    // conexão cai no meio, a leitura é refeita uma vez numa conexão nova (ler
    // de novo não muda nada no banco; uma gravação nunca é repetida assim).
    for (int attempt = 1;; ++attempt) {
        try {
            // Comando preparado guardado, numa transação nova a cada leitura.
            if (m_lost)
                reopen();
            if (m_db.isOpen()) {
                // Sem linhas (comando que não serve para lá, ou erro): pelo driver.
                std::optional<Rows> rows = m_reader->select(sql, binds, m_rowsRead);
                if (rows) {
                    ++m_statements;
                    return std::move(*rows);
                }
            }
            Transaction tx(*this);
            Rows rows = tx.select(sql, binds);
            tx.commit();
            return rows;
        } catch (const Error& e) {
            if (e.kind() != ErrorKind::Connection || attempt >= 2)
                throw;
        }
    }
}

std::optional<Row> Db::selectOne(const QString& sql, const Binds& binds)
{
    Rows rows = select(sql, binds);
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

Result Db::selectWithColumns(const QString& sql, const Binds& binds, const FetchProgress& progress)
{
    Result result;
    if (m_inTransaction) {
        result.rows = run(sql, binds, true, nullptr, &result.columns, &progress);
        return result;
    }
    Transaction tx(*this);
    result.rows = run(sql, binds, true, nullptr, &result.columns, &progress);
    tx.commit();
    return result;
}

void Db::execScript(const QString& sql)
{
    if (!m_db.isOpen())
        throw Error(ErrorKind::Connection, u"Banco de dados não conectado."_s);
    if (m_inTransaction)
        throw Error(ErrorKind::Statement, u"Comando de esquema dentro de uma transação."_s);
    ++m_statements;
    // Um comando preparado prende os objetos que lê; o esquema pode mudar.
    m_reader->clear();
    m_columns.clear();
    QSqlQuery q(m_db);
    if (!q.exec(sql))
        fail(q.lastError(), sql);
}

int Db::exec(const QString& sql, const Binds& binds)
{
    return action([&](Transaction& tx) { return tx.exec(sql, binds); });
}

qint64 Db::insertReturning(const QString& sql, const Binds& binds)
{
    return action([&](Transaction& tx) { return tx.insertReturning(sql, binds); });
}

bool isIdent(QStringView name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool digit = (c >= '0' && c <= '9') || c == '$';
        if (!(letter || (i > 0 && digit)))
            return false;
    }
    return true;
}

QString ident(QStringView name)
{
    if (!isIdent(name))
        throw Error(ErrorKind::Identifier, u"Identificador inválido: "_s + name.toString());
    return name.toString();
}

int BuscaInc(const QString& Generator, Db& Conexao)
{
    const QString sql = u"Select Cast(Gen_Id("_s + ident(Generator) + u",0) as Integer) as Codigo From Rdb$Database"_s;
    const Rows rows = Conexao.select(sql);
    return rows.empty() ? 0 : rows.front().toInt(u"Codigo");
}

}  // namespace db
