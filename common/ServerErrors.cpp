#include "common/ServerErrors.h"

using namespace Qt::Literals::StringLiterals;

ServerErrorKind classifyServerError(const QString& serverText)
{
    const QString t = serverText.toLower();
    auto has = [&t](const char16_t* s) { return t.contains(QStringView(s)); };
    if (has(u"user name and password are not defined") || has(u"login failed"))
        return ServerErrorKind::LoginRefused;
    if (has(u"unable to complete network request") || has(u"failed to establish a connection")
        || has(u"connection refused") || has(u"connection lost to database")
        || has(u"error writing data to the connection") || has(u"error reading data from the connection"))
        return ServerErrorKind::ServerUnreachable;
    if (has(u"i/o error") && (has(u"open") || has(u"no such file")))
        return ServerErrorKind::DatabaseNotFound;
    if (has(u"unavailable database") || has(u" shutdown")
        || has(u"is in use"))
        return ServerErrorKind::DatabaseUnavailable;
    if (has(u"lock conflict on no wait transaction") || has(u"lock time-out"))
        return ServerErrorKind::LockConflict;
    if (has(u"update conflicts with concurrent update") || has(u"deadlock"))
        return ServerErrorKind::UpdateConflict;
    return ServerErrorKind::Unknown;
}

QString serverErrorAdvice(ServerErrorKind kind)
{
    switch (kind) {
    case ServerErrorKind::LoginRefused:
        return u"O servidor recusou o usuário ou a senha do banco de dados. Confira o usuário e a senha nas "
               "configurações de conexão (ou peça ao administrador que os confira no servidor)."_s;
    case ServerErrorKind::DatabaseNotFound:
        return u"O arquivo do banco de dados não foi encontrado ou não pôde ser aberto no servidor. Confira a "
               "pasta do banco nas configurações e se o servidor tem permissão de acesso a ela."_s;
    case ServerErrorKind::DatabaseUnavailable:
        return u"O banco de dados está indisponível (desligado para manutenção ou em uso exclusivo). Aguarde o "
               "fim da manutenção e tente de novo."_s;
    case ServerErrorKind::ServerUnreachable:
        return u"Não foi possível falar com o servidor do banco de dados. Confira se o servidor está ligado e se "
               "esta estação o alcança pela rede; depois tente de novo."_s;
    case ServerErrorKind::LockConflict:
        return u"Outra estação está usando este mesmo registro neste momento. Aguarde alguns segundos e tente de "
               "novo."_s;
    case ServerErrorKind::UpdateConflict:
        return u"Outra estação alterou este registro ao mesmo tempo. Atualize a tela e faça a operação de "
               "novo."_s;
    case ServerErrorKind::Unknown: break;
    }
    return {};
}

QString explainServerError(const QString& serverText)
{
    const QString advice = serverErrorAdvice(classifyServerError(serverText));
    if (advice.isEmpty())
        return serverText;
    return advice + u"\n\nMensagem do servidor: "_s + serverText.trimmed();
}
