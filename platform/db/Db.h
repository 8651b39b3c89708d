#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

// Gateway de banco: todo SQL do sistema passa por aqui.
//  - leituras copiam todas as linhas e encerram a consulta (nada de cursor vivo);
//  - toda gravação roda numa transação explícita, confirmada no fim da ação;
//  - parâmetros sempre nomeados (":NOME"), nunca texto colado no SQL.
namespace db {

// Parâmetros de um comando: nome (sem os dois-pontos) e valor.
using Binds = std::vector<std::pair<QString, QVariant>>;

// NULL tipado, para campos de pesquisa vazios (texto vazio num INTEGER vira 0).
template <class T>
QVariant null() { return QVariant(QMetaType::fromType<T>()); }

enum class ErrorKind {
    Connection,   // não conectou / conexão perdida
    Statement,    // erro qualquer do comando
    Conflict,     // conflito de atualização concorrente (SQLCODE -913)
    Unique,       // chave duplicada (-803)
    ForeignKey,   // violação de chave estrangeira (-530)
    Lost,         // um comando guardado não achou exatamente uma linha
    Identifier,   // identificador recusado antes de montar o SQL
    Cancelled,    // leitura interrompida por quem a pediu (FetchProgress)
};

// A cada 1.000 linhas de uma leitura longa: quantas já chegaram. Falso
// interrompe a leitura, que termina em Error(ErrorKind::Cancelled).
using FetchProgress = std::function<bool(qint64 rowsRead)>;

class Error : public std::runtime_error {
public:
    Error(ErrorKind kind, const QString& text, int sqlCode = 0);
    ErrorKind kind() const { return m_kind; }
    int sqlCode() const { return m_sqlCode; }
    QString text() const { return m_text; }

private:
    ErrorKind m_kind;
    QString m_text;
    int m_sqlCode;
};

// Uma linha lida: valores por posição ou por nome de coluna (sem distinção de
// maiúsculas). Textos CHAR chegam sem os brancos à direita.
class Row {
public:
    Row(std::shared_ptr<const QStringList> names, QVariantList values)
        : m_names(std::move(names)), m_values(std::move(values)) {}
    const QVariant& operator[](int i) const { return m_values.at(i); }
    QVariant value(QStringView column) const;   // lança se a coluna não existe
    bool has(QStringView column) const { return indexOf(column) >= 0; }
    int size() const { return int(m_values.size()); }
    const QStringList& names() const { return *m_names; }
    const QVariantList& values() const { return m_values; }

    QString text(QStringView column) const { return value(column).toString(); }
    int toInt(QStringView column) const { return value(column).toInt(); }
    qint64 toInt64(QStringView column) const { return value(column).toLongLong(); }
    double toDouble(QStringView column) const;
    bool isNull(QStringView column) const { return value(column).isNull(); }

private:
    int indexOf(QStringView column) const;
    std::shared_ptr<const QStringList> m_names;
    QVariantList m_values;
};
using Rows = std::vector<Row>;

// Descrição de uma coluna do resultado, como o servidor a informa (também
// quando a leitura não traz linhas): tipo nativo do Firebird (sem o bit de
// nulo: 452 CHAR, 448 VARCHAR, 496 INTEGER, 580 BIGINT, 510 TIMESTAMP, 570
// DATE, 480 DOUBLE, 520 BLOB...), casas decimais de NUMERIC/DECIMAL e o tipo Qt.
struct Column {
    QString name;
    int sqlType = 0;
    int scale = 0;
    int length = 0;
    QMetaType metaType;
};

// Linhas lidas com a descrição das colunas.
struct Result {
    std::vector<Column> columns;
    Rows rows;
};

struct ConnectionParams {
    QString host;       // vazio = arquivo aberto embutido (sem servidor)
    QString database;   // caminho do arquivo no servidor
    QString user;
    QString password;
    int port = 0;       // 0 = porta padrão
};

class Db;
class NativeReader;

// Transação explícita (RAII): desfeita no destrutor se não houve commit().
class Transaction {
public:
    explicit Transaction(Db& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    Rows select(const QString& sql, const Binds& binds = {});
    int exec(const QString& sql, const Binds& binds = {});             // linhas afetadas
    void execExpectOne(const QString& sql, const Binds& binds = {});   // Lost se != 1
    qint64 insertReturning(const QString& sql, const Binds& binds = {}); // INSERT ... RETURNING chave
    void commit();
    void rollback();
    bool active() const { return m_active; }

private:
    Db& m_db;
    bool m_active = false;
};

class Db {
public:
    Db();
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // Uma conexão que caiu (servidor reiniciado, sessão derrubada) é reaberta
    // sozinha no próximo uso: a próxima leitura ou ação começa numa sessão
    // nova. O comando que encontrou a queda lança Error(Connection); uma
    // leitura avulsa é refeita uma vez, uma ação nunca.
    void open(const ConnectionParams& params);   // lança Error(Connection)
    void close();
    bool isOpen() const;
    void ensureOpen();                           // reabre se a conexão caiu
    const ConnectionParams& params() const { return m_params; }

    // Leitura avulsa, na sua própria transação curta.
    Rows select(const QString& sql, const Binds& binds = {});
    // Primeira linha da leitura, ou nada.
    std::optional<Row> selectOne(const QString& sql, const Binds& binds = {});
    // Leitura que devolve também nomes, tipos e casas das colunas.
    Result selectWithColumns(const QString& sql, const Binds& binds = {},
                             const FetchProgress& progress = {});

    // Uma ação = uma transação. Em conflito de atualização concorrente a ação
    // inteira é repetida (até 3 tentativas); os demais erros chegam ao chamador
    // depois de desfeita a transação.
    template <class F>
    auto action(F&& f) -> decltype(f(std::declval<Transaction&>()));

    // Um comando só, confirmado na hora.
    int exec(const QString& sql, const Binds& binds = {});
    qint64 insertReturning(const QString& sql, const Binds& binds = {});

    // Comando de esquema (DDL, PSQL) sem parâmetros, enviado como está: os
    // ":VARIAVEL" do PSQL não são tratados como parâmetros. Confirmado na hora.
    void execScript(const QString& sql);

    int statementCount() const { return m_statements; }
    // Leituras avulsas preparadas e guardadas nesta conexão (para os testes).
    int cachedStatements() const;
    // Linhas entregues pelas leituras desde a abertura do objeto.
    qint64 rowsRead() const { return m_rowsRead; }
    QSqlDatabase& raw() { return m_db; }

private:
    friend class Transaction;
    Rows run(const QString& sql, const Binds& binds, bool wantRows, int* affected,
             std::vector<Column>* columns = nullptr, const FetchProgress* progress = nullptr);
    [[noreturn]] void fail(const class QSqlError& e, const QString& sql);
    void reopen();   // fecha e abre de novo com os mesmos parâmetros; lança Error(Connection)

    QSqlDatabase m_db;
    QString m_name;
    ConnectionParams m_params;
    int m_statements = 0;
    qint64 m_rowsRead = 0;
    bool m_inTransaction = false;
    bool m_lost = false;   // a conexão caiu: reabrir antes do próximo comando
    std::unique_ptr<NativeReader> m_reader;
    // Nomes das colunas (e quais são CHAR) por texto de comando: ler o
    // registro do driver consulta o catálogo a cada coluna NUMERIC.
    struct Columns {
        std::shared_ptr<const QStringList> names;
        std::vector<bool> isChar;
    };
    QHash<QString, Columns> m_columns;
};

template <class F>
auto Db::action(F&& f) -> decltype(f(std::declval<Transaction&>()))
{
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction tx(*this);
            if constexpr (std::is_void_v<decltype(f(tx))>) {
                f(tx);
                if (tx.active())
                    tx.commit();
                return;
            } else {
                auto result = f(tx);
                if (tx.active())
                    tx.commit();
                return result;
            }
        } catch (const Error& e) {
            if (e.kind() != ErrorKind::Conflict || attempt >= 3)
                throw;
        }
    }
}

// Identificador que vai montado no SQL: [A-Za-z_][A-Za-z0-9_$]*, senão lança.
QString ident(QStringView name);
bool isIdent(QStringView name);

// Valor atual de um gerador, sem incrementar.
int BuscaInc(const QString& Generator, Db& Conexao);

}  // namespace db
