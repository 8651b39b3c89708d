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
// comando é preparado uma vez (guardado pelo texto do SQL) e cada execução
// roda numa transação nova, READ COMMITTED, confirmada no fim, que enxerga o
// que as outras estações já confirmaram.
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

    // As linhas da leitura, ou nada quando o comando não serve para cá (quem
    // chama usa então o caminho do driver). Erros do banco lançam db::Error.
    std::optional<Rows> select(const QString& sql, const Binds& binds, qint64& rowsRead);

    // Solta todos os comandos guardados (antes de fechar o anexo, de um
    // comando de esquema ou de uma reconexão).
    void clear();
    int size() const { return int(m_statements.size()); }

    struct Statement;

private:
    Statement* prepare(const QString& sql);

    QSqlDatabase& m_database;
    QHash<QString, std::shared_ptr<Statement>> m_statements;   // nulo = não serve para cá
};

}  // namespace db
