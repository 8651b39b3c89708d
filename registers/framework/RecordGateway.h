#pragma once

#include "platform/db/Db.h"
#include "registers/framework/RegisterSpec.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace reg {

// Valor de cada coluna de campo, como os editores o entregam.
using Values = db::Binds;

// Quem grava e quando (colunas de auditoria e carimbos).
struct WriteStamp {
    QVariant user;    // ID_USUARIO (NULL tipado sem usuário)
    QDateTime now;
};

// Os comandos de uma tabela de cadastro, montados uma vez a partir da
// descrição: nomes conferidos por db::ident, valores sempre por parâmetro.
//
//   UPDATE T SET A = :A, ... WHERE K = :K          (0 linhas: db::Error Lost)
//   INSERT INTO T (K, A, ...) VALUES (0, :A, ...) RETURNING K
//   DELETE FROM T WHERE K = :ID
//   SELECT T.* FROM T [JOIN J ON J.key = T.column] WHERE T.K = :ID
class RecordGateway {
public:
    explicit RecordGateway(const RegisterSpec& spec);

    // Colunas gravadas, na ordem dos campos; auditoria e carimbos por último.
    const QStringList& insertColumns() const { return m_insertColumns; }
    const QStringList& updateColumns() const { return m_updateColumns; }

    const QString& insertSql() const { return m_insertSql; }
    const QString& updateSql() const { return m_updateSql; }
    const QString& deleteSql() const { return m_deleteSql; }

    // --- leitura: uma linha por vez ---
    // Todas as colunas da linha da chave :ID (com a junção da navegação).
    const QString& recordSql() const { return m_recordSql; }
    // A primeira linha na ordem da navegação; com `keyOnly`, só a chave e a
    // coluna da ordem.
    QString firstSql(bool keyOnly) const;
    // A linha seguinte (`forward`) ou a anterior à posição :K / :O na ordem da
    // navegação (a chave desempata; ordem NULL vem antes de todas).
    QString neighbourSql(bool forward, bool orderIsNull) const;
    // Chave e ordem de todas as linhas, na ordem da navegação.
    QString browseSql() const;
    qint64 insert(db::Transaction& tx, const Values& values, const WriteStamp& stamp) const;
    void update(db::Transaction& tx, qint64 key, const Values& values, const WriteStamp& stamp) const;
    void remove(db::Transaction& tx, qint64 key) const;
    // A primeira referência com linhas que usam a chave (o `what` dela), ou nada.
    std::optional<QString> referencedBy(db::Transaction& tx, qint64 key) const;

    const QString& table() const { return m_table; }
    const QString& key() const { return m_key; }

private:
    db::Binds binds(const QStringList& columns, const Values& values, const WriteStamp& stamp) const;

    QString m_table;
    QString m_key;
    QString m_order;
    QStringList m_insertColumns;
    QStringList m_updateColumns;
    QStringList m_stampColumns;
    QString m_insertSql;
    QString m_updateSql;
    QString m_deleteSql;
    QString m_from;        // tabela e junção
    QString m_orderBy;     // colunas da ordem, qualificadas
    QString m_qualifiedKey;
    QString m_qualifiedOrder;
    QString m_recordSql;
    std::vector<std::pair<QString, QString>> m_references;   // SQL, what
};

// Filhos de uma lista editada na memória, regravados dentro da gravação do
// pai: apaga todos os do pai e insere uma linha por item, na ordem da lista.
// Cada item dá as suas colunas e valores; a coluna do pai vai com `key`.
void replaceChildren(db::Transaction& tx, const QString& table, const QString& parentColumn, qint64 key,
                     const std::vector<db::Binds>& rows);

}  // namespace reg
