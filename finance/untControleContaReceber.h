#pragma once

#include "common/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class AppContext;
class DataEdit;
class NumberEdit;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// Uma conta a receber como a lista a mostra (com o pagamento, se houver).
struct ContaReceber {
    int id = 0;
    std::optional<int> servicoId;
    std::optional<int> produtoId;
    int pessoaId = 0;
    QDate vencimento;
    Money valor;                          // VALOR (unitário × quantidade)
    std::optional<Money> valorUnitario;   // VALOR_UNITARIO (vazio nas geradas)
    std::optional<Quantity> quantidade;   // QUANTIDADE (vazio nas geradas)
    QString observacao;
    int quitado = 0;
    QString descricao;
    Money pagtoValor;
    std::optional<QDate> pagtoData;
    int pagtoTipo = 0;                    // sem pagamento: 0 (Dinheiro)
    QString alteracaoUsuId;
    QDateTime alteracaoData;
};

// Controle de contas a receber (módulo 13): as contas de uma pessoa num
// período de vencimento, com totais e a situação de acesso; inclusão e
// alteração de contas de serviço ou de produto (as de produto movimentam o
// estoque na mesma transação), baixa com multa e juros, estorno e exclusão.
// Nenhum movimento de caixa.
//
// Baixar (QUITADO = 0), estornar (QUITADO = 1) e excluir (QUITADO = 0) repetem
// no WHERE o estado lido: uma lista velha não grava nada, avisa e recarrega.
class TfrmControleContaReceber : public QWidget {
    Q_OBJECT
public:
    explicit TfrmControleContaReceber(AppContext& ctx, QWidget* parent = nullptr);

    // ID_PESSOA fixado pelo cadastro de pessoas antes de mostrar a janela.
    QString vIDPessoa;

    int modulo() const { return m_modulo; }
    std::optional<int> contaId() const { return m_contaId; }
    const std::vector<ContaReceber>& contas() const { return m_contas; }
    const ContaReceber* contaAtual() const;

    static QString formaPagamento(int pagtoTipo);

    void FormShow();
    void btbtnFiltrarClick();
    void btbtnIncluirClick();
    void btbtnAlterarClick();
    void cmbbxTipoChange();
    void btbtnGravarClick();
    void btbtnCancelarClick();
    void dtedtDataPagamentoExit();
    void CalculaTotalPagar();
    void btbtnBaixarContaClick();
    void btbtnExcluirClick();
    void btbtnSairClick();
    Money CalculaJuros(Money pValor, int pDias, int pServico);

    QComboBox* cmbbxPessoa = nullptr;
    QDateEdit* dtedtDataInicial = nullptr;
    QDateEdit* dtedtDataFinal = nullptr;
    QPushButton* btbtnFiltrar = nullptr;
    QTableWidget* dbgrdDados = nullptr;
    QPushButton* btbtnIncluir = nullptr;
    QPushButton* btbtnAlterar = nullptr;
    QPushButton* btbtnExcluir = nullptr;
    QPushButton* btbtnSair = nullptr;
    QLineEdit* edtTotal = nullptr;
    QLineEdit* edtValorTotal = nullptr;
    QLineEdit* edtAtrasado = nullptr;
    QLineEdit* edtValorAtrasado = nullptr;
    QLabel* lblSituacao = nullptr;

    QGroupBox* pnlConta = nullptr;
    QComboBox* cmbbxTipo = nullptr;
    QComboBox* cmbbxServicoProduto = nullptr;
    DataEdit* dtedtDataVencimento = nullptr;
    NumberEdit* edtValor = nullptr;
    NumberEdit* edtQuantidade = nullptr;
    QLineEdit* edtObs = nullptr;
    QLineEdit* edtUltAlteracao = nullptr;
    QPushButton* btbtnGravar = nullptr;
    QPushButton* btbtnCancelar = nullptr;
    QGroupBox* grpbxRecebimento = nullptr;
    DataEdit* dtedtDataPagamento = nullptr;
    NumberEdit* edtValorPago = nullptr;
    QComboBox* cmbbxFormaPag = nullptr;
    NumberEdit* edtMulta = nullptr;
    QPushButton* btbtnBaixarConta = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    // Quem abre a janela pelo nome da classe (o cadastro de pessoas, "Ver
    // Contas") passa a pessoa pela propriedade "vIDPessoa": a janela passa a
    // mostrar só as contas dela.
    bool event(QEvent* event) override;

private:
    void buildUi();
    void guarded(const std::function<void()>& f);
    void listar();
    bool caixaAberto();
    void baixar();
    void estornar();
    void contaPerdida();
    std::optional<int> pessoaId() const;
    Quantity quantidade() const;

    AppContext& m_ctx;
    int m_modulo = 13;
    bool m_mostrada = false;
    std::optional<int> m_contaId;
    std::vector<ContaReceber> m_contas;
};
