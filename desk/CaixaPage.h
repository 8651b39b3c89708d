#pragma once

#include "common/Money.h"
#include "desk/CopiedRowsModel.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class AppContext;
class NumberEdit;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;

// Um movimento da sessão de caixa como EXIBE_CAIXA o devolve (valores nulos
// valem 0 nas contas; na grade aparecem vazios).
struct CaixaRow {
    int idCaixa = 0;
    QDateTime data;
    QString descricao;
    Money credito;
    Money debito;
    bool creditoNulo = false;
    bool debitoNulo = false;
    std::optional<int> ticketId;
    int origem = 0;
    QString nomeUsuario;
    QString tipoOrigem;
    QString tipoVeiculo;
    QString formaPagamento;
};

class CaixaModel : public CopiedRowsModel<CaixaRow> {
public:
    enum Column { ColData, ColEntrada, ColSaida, ColObservacao, ColTipo, ColForma, ColTicket, ColVeiculo,
                  ColUsuario, ColCount };

    explicit CaixaModel(QObject* parent = nullptr);

protected:
    QVariant cell(const CaixaRow& r, int rowNumber, int column, int role) const override;
};

// Página "Caixa" do guichê (tbshtCaixa): os movimentos da sessão carregada com
// o saldo, o painel de lançamento (abertura, fechamento, troco, sangria,
// outras saídas) e a impressão do movimento.
//
// Cada lançamento é uma transação. A abertura é recusada quando já há uma
// sessão aberta (outra estação abriu depois da última carga); os demais só
// entram numa sessão ainda aberta, travada durante a gravação; o fechamento
// soma o saldo dentro da transação e só grava se for o saldo mostrado.
class CaixaPage : public QWidget {
    Q_OBJECT
public:
    explicit CaixaPage(AppContext& ctx, QWidget* parent = nullptr);

    Money saldo() const { return m_saldo; }
    CaixaModel* caixaModel() const { return m_model; }

    static QString informeValorText();
    static QString caixaJaAbertoText();
    static QString saldoAlteradoText();
    static QString caixaNaoAbertoText();
    static QString simplificadoText();

    void CarregaComboLancCaixa(const QString& pTipo);

public Q_SLOTS:
    void CarregaCaixa();
    void btbtnLancamentoCaixaClick();      // "Lançamento"
    void cmbbxTipoLancCaixaCloseUp();      // o tipo escolhido
    void btbtnGravarCaixaClick();          // "Gravar"
    void btbtnVoltarCaixaClick();          // "Voltar"
    void btbtnImprimeCaixaClick();         // "Imprimir"
    void ImprimirCaixaCupom();

private:
    void carregar();
    void gravar();
    void regraDoTipo();
    void guarded(const std::function<void()>& f);

    AppContext& m_ctx;
    Money m_saldo;
    CaixaModel* m_model = nullptr;

    QPushButton* btbtnLancamentoCaixa = nullptr;
    QPushButton* btbtnImprimeCaixa = nullptr;
    NumberEdit* crrncedtSaldoCaixa = nullptr;
    QTableView* dbgrdCaixa = nullptr;
    QGroupBox* pnlLancamentoCaixa = nullptr;
    QComboBox* cmbbxTipoLancCaixa = nullptr;
    QLineEdit* edtDescLancCaixa = nullptr;
    NumberEdit* crrncedtValorLancCaixa = nullptr;
    QPushButton* btbtnGravarCaixa = nullptr;
    QPushButton* btbtnVoltarCaixa = nullptr;
};
