#pragma once

#include "registers/framework/RegisterWindow.h"

class QLineEdit;

// Cadastro das câmeras IP (CAMERA) que os equipamentos de entrada fotografam.
class TfrmCadastroCameras : public RegisterWindow {
    Q_OBJECT
public:
    static const reg::RegisterSpec& registerSpec();
    TfrmCadastroCameras(AppContext& ctx, int modulo, QWidget* parent = nullptr);

    // Endereço na forma gravada (EnderecoRede::NormalizaIP).
    void mskedtIPExit();

protected:
    bool prepareSave() override;

private:
    QLineEdit* mskedtIP;
};
