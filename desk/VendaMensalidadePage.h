#pragma once

#include "core/MultaJuros.h"
#include "common/Money.h"
#include "desk/CopiedRowsModel.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppContext;
class NumberEdit;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class SearchPicker;

// Uma conta a receber em aberto de uma pessoa (serviço ou produto).
struct ContaReceberRow {
    int id = 0;
    QDate vencimento;
    std::optional<int> servicoId;
    std::optional<int> produtoId;
    Money valor;
    QString observacao;
    int quitado = 0;
    QString descricao;
    Money pagtoValor;
    QDate pagtoData;
    int pessoaId = 0;
};

class ContaReceberModel : public CopiedRowsModel<ContaReceberRow> {
public:
    enum Column { ColId, ColDescricao, ColVencimento, ColValor, ColObs, ColQuitado, ColPagtoData, ColPagtoValor,
                  ColCount };

    explicit ContaReceberModel(QObject* parent = nullptr);

protected:
    QVariant cell(const ContaReceberRow& r, int rowNumber, int column, int role) const override;
};

// Página "Pagamento Mensalidade" do guichê (tbshtPagmensalidade): escolhe o
// mensalista pelo crachá ou pelo nome, lista as contas em aberto e baixa uma
// por vez.
//
// A baixa é uma transação só: a sessão de caixa travada (precisa estar
// aberta), a conta marcada quitada só se ainda estava em aberto, a linha do
// pagamento e o crédito no caixa. Se outra estação já a baixou nada é gravado.
// O crédito no caixa leva o nome da pessoa da conta (PESSOA_ID), não o que a
// caixa mostra; trocar a pessoa fecha o quadro de recebimento.
class VendaMensalidadePage : public QWidget {
    Q_OBJECT
public:
    explicit VendaMensalidadePage(AppContext& ctx, QWidget* parent = nullptr);
    ~VendaMensalidadePage() override;

    // Quem responde à pesquisa de pessoas (por padrão a pesquisa rápida).
    void setSearchPicker(SearchPicker* picker) { m_picker = picker; }

    ContaReceberModel* contaModel() const { return m_model; }
    std::optional<int> pessoaId() const { return m_pessoaId; }
    // A conta aberta no quadro de recebimento.
    std::optional<int> contaEmBaixa() const { return m_conta ? std::optional<int>(m_conta->id) : std::nullopt; }

    // Multa e juros de uma conta de serviço paga `pDias` dias depois do
    // vencimento (SERVICO.COBRAR_MULTA_JUROS, CONFIGURACAO.MULTA e JUROS).
    Money CalculaJuros(Money pValor, int pDias, int pServico);

    static QString selecionePessoaText();
    static QString informeDadosText();
    static QString confirmaRecebimentoText();
    static QString imprimirReciboText();
    static QString contaJaBaixadaText();

public Q_SLOTS:
    void tbshtPagmensalidadeShow();        // a página foi mostrada
    void edtCrachaChange();
    void edtCrachaExit();
    void edtPessoaPropertiesButtonClick(); // pesquisa de pessoas
    void edtPessoaClear();                 // botão de limpar a pessoa
    void btbtnFiltrarClick();              // "Pesquisar"
    void dbgrdDadosDblClick();             // abre o quadro de recebimento da conta corrente
    void btbtnBaixarContaClick();          // "Baixar"
    void btbtnCancelarClick();             // "Cancelar"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Pessoa { int id = 0; QString nome; QString cracha; };

    void guarded(const std::function<void()>& f);
    void setPessoa(std::optional<int> id, const QString& nome);
    void listar();
    void abrirConta();
    void baixar();
    std::optional<QDate> dataPagamento() const;

    AppContext& m_ctx;
    std::unique_ptr<SearchPicker> m_ownPicker;
    SearchPicker* m_picker = nullptr;
    ContaReceberModel* m_model = nullptr;
    QList<Pessoa> m_pessoas;
    std::optional<int> m_pessoaId;
    std::optional<ContaReceberRow> m_conta;   // a conta do quadro de recebimento

    QLineEdit* edtCracha = nullptr;
    QLineEdit* edtPessoa = nullptr;
    QToolButton* edtPessoaPesquisa = nullptr;
    QToolButton* edtPessoaLimpa = nullptr;
    QPushButton* btbtnFiltrar = nullptr;
    QTableView* dbgrdDados = nullptr;
    QWidget* pnlConta = nullptr;
    QGroupBox* grpbxRecebimento = nullptr;
    QLineEdit* dtedtDataPagamento = nullptr;
    NumberEdit* edtValorPago = nullptr;
    QComboBox* cmbbxFormaPag = nullptr;
    NumberEdit* edtMulta = nullptr;
    QPushButton* btbtnBaixarConta = nullptr;
    QPushButton* btbtnCancelar = nullptr;
};
