#include "schema/DatabaseUpgrade.h"

#include "schema/DatabaseCreator.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace schema {

namespace {

// "CREATE [UNIQUE] [ASC|DESC] INDEX <nome> ON ..." dos scripts.
QList<std::pair<QString, QString>> schemaIndexes()
{
    static const QRegularExpression createIndex(
        u"^CREATE\\s+(?:UNIQUE\\s+)?(?:(?:ASC|ASCENDING|DESC|DESCENDING)\\s+)?INDEX\\s+([A-Za-z_][A-Za-z0-9_$]*)\\s"_s,
        QRegularExpression::CaseInsensitiveOption);
    QList<std::pair<QString, QString>> out;
    for (const auto& [script, text] : schemaScripts()) {
        Q_UNUSED(script);
        for (const QString& statement : splitScript(text)) {
            const auto m = createIndex.match(statement);
            if (m.hasMatch())
                out.append({m.captured(1).toUpper(), statement});
        }
    }
    return out;
}

bool indexExists(db::Db& conn, const QString& name)
{
    return conn.selectOne(u"SELECT 1 AS ACHOU FROM RDB$INDICES WHERE RDB$INDEX_NAME = :NOME"_s,
                          {{u"NOME"_s, name}})
        .has_value();
}

}  // namespace

QList<UpgradeStep> upgradeSteps()
{
    QList<UpgradeStep> steps;
    for (const auto& [name, statement] : schemaIndexes()) {
        steps.append({u"índice "_s + name,
                      [name](db::Db& conn) { return indexExists(conn, name); },
                      [statement](db::Db& conn) { conn.execScript(statement); }});
    }
    return steps;
}

QStringList upgradeDatabase(db::Db& conn)
{
    QStringList applied;
    for (const UpgradeStep& step : upgradeSteps()) {
        try {
            if (step.done(conn))
                continue;
            try {
                step.apply(conn);
            } catch (const db::Error&) {
                // Outra estação pode ter aplicado o mesmo passo agora há pouco.
                if (step.done(conn))
                    continue;
                throw;
            }
            applied << step.name;
        } catch (const db::Error& e) {
            throw CreatorError(u"Falha ao atualizar o banco de dados (%1): %2"_s.arg(step.name, e.text()));
        }
    }
    return applied;
}

}  // namespace schema
