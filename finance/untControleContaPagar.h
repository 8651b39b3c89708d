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
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;

// Uma conta a pagar como a lista a mostra.
struct ContaPagar {
    int id = 0;
    QDate vencimento;
    Money valor;                       // PREVISAO_VALOR
    QString observacao;
    int quitado = 0;
    std::optional<QDate> dataPagamento; // PREVISAO_DATA
    Money valorPago;                   // VALOR_TOTAL
    int pagtoTipo = -1;
    Money multa;
    QString alteracaoUsuId;
    QDateTime alteracaoData;
};

// Controle de contas a pagar (módulo 22): a lista de um período de vencimento
// ou de pagamento com os totais, o painel de edição (incluir, alterar), a baixa
// e o estorno, e a exclusão de contas em aberto. Nenhum movimento de caixa.
//
// Baixar, estornar e excluir repetem no WHERE o estado lido (QUITADO): uma
// lista velha que perdeu a corrida para outra estação não grava nada, avisa e
// recarrega a lista. Gravar sobre uma conta excluída em outra estação avisa e
// deixa o painel como está.
class TfrmControleContaPagar : public QWidget {
    Q_OBJECT
public:
    explicit TfrmControleContaPagar(AppContext& ctx, QWidget* parent = nullptr);

    int modulo() const { return m_modulo; }
    // A conta do painel (a "dica" do painel); vazia = conta nova.
    std::optional<int> contaId() const { return m_contaId; }
    const std::vector<ContaPagar>& contas() const { return m_contas; }
    // A linha atual da lista, ou nula com a lista vazia.
    const ContaPagar* contaAtual() const;

    // Texto da forma de pagamento (vazio para -1 e códigos desconhecidos).
    static QString formaPagamento(int pagtoTipo);

    void FormShow();
    void btbtnFiltrarClick();
    void btbtnIncluirClick();
    void btbtnAlterarClick();
    void btbtnGravarClick();
    void btbtnCancelarClick();
    void btbtnBaixarContaClick();
    void btbtnExcluirClick();
    void btbtnSairClick();
    void edtMultaPropertiesChange();

    QTabWidget* pgctrlContas = nullptr;
    QComboBox* cmbbxPeriodo = nullptr;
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
    QLineEdit* edtPago = nullptr;
    QLineEdit* edtTotalPago = nullptr;

    QGroupBox* pnlConta = nullptr;
    DataEdit* dtedtDataVencimento = nullptr;
    NumberEdit* edtValor = nullptr;
    QLineEdit* edtObs = nullptr;
    QLineEdit* edtUltAlteracao = nullptr;
    QPushButton* btbtnGravar = nullptr;
    QPushButton* btbtnCancelar = nullptr;
    QGroupBox* grpbxRecebimento = nullptr;
    DataEdit* dtedtDataPagamento = nullptr;
    QComboBox* cmbbxFormaPag = nullptr;
    NumberEdit* edtValorPago = nullptr;
    NumberEdit* edtMulta = nullptr;
    QPushButton* btbtnBaixarConta = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    void guarded(const std::function<void()>& f);
    void listar();
    void baixar();
    void estornar();
    void contaPerdida();

    AppContext& m_ctx;
    int m_modulo = 22;
    bool m_mostrada = false;
    std::optional<int> m_contaId;
    std::vector<ContaPagar> m_contas;
};
