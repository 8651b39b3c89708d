#pragma once

#include "registers/framework/RegisterWindow.h"

// Cadastro de tipos de veículo (TIPOS_VEICULO): só a descrição.
class TfrmCadastroTipoVeiculos : public RegisterWindow {
    Q_OBJECT
public:
    static const reg::RegisterSpec& registerSpec();
    TfrmCadastroTipoVeiculos(AppContext& ctx, int modulo, QWidget* parent = nullptr);
};
