#include "registers/framework/RecordGateway.h"

using namespace Qt::Literals::StringLiterals;

namespace reg {

namespace {

const QString kCriacaoUsuario = u"CRIACAO_USU_ID"_s;
const QString kCriacaoData = u"CRIACAO_DATA"_s;
const QString kAlteracaoUsuario = u"ALTERACAO_USU_ID"_s;
const QString kAlteracaoData = u"ALTERACAO_DATA"_s;

bool stampWrites(const Stamp& s, bool inserting)
{
    switch (s.write) {
    case Write::Both: return true;
    case Write::InsertOnly: return inserting;
    case Write::UpdateOnly: return !inserting;
    case Write::Never: return false;
    }
    return false;
}

QStringList columnsFor(const RegisterSpec& spec, bool inserting)
{
    QStringList out;
    for (const Field& f : spec.fields)
        if (f.writes(inserting))
            out << db::ident(f.column);
    for (const Stamp& s : spec.stamps)
        if (stampWrites(s, inserting))
            out << db::ident(s.column);
    if (spec.audit)
        out << (inserting ? QStringList{kCriacaoUsuario, kCriacaoData} : QStringList{kAlteracaoUsuario, kAlteracaoData});
    if (out.removeDuplicates() > 0)
        throw db::Error(db::ErrorKind::Identifier, u"Coluna gravada duas vezes em "_s + spec.table);
    return out;
}

QString placeholders(const QStringList& columns)
{
    QStringList out;
    for (const QString& c : columns)
        out << u':' + c;
    return out.join(u", "_s);
}

}  // namespace

RecordGateway::RecordGateway(const RegisterSpec& spec)
    : m_table(db::ident(spec.table)), m_key(db::ident(spec.key)), m_order(db::ident(spec.order))
{
    m_insertColumns = columnsFor(spec, true);
    m_updateColumns = columnsFor(spec, false);
    for (const Stamp& s : spec.stamps)
        m_stampColumns << s.column;

    m_insertSql = u"INSERT INTO "_s + m_table + u" ("_s + QStringList(QStringList{m_key} + m_insertColumns).join(u", "_s) +
                  u") VALUES (0"_s + (m_insertColumns.isEmpty() ? QString() : u", "_s + placeholders(m_insertColumns)) +
                  u") RETURNING "_s + m_key;
    QStringList sets;
    for (const QString& c : m_updateColumns)
        sets << c + u" = :"_s + c;
    m_updateSql = u"UPDATE "_s + m_table + u" SET "_s + sets.join(u", "_s) + u" WHERE "_s + m_key + u" = :"_s + m_key;
    m_deleteSql = u"DELETE FROM "_s + m_table + u" WHERE "_s + m_key + u" = :ID"_s;

    m_qualifiedKey = m_table + u'.' + m_key;
    m_qualifiedOrder = m_table + u'.' + m_order;
    m_from = u" FROM "_s + m_table;
    if (spec.join) {
        const QString other = db::ident(spec.join->table);
        m_from += u" JOIN "_s + other + u" ON "_s + other + u'.' + db::ident(spec.join->key) + u" = "_s + m_table +
                  u'.' + db::ident(spec.join->column);
    }
    m_recordSql = u"SELECT "_s + m_table + u".*"_s + m_from + u" WHERE "_s + m_qualifiedKey + u" = :ID"_s;
    for (const Reference& r : spec.references) {
        const QString t = db::ident(r.table);
        m_references.emplace_back(
            u"SELECT FIRST 1 1 AS USADO FROM "_s + t + u" WHERE "_s + t + u'.' + db::ident(r.column) + u" = :ID"_s,
            r.what);
    }
}

namespace {

QString orderBy(const QString& order, const QString& key, bool forward)
{
    if (order == key)
        return key + (forward ? QString() : u" DESC"_s);
    return forward ? order + u" ASC NULLS FIRST, "_s + key + u" ASC"_s
                   : order + u" DESC NULLS LAST, "_s + key + u" DESC"_s;
}

}  // namespace

QString RecordGateway::firstSql(bool keyOnly) const
{
    const QString columns = keyOnly ? m_qualifiedKey + (m_order == m_key ? QString() : u", "_s + m_qualifiedOrder)
                                    : m_table + u".*"_s;
    return u"SELECT FIRST 1 "_s + columns + m_from + u" ORDER BY "_s + orderBy(m_qualifiedOrder, m_qualifiedKey, true);
}

QString RecordGateway::neighbourSql(bool forward, bool orderIsNull) const
{
    const QString& k = m_qualifiedKey;
    const QString& o = m_qualifiedOrder;
    QString where;
    if (m_order == m_key)
        where = k + (forward ? u" > :K"_s : u" < :K"_s);
    else if (forward)
        where = orderIsNull ? QString(u"("_s + o + u" IS NOT NULL OR "_s + k + u" > :K)"_s)
                            : QString(u"("_s + o + u" > :O OR ("_s + o + u" = :O AND "_s + k + u" > :K))"_s);
    else
        where = orderIsNull ? QString(u"("_s + o + u" IS NULL AND "_s + k + u" < :K)"_s)
                            : QString(u"("_s + o + u" < :O OR ("_s + o + u" = :O AND "_s + k + u" < :K) OR "_s + o +
                                      u" IS NULL)"_s);
    return u"SELECT FIRST 1 "_s + m_table + u".*"_s + m_from + u" WHERE "_s + where + u" ORDER BY "_s +
           orderBy(o, k, forward);
}

QString RecordGateway::browseSql() const
{
    return u"SELECT "_s + m_qualifiedKey + (m_order == m_key ? QString() : u", "_s + m_qualifiedOrder) + m_from +
           u" ORDER BY "_s + orderBy(m_qualifiedOrder, m_qualifiedKey, true);
}

std::optional<QString> RecordGateway::referencedBy(db::Transaction& tx, qint64 key) const
{
    for (const auto& [sql, what] : m_references)
        if (!tx.select(sql, {{u"ID"_s, key}}).empty())
            return what;
    return std::nullopt;
}

db::Binds RecordGateway::binds(const QStringList& columns, const Values& values, const WriteStamp& stamp) const
{
    db::Binds out;
    out.reserve(size_t(columns.size()) + 1);
    for (const QString& c : columns) {
        if (c == kCriacaoUsuario || c == kAlteracaoUsuario) {
            out.emplace_back(c, stamp.user);
        } else if (c == kCriacaoData || c == kAlteracaoData || m_stampColumns.contains(c)) {
            out.emplace_back(c, stamp.now);
        } else {
            auto it = std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == c; });
            if (it == values.end())
                throw db::Error(db::ErrorKind::Statement, u"Valor ausente para a coluna "_s + m_table + u'.' + c);
            out.emplace_back(c, it->second);
        }
    }
    return out;
}

qint64 RecordGateway::insert(db::Transaction& tx, const Values& values, const WriteStamp& stamp) const
{
    return tx.insertReturning(m_insertSql, binds(m_insertColumns, values, stamp));
}

void RecordGateway::update(db::Transaction& tx, qint64 key, const Values& values, const WriteStamp& stamp) const
{
    db::Binds b = binds(m_updateColumns, values, stamp);
    b.emplace_back(m_key, key);
    tx.execExpectOne(m_updateSql, b);
}

void RecordGateway::remove(db::Transaction& tx, qint64 key) const
{
    tx.exec(m_deleteSql, {{u"ID"_s, key}});
}

void replaceChildren(db::Transaction& tx, const QString& table, const QString& parentColumn, qint64 key,
                     const std::vector<db::Binds>& rows)
{
    const QString t = db::ident(table);
    const QString parent = db::ident(parentColumn);
    tx.exec(u"DELETE FROM "_s + t + u" WHERE "_s + parent + u" = :"_s + parent, {{parent, key}});
    for (const db::Binds& row : rows) {
        QStringList columns{parent};
        db::Binds binds{{parent, key}};
        for (const auto& [column, value] : row) {
            columns << db::ident(column);
            binds.emplace_back(column, value);
        }
        tx.exec(u"INSERT INTO "_s + t + u" ("_s + columns.join(u", "_s) + u") VALUES ("_s + placeholders(columns) +
                    u')',
                binds);
    }
}

}  // namespace reg
