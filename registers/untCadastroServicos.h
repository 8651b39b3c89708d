#pragma once

#include "registers/framework/RegisterWindow.h"

class NumberEdit;
class QCheckBox;
class QTimeEdit;

// Cadastro de serviços (SERVICO): as mensalidades às quais as pessoas aderem.
// Valor, vencimento, bloqueio e horário são os padrões que o cadastro de
// pessoas copia para a adesão. A tolerância do bloqueio só vale (e só se
// edita) com o bloqueio marcado.
class TfrmCadastroServicos : public RegisterWindow {
    Q_OBJECT
public:
    static const reg::RegisterSpec& registerSpec();
    TfrmCadastroServicos(AppContext& ctx, int modulo, QWidget* parent = nullptr);

    QTimeEdit* tmrHoraIni;
    QTimeEdit* tmrHoraFim;

public Q_SLOTS:
    // Marcado: tolerância habilitada e com o foco; desmarcado: desabilitada e vazia.
    void chckbxBloquearAcessoAtrasoClick();
    bool chckbxBloquearAcessoAtrasoExit();

protected:
    void loadExtras(const db::Row& row) override;
    void clearExtras() override;
    void writeChildren(db::Transaction& tx, qint64 key, bool inserted) override;

private:
    QCheckBox* chckbxBloquearAcessoAtraso;
    NumberEdit* edtToleranciaBloquear;
};
