// dbtool: cria e apaga bancos BDDADOS.FDB para os scripts de instalação e os
// testes. Senhas nunca vão na linha de comando: vêm de arquivos (ou da entrada
// padrão, com "-"), para não aparecerem na lista de processos.
#include "common/DataIni.h"
#include "common/PasswordHash.h"
#include "schema/DatabaseCreator.h"
#include "schema/DatabaseUpgrade.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

QString readSecret(const QString& source)
{
    QFile f;
    if (source == u"-") {
        if (!f.open(stdin, QIODevice::ReadOnly))
            throw schema::CreatorError(u"Não foi possível ler a entrada padrão."_s);
    } else {
        f.setFileName(source);
        if (!f.open(QIODevice::ReadOnly))
            throw schema::CreatorError(u"Arquivo de senha não encontrado: "_s + source);
    }
    QString s = QString::fromUtf8(f.readLine());
    while (s.endsWith(u'\n') || s.endsWith(u'\r'))
        s.chop(1);
    return s;
}

int fail(const QString& text)
{
    QTextStream(stderr) << "dbtool: " << text << Qt::endl;
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(u"Cria e apaga o banco de dados do sistema."_s
                                u"\n  dbtool create --folder PASTA --credentials ARQ --admin-password-file ARQ|-"
                                u"\n  dbtool drop --database CAMINHO --credentials ARQ"
                                u"\n  dbtool upgrade --database CAMINHO --credentials ARQ   (cria o que falta no banco)"
                                u"\n  dbtool hash-password   (lê a senha da entrada padrão)"
                                u"\n  dbtool scramble        (embaralha a senha lida da entrada padrão, como no Data.ini)"
                                u"\n  dbtool data-ini --credentials ARQ --folder PASTA_DO_BANCO --output CAMINHO/Data.ini"
                                u"\n  dbtool report-folder --credentials ARQ --database CAMINHO --reports PASTA"_s);
    p.addHelpOption();
    p.addPositionalArgument(u"comando"_s, u"create | drop | upgrade | hash-password | scramble | data-ini | report-folder"_s);
    p.addOption({u"server"_s, u"Servidor (vazio = arquivo embutido; padrão: o do arquivo de credenciais)."_s, u"host"_s});
    p.addOption({u"folder"_s, u"Pasta onde criar o banco."_s, u"pasta"_s});
    p.addOption({u"file"_s, u"Nome do arquivo (padrão BDDADOS.FDB)."_s, u"nome"_s, u"BDDADOS.FDB"_s});
    p.addOption({u"database"_s, u"Caminho do banco a apagar ou atualizar."_s, u"caminho"_s});
    p.addOption({u"credentials"_s, u"Arquivo [FIREBIRD] usuario=/senha= do servidor."_s, u"arquivo"_s});
    p.addOption({u"embedded"_s, u"Abre o arquivo sem servidor."_s});
    p.addOption({u"admin-name"_s, u"Nome do primeiro administrador."_s, u"nome"_s, u"Administrador"_s});
    p.addOption({u"output"_s, u"Data.ini a gravar (data-ini)."_s, u"caminho"_s});
    p.addOption({u"reports"_s, u"Pasta dos modelos de relatório (report-folder)."_s, u"pasta"_s});
    p.addOption({u"admin-password-file"_s, u"Arquivo com a senha do administrador (- = entrada padrão)."_s, u"arquivo"_s});
    p.process(app);

    const QStringList args = p.positionalArguments();
    if (args.size() != 1)
        return fail(u"informe um comando: create, drop, upgrade ou hash-password (veja --help)."_s);
    const QString command = args.first();

    try {
        if (command == u"hash-password") {
            const QString pass = readSecret(u"-"_s);
            if (pass.isEmpty())
                return fail(u"senha vazia."_s);
            QTextStream(stdout) << PasswordHash::make(pass) << Qt::endl;
            return 0;
        }

        if (command == u"scramble") {
            // Para os arquivos de configuração escritos por script (Config.ini do backup).
            const QString pass = readSecret(u"-"_s);
            if (pass.isEmpty())
                return fail(u"senha vazia."_s);
            QTextStream(stdout) << Encrypt(pass, DataIniScrambler::Key) << Qt::endl;
            return 0;
        }

        schema::ServerLogin login;
        if (p.isSet(u"credentials"_s))
            login = schema::readCredentials(p.value(u"credentials"_s));
        if (p.isSet(u"server"_s))
            login.host = p.value(u"server"_s);
        if (p.isSet(u"embedded"_s))
            login.host.clear();

        if (command == u"create") {
            if (!p.isSet(u"folder"_s))
                return fail(u"--folder é obrigatório."_s);
            if (!p.isSet(u"admin-password-file"_s))
                return fail(u"--admin-password-file é obrigatório (a senha nunca vai na linha de comando)."_s);
            schema::CreateOptions o;
            o.server = login;
            o.folder = p.value(u"folder"_s);
            o.fileName = p.value(u"file"_s);
            o.adminName = p.value(u"admin-name"_s);
            o.adminPassword = readSecret(p.value(u"admin-password-file"_s));
            const QString path = schema::createDatabase(o);
            QTextStream(stdout) << path << Qt::endl;
            return 0;
        }
        if (command == u"data-ini") {
            // Data.ini de uma estação para o banco da pasta dada, com o usuário
            // e a senha do arquivo de credenciais (embaralhados, arquivo 0600).
            if (!p.isSet(u"folder"_s) || !p.isSet(u"output"_s) || !p.isSet(u"credentials"_s))
                return fail(u"data-ini precisa de --credentials, --folder e --output."_s);
            DataIniConnection ini;
            ini.server = (login.host.isEmpty() || login.host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0)
                             ? u"Localhost"_s : login.host;
            ini.database = p.value(u"folder"_s);
            ini.user = login.user;
            ini.password = login.password;
            QString why;
            if (!writeDataIni(p.value(u"output"_s), ini, &why))
                return fail(u"não foi possível gravar "_s + p.value(u"output"_s) + u": "_s + why);
            return 0;
        }
        if (command == u"report-folder") {
            // CONFIGURACAO.CAMINHO_RELATORIO do banco dado.
            if (!p.isSet(u"database"_s) || !p.isSet(u"reports"_s) || !p.isSet(u"credentials"_s))
                return fail(u"report-folder precisa de --credentials, --database e --reports."_s);
            db::Db conn;
            conn.open(schema::connectionParams(login, p.value(u"database"_s)));
            const int n = conn.exec(u"UPDATE CONFIGURACAO SET CAMINHO_RELATORIO = :CAMINHO WHERE ID_REGISTRO = 1"_s,
                                    {{u"CAMINHO"_s, p.value(u"reports"_s)}});
            if (n != 1)
                return fail(u"o banco não tem a linha de configuração."_s);
            return 0;
        }
        if (command == u"upgrade") {
            // Idempotente: lista o que aplicou; nada quando o banco já estava em dia.
            if (!p.isSet(u"database"_s))
                return fail(u"--database é obrigatório."_s);
            db::Db conn;
            conn.open(schema::connectionParams(login, p.value(u"database"_s)));
            const QStringList applied = schema::upgradeDatabase(conn);
            conn.close();
            QTextStream out(stdout);
            if (applied.isEmpty())
                out << "banco já atualizado" << Qt::endl;
            for (const QString& step : applied)
                out << "aplicado: " << step << Qt::endl;
            return 0;
        }
        if (command == u"drop") {
            if (!p.isSet(u"database"_s))
                return fail(u"--database é obrigatório."_s);
            schema::dropDatabase(login, p.value(u"database"_s));
            return 0;
        }
        return fail(u"comando desconhecido: "_s + command);
    } catch (const schema::CreatorError& e) {
        return fail(e.text());
    } catch (const db::Error& e) {
        return fail(e.text());
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
}
