#include "platform/db/DataIniConnection.h"

#include "common/DataIni.h"

using namespace Qt::Literals::StringLiterals;

namespace db {

ConnectionParams connectionFromDataIni(const QString& dataIniPath)
{
    const DataIniConnection ini = readDataIni(dataIniPath);
    if (ini.server.trimmed().isEmpty() || ini.database.trimmed().isEmpty() || ini.user.isEmpty())
        throw Error(ErrorKind::Connection, u"Data.ini sem servidor, banco ou usuário."_s);
    ConnectionParams p;
    p.host = ini.server.trimmed();
    p.database = ini.database + u"/BDDADOS.FDB"_s;
    p.user = ini.user;
    p.password = ini.password;
    return p;
}

}  // namespace db
