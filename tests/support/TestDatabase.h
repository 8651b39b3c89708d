#pragma once

#include "platform/db/Db.h"
#include "schema/DatabaseCreator.h"

#include <QString>

#include <memory>

// Banco novo para uma suíte de testes, criado pelo próprio criador do sistema
// no servidor Firebird local e apagado no fim. As credenciais do servidor vêm
// do arquivo indicado em QUILVEX_TEST_CREDENTIALS; a pasta, de
// QUILVEX_TEST_DBDIR (gravável pelo usuário firebird).
//
//   void initTestCase() { QVERIFY2(m_tdb.create(u"test_x"_s), qPrintable(m_tdb.error())); }
//   void cleanupTestCase() { m_tdb.drop(); }
class TestDatabase {
public:
    TestDatabase() = default;
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // Cria o banco e abre a conexão principal. Falso com o motivo em error().
    bool create(const QString& suiteName);
    QString error() const { return m_error; }

    db::Db& db() { return *m_db; }
    std::unique_ptr<db::Db> connect() const;          // outra estação / verificador
    db::ConnectionParams params() const;
    const schema::ServerLogin& server() const { return m_server; }
    QString path() const { return m_path; }           // caminho completo do arquivo
    QString folder() const { return m_folder; }       // pasta que contém o arquivo
    QString adminName() const { return m_adminName; }
    QString adminPassword() const { return m_adminPassword; }

    void drop();

    // Credenciais e pasta de teste (lança schema::CreatorError com o motivo).
    static schema::ServerLogin serverLogin();
    static QString baseFolder();

private:
    schema::ServerLogin m_server;
    QString m_path;
    QString m_folder;
    QString m_adminName = QStringLiteral("Administrador");
    QString m_adminPassword;
    QString m_error;
    std::unique_ptr<db::Db> m_db;
};
