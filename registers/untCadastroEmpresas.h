#pragma once

#include "registers/framework/RegisterWindow.h"

// Cadastro de empresas (EMPRESA), com as linhas de auditoria. O nome fantasia
// em branco recebe a razão social antes da gravação.
class TfrmCadastroEmpresas : public RegisterWindow {
    Q_OBJECT
public:
    static const reg::RegisterSpec& registerSpec();
    TfrmCadastroEmpresas(AppContext& ctx, int modulo, QWidget* parent = nullptr);

protected:
    bool prepareSave() override;
};
