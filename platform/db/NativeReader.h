#pragma once

#include "platform/db/Db.h"

#include <QHash>
#include <QString>

#include <memory>

namespace db {

// Tipo do erro pelo SQLCODE e pelo texto do servidor (Db.cpp).
ErrorKind classifyError(int sqlCode, const QString& text);

// Leituras avulsas com comandos preparados guardados por conexão.
//
// O driver QIBASE prende o comando preparado à transação em que ele foi
// preparado: executado de novo, ele continua naquela transação (e naquela
// fotografia do banco) ou numa transação que já terminou. Por isso as leituras
// avulsas vão direto à API do Firebird, sobre o mesmo anexo do driver: o
// comando é preparado uma vez (guardado pelo texto do SQL) e executado numa
// transação só de leitura READ COMMITTED da conexão. Cada execução enxerga o
// que as outras estações confirmaram até ela começar (não há fotografia
// velha), e uma transação assim não segura a coleta de versões antigas no
// servidor; ela é trocada por uma nova a cada 1000 leituras ou 60 segundos.
// Um comando que tenta gravar (procedimento selecionável que grava) fica
// com o caminho do driver.
//
// Só os SELECT cujas colunas e parâmetros têm tipos simples (números, textos,
// datas e horas) passam por aqui; o resto (BLOB, procedimentos executáveis,
// comandos de dados) fica com o caminho do driver. Os valores saem como o
// driver os entregaria (NUMERIC com casas como texto do double, CHAR sem os
// brancos à direita).
class NativeReader {
public:
    explicit NativeReader(QSqlDatabase& database);
    ~NativeReader();
    NativeReader(const NativeReader&) = delete;
    NativeReader& operator=(const NativeReader&) = delete;

    // As linhas da leitura, ou nada quando o comando não serve para cá ou deu
    // erro (quem chama usa então o caminho do driver, que repete a leitura e
    // informa o erro do jeito de sempre).
    std::optional<Rows> select(const QString& sql, const Binds& binds, qint64& rowsRead);

    // Solta todos os comandos guardados (antes de fechar o anexo, de um
    // comando de esquema ou de uma reconexão).
    void clear();
    int size() const { return int(m_statements.size()); }

    struct Statement;

private:
    Statement* prepare(const QString& sql);

    void endReadTransaction() noexcept;

    QSqlDatabase& m_database;
    unsigned int m_readTx = 0;   // isc_tr_handle da transação de leitura
    int m_readTxUses = 0;
    qint64 m_readTxStarted = 0;  // ms desde a época
    QHash<QString, std::shared_ptr<Statement>> m_statements;   // nulo = não serve para cá
};

}  // namespace db
