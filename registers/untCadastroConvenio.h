#pragma once

#include "registers/framework/RegisterWindow.h"

class QComboBox;
class QLabel;

// Cadastro de convênios (CONVENIO): os acordos e descontos que o caixa
// concede no pagamento do ticket. A legenda do valor acompanha o tipo só
// quando o usuário troca o tipo; nem a limpeza nem mostrar uma linha a mudam.
class TfrmCadastroConvenio : public RegisterWindow {
    Q_OBJECT
public:
    static const reg::RegisterSpec& registerSpec();
    TfrmCadastroConvenio(AppContext& ctx, int modulo, QWidget* parent = nullptr);

    // Legenda do valor para cada tipo (0 a 3).
    static QString valueCaption(int tipo);

public Q_SLOTS:
    void cmbbxTipoChange();

private:
    QComboBox* cmbbxTipo;
    QLabel* lblValor;
};
