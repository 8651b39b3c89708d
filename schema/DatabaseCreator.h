#pragma once

#include "platform/db/Db.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

// Cria um BDDADOS.FDB novo: o arquivo (pelo cliente do Firebird), os scripts
// de schema/sql em ordem e as linhas iniciais (configuração, empresa, grupo e
// o primeiro administrador, com a senha dada na criação).
namespace schema {

class CreatorError : public std::runtime_error {
public:
    explicit CreatorError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

struct ServerLogin {
    QString host;      // vazio = arquivo embutido, sem servidor
    int port = 0;
    QString user;
    QString password;
};

struct CreateOptions {
    ServerLogin server;
    QString folder;                          // pasta que receberá o arquivo
    QString fileName = QStringLiteral("BDDADOS.FDB");
    QString adminName = QStringLiteral("Administrador");
    QString adminPassword;                   // obrigatória
};

// Caminho completo do banco criado. Lança CreatorError com o motivo: arquivo
// já existente, pasta inexistente, servidor inalcançável, erro de script.
QString createDatabase(const CreateOptions& options);

// Apaga o banco (pelo servidor, como o dono). Lança CreatorError.
void dropDatabase(const ServerLogin& server, const QString& path);

// Parâmetros de conexão do gateway para um banco deste servidor.
db::ConnectionParams connectionParams(const ServerLogin& server, const QString& path);

// Scripts do esquema, em ordem (nome, texto).
QList<std::pair<QString, QString>> schemaScripts();

// Divide um script no formato do isql: comandos terminados pelo terminador
// corrente, "SET TERM x ;" troca o terminador, comentários -- e /* */.
QStringList splitScript(const QString& text);

// Lê o arquivo de credenciais do servidor ([FIREBIRD] usuario=, senha=).
ServerLogin readCredentials(const QString& path);

}  // namespace schema
