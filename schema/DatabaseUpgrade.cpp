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

// "CREATE PROCEDURE <nome> ..." dos scripts: nome, comando e o corpo (o texto
// depois do AS, que o servidor guarda em RDB$PROCEDURE_SOURCE).
struct ScriptProcedure {
    QString name;
    QString statement;
    QString body;
};

QList<ScriptProcedure> schemaProcedures()
{
    static const QRegularExpression createProcedure(u"^CREATE\\s+PROCEDURE\\s+([A-Za-z_][A-Za-z0-9_$]*)"_s,
                                                    QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression as(u"^AS\\s*$"_s, QRegularExpression::MultilineOption
                                                           | QRegularExpression::CaseInsensitiveOption);
    QList<ScriptProcedure> out;
    for (const auto& [script, text] : schemaScripts()) {
        Q_UNUSED(script);
        for (const QString& statement : splitScript(text)) {
            const auto m = createProcedure.match(statement);
            const auto a = as.match(statement);
            if (m.hasMatch() && a.hasMatch())
                out.append({m.captured(1).toUpper(), statement, statement.mid(a.capturedEnd())});
        }
    }
    return out;
}

// O corpo guardado no banco é o dos scripts (espaços à parte)?
bool procedureCurrent(db::Db& conn, const ScriptProcedure& p)
{
    const std::optional<db::Row> r = conn.selectOne(
        u"SELECT RDB$PROCEDURE_SOURCE AS FONTE FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = :NOME"_s,
        {{u"NOME"_s, p.name}});
    if (!r)
        return false;
    const QVariant v = r->value(u"FONTE");
    const QString fonte = v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
    return fonte.simplified() == p.body.simplified();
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
    // Procedimentos cujo corpo mudou nos scripts: CREATE OR ALTER mantém as
    // permissões e os procedimentos que dependem dele.
    for (const ScriptProcedure& p : schemaProcedures()) {
        static const QRegularExpression create(u"^CREATE\\s+PROCEDURE"_s, QRegularExpression::CaseInsensitiveOption);
        QString alter = p.statement;
        alter.replace(create, u"CREATE OR ALTER PROCEDURE"_s);
        steps.append({u"procedimento "_s + p.name,
                      [p](db::Db& conn) { return procedureCurrent(conn, p); },
                      [alter](db::Db& conn) { conn.execScript(alter); }});
    }
    return steps;
}

QStringList upgradeDatabase(db::Db& conn, const UpgradeProgress& progress)
{
    QStringList applied;
    QStringList failures;
    // Primeiro o que falta (consultas rápidas ao catálogo), para o progresso
    // ter o total; um passo que falha não impede os seguintes, e as falhas vão
    // juntas no fim.
    QList<UpgradeStep> pending;
    for (const UpgradeStep& step : upgradeSteps()) {
        try {
            if (!step.done(conn))
                pending.append(step);
        } catch (const db::Error& e) {
            failures << u"%1: %2"_s.arg(step.name, e.text());
        }
    }
    for (int i = 0; i < pending.size(); ++i) {
        const UpgradeStep& step = pending[i];
        if (progress)
            progress(step.name, i, int(pending.size()));
        try {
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
            failures << u"%1: %2"_s.arg(step.name, e.text());
        }
    }
    if (!failures.isEmpty())
        throw CreatorError(u"Falha ao atualizar o banco de dados (%1)"_s.arg(failures.join(u"; "_s)));
    return applied;
}

}  // namespace schema
