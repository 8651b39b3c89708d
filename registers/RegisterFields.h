#pragma once

#include "registers/framework/RegisterSpec.h"

// Campos que vários cadastros declaram iguais.
namespace regfields {

// As linhas de auditoria "Incluído por" e "Alterado por" (só leitura, lado a lado).
reg::Field incluidoPor();
reg::Field alteradoPor();

}  // namespace regfields
