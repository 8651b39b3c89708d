#pragma once

#include "common/Money.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class AppContext;
class NumberEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Página "Pagamento Ticket" do guichê (tbshPagTicket): acha o ticket pelo
// número ou pelo identificador, calcula a tarifa até o momento da pesquisa,
// aplica um convênio e grava o pagamento no ticket e no caixa aberto.
//
// O pagamento é uma transação só: trava a sessão de caixa (ainda aberta),
// paga o ticket só se ele continua como foi lido (estado, hora do último
// pagamento, não saiu, não cancelado) e lança o CAIXA de origem 4. Valores
// calculados (tarifa, desconto percentual) são arredondados a centavos uma
// vez, e todo o resto usa esses centavos.
class PagamentoPage : public QWidget {
    Q_OBJECT
public:
    explicit PagamentoPage(AppContext& ctx, QWidget* parent = nullptr);

    // Ticket armado para o pagamento (vazio: "Gravar" não faz nada).
    std::optional<int> ticketId() const { return m_ticketId; }
    Money valorPagarBruto() const { return pValorPagarBruto; }
    Money valorPagar() const { return pValorPagar; }
    QString tabela() const { return pTabela; }

    static QString informeJustificativaText();
    static QString naoPagavelText();     // situação de um ticket que não está aberto nem pago
    static QString imprimirComprovanteText();

public Q_SLOTS:
    void btbtnPesquisaPagClick();        // "Pesquisar"
    void btbtnRecalcularClick();         // "Calcular"
    void btbtnGravaPagamentoClick();     // "Gravar"
    void btbtnVoltaPagamentoClick();     // "Voltar"; também o bloco "Pagamentos" do guichê
    void cmbbxConvenioChange();          // convênio escolhido
    void edtNumeroPagamentoExit();
    void esvaziaConvenios();             // o bloco "Pagamentos" esvazia a lista de convênios

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void guarded(const std::function<void()>& f);
    void pesquisar(std::optional<int> porId);
    void gravar();
    void desarma();
    void limpaValores();
    void CalculaConvenio(Money pValorConvenio, const QString& pTipoConvenio, const QString& pTipoVeiculo,
                         const QDateTime& pEntrada, const QDateTime& pSaida);
    void semConvenio();
    void carregaConvenios();
    void corDoPrazo(bool vencido);
    void habilitaJustificativa(bool on);
    void setStayText(const QDateTime& inicio, const QDateTime& fim);
    Money calculaTarifa(const QString& tipoVeiculo, const QDateTime& inicio, const QDateTime& fim, QString& tabela);

    // Valores derivados (rodam quando o valor muda, pelo usuário ou não).
    void crrncedtDescontoPropertiesChange();
    void crrncedtValorPagarPropertiesChange();
    void cmbbxFormaPagamentoChange();
    void crrnedtDinheiroPropertiesChange();
    // Mudanças feitas pelo programa: o valor (vazio = caixa esvaziada) e o derivado.
    void setDesconto(std::optional<Money> v);
    void setValorPagar(std::optional<Money> v);
    void setDinheiro(std::optional<Money> v);

    AppContext& m_ctx;
    Money pValorPagarBruto;
    Money pValorPagar;
    QString pTabela;
    bool Recalcular = false;
    bool m_quieto = false;               // limpeza e exibição: os derivados não correm

    // O que o original guardava nas dicas dos controles.
    std::optional<int> m_ticketId;       // ticket achado
    QString m_tipoVeiculo;               // TIPO_VEICULO_ID do ticket, em texto
    QString m_horaSair;                  // prazo para sair, hh:mm
    QString m_exigeJustificativa;        // "S" quando o convênio exige
    // Como o ticket foi lido: a guarda do pagamento repete isto.
    int m_estadoLido = 0;
    QVariant m_pagtoLido;                // PAGTO_DATA_HORA lido (nulo se nunca pago)
    QDateTime m_inicio;                  // começo da permanência cobrada
    QDateTime m_pagamento;               // momento da pesquisa (hora do pagamento)

    QComboBox* cmbbxTipoPesquisa = nullptr;
    QLineEdit* edtNumeroPagamento = nullptr;
    QPushButton* btbtnPesquisaPag = nullptr;
    QLineEdit* edtStatusPagamento = nullptr;
    QLineEdit* edtDataEntradaPagamento = nullptr;
    QLabel* lblDataPagamento = nullptr;
    QLineEdit* edtDataPagamento = nullptr;
    QLabel* lblLimiteSaida = nullptr;
    QLineEdit* edtLimiteSaida = nullptr;
    QPushButton* btbtnRecalcular = nullptr;
    QLineEdit* edtTempoPermanencia = nullptr;
    QComboBox* cmbbxConvenio = nullptr;
    QLabel* lblDesconto1 = nullptr;
    NumberEdit* edtConvenio = nullptr;
    QLabel* lblDesconto = nullptr;
    NumberEdit* crrncedtDesconto = nullptr;
    QLineEdit* edtMotivoDesconto = nullptr;
    NumberEdit* crrncedtValorPagar = nullptr;
    QComboBox* cmbbxFormaPagamento = nullptr;
    NumberEdit* crrnedtDinheiro = nullptr;
    NumberEdit* crrncedtTroco = nullptr;
    QLineEdit* edtCNPJCliente = nullptr;
    QLineEdit* edtTabelaUtilizada = nullptr;
    QPushButton* btbtnGravaPagamento = nullptr;
    QPushButton* btbtnVoltaPagamento = nullptr;
};
