#pragma once

#include "platform/db/Db.h"
#include "registers/PessoaVinculos.h"

#include <vector>

class NumberEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTimeEdit;

// Serviços da pessoa: edita uma cópia da lista do cadastro. Cada serviço fica
// uma vez só (incluir de novo sobrescreve a linha) e a linha guarda sempre os
// valores em vigor: os padrões do serviço ou os digitados.
//
// Serviço sem horário de início ou de fim no cadastro: o intervalo vale o dia
// todo (00:00:00 a 23:59:59), porque a catraca compara o intervalo e um vazio
// barraria a pessoa a qualquer hora.
class TfrmServicosPessoa : public VinculosPessoaDialog {
    Q_OBJECT
public:
    explicit TfrmServicosPessoa(AppContext& ctx, QWidget* parent = nullptr);

    void setServicos(std::vector<PessoaServico> rows);
    const std::vector<PessoaServico>& servicos() const { return m_rows; }

    QComboBox* cmbbxServico;
    QLineEdit* dtedtDataInicio;        // "dd/MM/yyyy"; vazia até escolher
    QCheckBox* chckbxValorEspecial;
    NumberEdit* edtDiaVencimento;
    NumberEdit* edtValor;
    QCheckBox* chckbxBloqueiaAcesso;
    NumberEdit* edtTolerancia;
    QTimeEdit* tmrHoraIni;
    QTimeEdit* tmrHoraFim;
    QPushButton* btbtnInclusaoServico;

public Q_SLOTS:
    void FormShow();
    void spdbttnIncluirClick();
    void qryServicoAfterScroll();
    void chckbxValorEspecialClick();
    void chckbxBloqueiaAcessoClick();
    void btbtnInclusaoServicoClick();
    void btbtnFechaInclusaoClick();
    void DBGrid1DblClick();

protected:
    void removeRow(int row) override;
    int rowCount() const override { return int(m_rows.size()); }

private:
    const db::Row* servicoAtual() const;
    void mostraPadroes(const db::Row& servico);
    void escolheServico(int index);   // move a lista e aplica os padrões, mesmo sem mudar
    void reabreServicos();

    std::vector<PessoaServico> m_rows;
    db::Rows m_servicos;   // SERVICO por DESCRICAO: a linha atual é a da lista
};
