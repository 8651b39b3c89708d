#pragma once

#include "registers/framework/RegisterWindow.h"

// Cadastro de classificações de pessoas (CLASSIFICACAO_PESSOA): só a descrição.
class TfrmCadastroClassificacoes : public RegisterWindow {
    Q_OBJECT
public:
    static const reg::RegisterSpec& registerSpec();
    TfrmCadastroClassificacoes(AppContext& ctx, int modulo, QWidget* parent = nullptr);
};
