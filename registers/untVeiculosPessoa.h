#pragma once

#include "registers/PessoaVinculos.h"

#include <vector>

class QLineEdit;
class RadioGroup;

// Veículos da pessoa: edita uma cópia da lista do cadastro. Acha um veículo
// cadastrado pela placa ou inclui um novo pelo cadastro de veículos (aberto
// como diálogo, sem Próximo, Anterior, Pesquisar e Excluir).
class TfrmVeiculosPessoa : public VinculosPessoaDialog {
    Q_OBJECT
public:
    explicit TfrmVeiculosPessoa(AppContext& ctx, QWidget* parent = nullptr);

    void setVeiculos(std::vector<PessoaVeiculo> rows);
    const std::vector<PessoaVeiculo>& veiculos() const { return m_rows; }

    RadioGroup* rdgrpIncluir;   // 0 "Localizar veículo cadastrado", 1 "Incluir um novo veículo"
    QLabel* lblPlaca;
    QLineEdit* edtPlaca;
    QPushButton* btbtnInclusaoVeiculo;

public Q_SLOTS:
    void FormShow();
    void spdbttnIncluirClick();
    void rdgrpIncluirClick();
    void btbtnInclusaoVeiculoClick();
    void btbtnFechaInclusaoClick();

protected:
    void removeRow(int row) override;
    int rowCount() const override { return int(m_rows.size()); }

private:
    void localiza();
    void incluiNovo();
    void acrescenta(const PessoaVeiculo& v);

    std::vector<PessoaVeiculo> m_rows;
};
