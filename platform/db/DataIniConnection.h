#pragma once

#include "platform/db/Db.h"

#include <QString>

namespace db {

// Parâmetros de conexão lidos do Data.ini da pasta do programa (servidor,
// pasta do banco + "/BDDADOS.FDB", usuário e senha decifrados), usados pelo
// programa principal e pelo monitor. Sem servidor o arquivo seria aberto
// embutido, sem conferir a senha, e o servidor perderia o acesso a ele: um
// servidor, banco ou usuário vazio é recusado (Error Connection). Um valor
// embaralhado ilegível lança ConversionError.
ConnectionParams connectionFromDataIni(const QString& dataIniPath);

}  // namespace db
