#pragma once

#include "finance/ContasWindow.h"

class QComboBox;
class QLabel;

using ContaReceber = Conta;

// Controle de contas a receber (módulo 13): as contas de uma pessoa num
// período de vencimento, com totais e a situação de acesso; contas de serviço
// ou de produto (as de produto movimentam o estoque na mesma transação), baixa
// com multa e juros, estorno e exclusão. Nenhum movimento de caixa. O resto é
// o da janela de contas.
//
// Enquanto o painel está aberto a pessoa não muda: a caixa de pessoa fica
// desabilitada e a alteração grava a conta na pessoa que ela já tinha.
class TfrmControleContaReceber : public ContasWindow {
    Q_OBJECT
    // Quem abre a janela pelo nome da classe (o cadastro de pessoas, "Ver
    // Contas") acerta a pessoa por aqui antes de mostrá-la.
    Q_PROPERTY(QString vIDPessoa MEMBER vIDPessoa)
public:
    explicit TfrmControleContaReceber(AppContext& ctx, QWidget* parent = nullptr);

    // ID_PESSOA fixado por quem abriu a janela; vazio quando veio do menu.
    QString vIDPessoa;

    void cmbbxTipoChange();
    void dtedtDataPagamentoExit();
    void CalculaTotalPagar();
    Money CalculaJuros(Money pValor, int pDias, int pServico);

    void btbtnImprimirClick();
    void btbtnReciboClick();
    void EditarRelatrio1Click();
    void EditarRecibo1Click();
    // O que RelatorioContaReceber.fr3 recebe: frxDBContaReceber, PERIODO e PESSOA.
    report::ReportInput entradaRelatorio() const;
    // As linhas do recibo (frxDBRecibo): uma por conta selecionada já paga.
    report::Dataset memRecibo() const;
    report::ReportInput entradaRecibo() const;

    QComboBox* cmbbxPessoa = nullptr;
    QLabel* lblSituacao = nullptr;
    QComboBox* cmbbxTipo = nullptr;
    QComboBox* cmbbxServicoProduto = nullptr;
    NumberEdit* edtQuantidade = nullptr;
    QPushButton* btbtnImprimir = nullptr;
    QPushButton* btbtnRecibo = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* EditarRecibo1 = nullptr;
    QAction* EditarRelatrio1 = nullptr;

protected:
    QString tabela() const override;
    std::vector<Conta> lerContas() override;
    void gravarConta(db::Transaction& tx, const db::Row* antes) override;
    void baixarConta(db::Transaction& tx, const db::Row& antes) override;
    void estornarConta(db::Transaction& tx, const db::Row& antes) override;
    void excluirConta(db::Transaction& tx, const db::Row& antes) override;
    void preparaFiltro() override;
    void totaliza(const std::vector<Conta>& contas) override;
    void painelAberto(bool aberto) override;
    void preparaNova() override;
    void preencheConta(const Conta& c) override;
    void preenchePagamento(const Conta& c) override;
    void limpaPainel() override;
    bool dadosValidos() override;
    bool podeMexerNoPagamento() override;
    QWidget* primeiroCampo() const override;

private:
    bool pessoaFixa() const { return !vIDPessoa.trimmed().isEmpty(); }
    std::optional<int> pessoaId() const;
    Quantity quantidade() const;
    void carregaItens();

    // O produto da conta aberta no painel: fica na lista de itens mesmo
    // inativo, para que a conta possa ser alterada.
    std::optional<int> m_produtoDaConta;
};
