#pragma once

#include "registers/framework/RegisterSpec.h"

// Cadastros de uma descrição só (tipos de veículo, classificações): a caixa
// `edtNome` ("Descrição", maiúsculas, 50), obrigatória, sem auditoria.
struct DescriptionRegister {
    QString className;
    QString caption;
    QString pageCaption;
    int module = 0;
    QString table;
    QString key;
    SearchSpec (*searchPreset)() = nullptr;
    std::vector<reg::Reference> references;   // quem usa a linha (a exclusão é recusada)

    reg::RegisterSpec spec() const;
};
