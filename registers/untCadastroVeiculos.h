#pragma once

#include "registers/framework/RegisterWindow.h"

#include <QString>

class QLineEdit;

// Cadastro de veículos (VEICULO). Também serve de diálogo ao cadastro de
// pessoas (modo diálogo do molde): depois de incluir um veículo a janela se
// fecha e deixa a chave nova em Retorno.
class TfrmCadastroVeiculos : public RegisterWindow {
    Q_OBJECT
public:
    static const reg::RegisterSpec& registerSpec();
    TfrmCadastroVeiculos(AppContext& ctx, int modulo, QWidget* parent = nullptr);

    // Chave do último veículo que esta janela incluiu; vazia até incluir um.
    QString Retorno;

    // Placa de outro veículo: mensagem, caixa vazia e com o foco; falso.
    bool edtPlacaExit();

protected:
    void afterSave(qint64 key, bool inserted) override;

private:
    QLineEdit* edtPlaca;
};
