#include "schema/DatabaseCreator.h"

#include "common/PasswordHash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <ibase.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace schema {

namespace {

bool isLocalHost(const QString& host)
{
    const QString h = host.trimmed().toLower();
    return h.isEmpty() || h == u"localhost" || h == u"127.0.0.1" || h == u"::1";
}

QString quoted(const QString& s)
{
    QString out = s;
    out.replace(u'\'', u"''"_s);
    return u'\'' + out + u'\'';
}

QString statusText(const ISC_STATUS* status)
{
    QStringList parts;
    char buffer[1024];
    const ISC_STATUS* pv = status;
    while (fb_interpret(buffer, sizeof buffer, &pv) > 0)
        parts << QString::fromUtf8(buffer);
    return parts.join(u" - "_s);
}

bool failed(const ISC_STATUS* status)
{
    return status[0] == 1 && status[1] != 0;
}

QString target(const ServerLogin& server, const QString& path)
{
    if (server.host.trimmed().isEmpty())
        return path;
    QString t = server.host.trimmed();
    if (server.port > 0)
        t += u'/' + QString::number(server.port);
    return t + u':' + path;
}

QString unreachableOrText(const ServerLogin& server, const QString& text)
{
    const QString t = text.toLower();
    if (t.contains(u"unable to complete network request") || t.contains(u"failed to establish a connection") ||
        t.contains(u"connection refused"))
        return u"Não foi possível conectar ao servidor Firebird \"%1\": %2"_s.arg(server.host, text);
    return text;
}

}  // namespace

db::ConnectionParams connectionParams(const ServerLogin& server, const QString& path)
{
    db::ConnectionParams p;
    p.host = server.host.trimmed();
    p.port = server.port;
    p.database = path;
    p.user = server.user;
    p.password = server.password;
    return p;
}

QList<std::pair<QString, QString>> schemaScripts()
{
    QList<std::pair<QString, QString>> out;
    QDir dir(u":/schema/sql"_s);
    QStringList names = dir.entryList({u"*.sql"_s}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            throw CreatorError(u"Script do esquema ilegível: "_s + name);
        out.append({name, QString::fromUtf8(f.readAll())});
    }
    if (out.isEmpty())
        throw CreatorError(u"Nenhum script de esquema embutido no programa."_s);
    return out;
}

QStringList splitScript(const QString& text)
{
    QStringList statements;
    QString term = u";"_s;
    QString current;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto flush = [&] {
        const QString s = current.trimmed();
        current.clear();
        if (s.isEmpty())
            return;
        // SET TERM muda o terminador e não vai ao servidor.
        static const QRegularExpression setTerm(u"^SET\\s+TERM\\s+(\\S+)\\s*$"_s,
                                                QRegularExpression::CaseInsensitiveOption);
        const auto m = setTerm.match(s);
        if (m.hasMatch()) {
            term = m.captured(1);
            return;
        }
        statements << s;
    };
    while (i < n) {
        const QChar c = text.at(i);
        if (c == u'-' && i + 1 < n && text.at(i + 1) == u'-') {
            while (i < n && text.at(i) != u'\n')
                ++i;
            current += u'\n';
            continue;
        }
        if (c == u'/' && i + 1 < n && text.at(i + 1) == u'*') {
            const qsizetype end = text.indexOf(u"*/"_s, i + 2);
            i = end < 0 ? n : end + 2;
            current += u' ';
            continue;
        }
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (text.at(j) == c) {
                    if (j + 1 < n && text.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            current += text.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (QStringView(text).mid(i).startsWith(term)) {
            flush();
            i += term.size();
            continue;
        }
        current += c;
        ++i;
    }
    flush();
    return statements;
}

ServerLogin readCredentials(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw CreatorError(u"Arquivo de credenciais do servidor não encontrado: "_s + path);
    ServerLogin login;
    login.host = u"localhost"_s;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == u"usuario")
            login.user = value;
        else if (key == u"senha")
            login.password = value;
        else if (key == u"servidor")
            login.host = value;
        else if (key == u"porta")
            login.port = value.toInt();
    }
    if (login.user.isEmpty())
        throw CreatorError(u"Arquivo de credenciais sem usuário: "_s + path);
    return login;
}

QString createDatabase(const CreateOptions& o)
{
    if (o.adminPassword.isEmpty())
        throw CreatorError(u"A senha do primeiro administrador é obrigatória."_s);
    if (o.folder.trimmed().isEmpty())
        throw CreatorError(u"Pasta do banco de dados não informada."_s);
    const QString folder = QDir::cleanPath(o.folder);
    const QString path = folder + u'/' + o.fileName;
    const bool local = isLocalHost(o.server.host);
    if (local) {
        if (!QFileInfo(folder).isDir())
            throw CreatorError(u"A pasta não existe: "_s + folder);
        if (QFileInfo::exists(path))
            throw CreatorError(u"O banco de dados já existe e não será sobrescrito: "_s + path);
    }

    QString sql = u"CREATE DATABASE "_s + quoted(target(o.server, path));
    if (!o.server.user.isEmpty())
        sql += u" USER "_s + quoted(o.server.user);
    if (!o.server.password.isEmpty())
        sql += u" PASSWORD "_s + quoted(o.server.password);
    sql += u" PAGE_SIZE 16384 DEFAULT CHARACTER SET UTF8"_s;

    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    isc_tr_handle trans = 0;
    const QByteArray bytes = sql.toUtf8();
    isc_dsql_execute_immediate(status, &handle, &trans, 0, bytes.constData(), SQL_DIALECT_V6, nullptr);
    if (failed(status)) {
        const QString text = statusText(status);
        if (text.toLower().contains(u"exists"))
            throw CreatorError(u"O banco de dados já existe e não será sobrescrito: "_s + path);
        throw CreatorError(u"Falha ao criar o banco de dados: "_s + unreachableOrText(o.server, text));
    }
    isc_detach_database(status, &handle);

    try {
        db::Db conn;
        conn.open(connectionParams(o.server, path));
        for (const auto& [name, text] : schemaScripts()) {
            for (const QString& statement : splitScript(text)) {
                try {
                    conn.execScript(statement);
                } catch (const db::Error& e) {
                    throw CreatorError(u"Erro no script %1: %2\n%3"_s.arg(name, e.text(), statement.left(400)));
                }
            }
        }
        const auto group = conn.selectOne(u"SELECT MIN(ID_GRUPO_USUARIO) AS ID FROM GRUPO_USUARIO"_s);
        if (!group || group->isNull(u"ID"))
            throw CreatorError(u"Os scripts não criaram o grupo de administradores."_s);
        conn.insertReturning(
            u"INSERT INTO USUARIO (ID_USUARIO, NOME_USUARIO, ATIVO, SENHA, ID_GRUPO_USUARIO) "
            "VALUES (0, :NOME, '1', :SENHA, :GRUPO) RETURNING ID_USUARIO"_s,
            {{u"NOME"_s, o.adminName}, {u"SENHA"_s, PasswordHash::make(o.adminPassword)},
             {u"GRUPO"_s, group->toInt(u"ID")}});
        conn.close();
    } catch (const CreatorError&) {
        try { dropDatabase(o.server, path); } catch (...) {}
        throw;
    } catch (const db::Error& e) {
        try { dropDatabase(o.server, path); } catch (...) {}
        throw CreatorError(u"Falha ao preparar o banco de dados: "_s + e.text());
    }
    return path;
}

void dropDatabase(const ServerLogin& server, const QString& path)
{
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    auto add = [&dpb](char tag, const QByteArray& value) {
        dpb.append(tag);
        dpb.append(char(std::min<qsizetype>(value.size(), 255)));
        dpb.append(value.left(255));
    };
    if (!server.user.isEmpty())
        add(char(isc_dpb_user_name), server.user.toUtf8());
    if (!server.password.isEmpty())
        add(char(isc_dpb_password), server.password.toUtf8());

    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    const QByteArray name = target(server, path).toUtf8();
    isc_attach_database(status, short(name.size()), name.constData(), &handle, short(dpb.size()), dpb.constData());
    if (failed(status))
        throw CreatorError(u"Falha ao abrir o banco para apagar: "_s + unreachableOrText(server, statusText(status)));
    isc_drop_database(status, &handle);
    if (failed(status)) {
        const QString text = statusText(status);
        isc_detach_database(status, &handle);
        throw CreatorError(u"Falha ao apagar o banco de dados: "_s + text);
    }
}

}  // namespace schema
