#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

TestDatabase::~TestDatabase()
{
    drop();
}

schema::ServerLogin TestDatabase::serverLogin()
{
    const QString credentials = qEnvironmentVariable("QUILVEX_TEST_CREDENTIALS");
    if (credentials.isEmpty())
        throw schema::CreatorError(u"QUILVEX_TEST_CREDENTIALS não definido: rode os testes pelo ctest "
                                   "depois de scripts/setup-server.sh."_s);
    schema::ServerLogin login = schema::readCredentials(credentials);
    if (login.host.isEmpty())
        login.host = u"localhost"_s;
    return login;
}

QString TestDatabase::baseFolder()
{
    QString dir = qEnvironmentVariable("QUILVEX_TEST_DBDIR");
    if (dir.isEmpty())
        dir = u"/tmp/quilvex-testes"_s;
    return dir;
}

bool TestDatabase::create(const QString& suiteName)
{
    drop();
    try {
        m_server = serverLogin();
        const QString base = baseFolder();
        // Uma pasta por suíte, gravável pelo servidor (usuário firebird).
        m_folder = base + u'/' + suiteName + u'-' +
                   QUuid::createUuid().toString(QUuid::Id128).left(12);
        if (!QDir().mkpath(m_folder))
            throw schema::CreatorError(u"Não foi possível criar a pasta de teste "_s + m_folder);
        QFile::setPermissions(m_folder, QFileDevice::Permissions(0x7777));
        m_adminPassword = u"Adm-"_s + QString::number(QRandomGenerator::system()->generate64(), 36);

        schema::CreateOptions o;
        o.server = m_server;
        o.folder = m_folder;
        o.adminName = m_adminName;
        o.adminPassword = m_adminPassword;
        m_path = schema::createDatabase(o);

        m_db = std::make_unique<db::Db>();
        m_db->open(params());
        return true;
    } catch (const schema::CreatorError& e) {
        m_error = e.text();
    } catch (const db::Error& e) {
        m_error = e.text();
    } catch (const std::exception& e) {
        m_error = QString::fromUtf8(e.what());
    }
    m_db.reset();
    return false;
}

db::ConnectionParams TestDatabase::params() const
{
    return schema::connectionParams(m_server, m_path);
}

std::unique_ptr<db::Db> TestDatabase::connect() const
{
    auto conn = std::make_unique<db::Db>();
    conn->open(params());
    return conn;
}

void TestDatabase::drop()
{
    m_db.reset();
    if (!m_path.isEmpty()) {
        try {
            schema::dropDatabase(m_server, m_path);
        } catch (...) {
        }
        m_path.clear();
    }
    if (!m_folder.isEmpty()) {
        QDir(m_folder).removeRecursively();
        m_folder.clear();
    }
}
