#pragma once

#include "common/Money.h"
#include "platform/db/Db.h"
#include "platform/report/ReportData.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

class AppContext;
class ContasGrid;
class DataEdit;
class NumberEdit;
class QAction;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

// Uma conta como a lista a mostra. As colunas de serviço, produto, pessoa,
// quantidade e descrição só existem nas contas a receber.
struct Conta {
    int id = 0;
    QDate vencimento;
    Money valor;                          // a pagar: PREVISAO_VALOR; a receber: VALOR (unitário × quantidade)
    QString observacao;
    int quitado = 0;
    std::optional<QDate> pagtoData;       // vazia enquanto a conta está em aberto
    std::optional<Money> pagtoValor;      // idem
    int pagtoTipo = -1;
    Money multa;                          // a pagar: MULTA
    QString alteracaoUsuId;
    QDateTime alteracaoData;

    QString descricao;                    // o serviço ou o produto
    std::optional<int> servicoId;
    std::optional<int> produtoId;
    int pessoaId = 0;
    std::optional<Money> valorUnitario;   // vazio nas contas geradas
    std::optional<Quantity> quantidade;   // idem

    // A linha como foi lida, com todas as colunas da consulta (para os relatórios).
    std::optional<db::Row> linha;
};

// O que o painel de edição tem aberto: nada, uma conta nova, uma conta em
// aberto (o botão de pagamento baixa) ou uma conta paga (o botão estorna).
enum class EstadoConta { Fechado, Nova, Aberta, Paga };

// Colunas que uma lista de contas pode mostrar, na ordem que a janela pedir.
enum class ColunaConta { Id, Descricao, Vencimento, Valor, Observacao, Baixado, DataPag, ValorPago, FormaPag };

// O que muda na montagem entre as janelas de contas.
struct ContasLayout {
    QString objectName;                  // da janela
    QString titulo;                      // título da janela
    int modulo = 0;                      // módulo quando a janela não vem do menu
    QString pagina;                      // título da única aba; vazio = sem abas
    QString periodo;                     // título da barra de filtro
    std::vector<ColunaConta> colunas;    // colunas da lista
    QString captionVencimento;           // "Vencimento" / "Data"
    QString captionObs;                  // "Descrição" / "Observação"
    QString grupoPagamento;              // "Pagamento" / "Recebimento"
    bool valorPagoAntesDaForma = false;  // ordem das caixas do grupo de pagamento
    QSize painel;                        // tamanho do painel de edição
};

// A janela de contas comum às contas a pagar e a receber: a barra de período,
// a lista com os totais, a coluna de botões, o painel de edição com o grupo
// de pagamento, e os fluxos de incluir, alterar, gravar, baixar, estornar e
// excluir. Cada tabela dá a sua parte: ler as contas e os comandos de cada
// ação (as funções virtuais protegidas).
//
// Toda ação sobre uma conta existente roda numa transação que começa travando
// a linha no estado que a lista leu (gravar, baixar e excluir: QUITADO = 0;
// estornar: QUITADO = 1). Se outra estação mudou ou excluiu a conta, nada é
// gravado, a janela avisa "Conta já baixada ou alterada por outra estação!",
// fecha o painel e recarrega a lista. Os comandos de cada tabela repetem a
// mesma guarda no WHERE.
class ContasWindow : public QWidget {
    Q_OBJECT
public:
    int modulo() const { return m_modulo; }
    // A conta do painel (a "dica" do painel); vazia = conta nova ou painel fechado.
    std::optional<int> contaId() const { return m_contaId; }
    EstadoConta estado() const { return m_estado; }
    const std::vector<Conta>& contas() const { return m_contas; }
    // A linha atual da lista, ou nula com a lista vazia.
    const Conta* contaAtual() const;
    // As linhas selecionadas, na ordem da lista.
    std::vector<const Conta*> contasSelecionadas() const;

    // As seis formas de pagamento e o texto de um código (vazio fora de 0-5).
    static const QStringList& formasPagamento();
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

    QTabWidget* pgctrlContas = nullptr;   // só com ContasLayout::pagina
    QGroupBox* grpbxPeriodo = nullptr;
    QDateEdit* dtedtDataInicial = nullptr;
    QDateEdit* dtedtDataFinal = nullptr;
    QPushButton* btbtnFiltrar = nullptr;
    ContasGrid* dbgrdDados = nullptr;
    QPushButton* btbtnIncluir = nullptr;
    QPushButton* btbtnAlterar = nullptr;
    QPushButton* btbtnExcluir = nullptr;
    QPushButton* btbtnSair = nullptr;
    QLineEdit* edtTotal = nullptr;
    QLineEdit* edtValorTotal = nullptr;
    QLineEdit* edtAtrasado = nullptr;
    QLineEdit* edtValorAtrasado = nullptr;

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
    ContasWindow(AppContext& ctx, const ContasLayout& layout, QWidget* parent);

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    AppContext& ctx() const { return m_ctx; }
    // Roda o tratador com a caixa de erro padrão para o que escapar.
    void guarded(const std::function<void()>& f);
    // Liga o clique do botão ao tratador, guardado.
    void liga(QPushButton* botao, std::function<void()> tratador);

    // --- montagem, para o construtor da janela de cada tabela ---
    // A barra de filtro: o que a janela puser no começo vem antes de "Início".
    QHBoxLayout* barraFiltro() const { return m_barraFiltro; }
    // Um botão novo na coluna lateral, abaixo dos que já existem.
    QPushButton* adicionaBotao(const QString& objectName, const QString& texto);
    // Mais um par contagem/valor (ou um controle qualquer) sob os totais.
    void adicionaPar(const QString& caption, QLineEdit* contagem, QLineEdit* valor);
    void adicionaLateral(QWidget* controle);
    // Caixa só de leitura alinhada à direita, como as dos totais.
    QLineEdit* caixaTotal(const QString& objectName);
    // Caixa de número do painel (sem negativos).
    NumberEdit* caixaNumero(QWidget* parent, const QString& objectName, int casas);
    // As linhas do painel: Vencimento, Valor, Descrição, Ult. Alteração e os
    // botões; a janela insere as suas com insertRow.
    QFormLayout* camposConta() const { return m_campos; }
    // A ordem do Tab (e do Enter) entre estes controles, nesta sequência: os
    // controles que a janela cria depois dos comuns entram no fim da ordem.
    static void ordemTab(std::initializer_list<QWidget*> controles);

    // Usuário logado (ALTERACAO_USU_ID) e a hora atual.
    QVariant usuario() const;
    QDateTime agora() const;

    // --- a parte de cada tabela ---
    virtual QString tabela() const = 0;
    // As contas do filtro, na ordem da lista.
    virtual std::vector<Conta> lerContas() = 0;
    // Grava a conta do painel: antes = a linha travada em aberto (alteração),
    // ou nula (conta nova).
    virtual void gravarConta(db::Transaction& tx, const db::Row* antes) = 0;
    virtual void baixarConta(db::Transaction& tx, const db::Row& antes) = 0;
    virtual void estornarConta(db::Transaction& tx, const db::Row& antes) = 0;
    virtual void excluirConta(db::Transaction& tx, const db::Row& antes) = 0;

    // Ganchos; o padrão não faz nada a mais.
    virtual void preparaFiltro() {}                           // FormShow, antes da primeira lista
    virtual void totaliza(const std::vector<Conta>&) {}       // totais próprios da janela
    virtual void painelAberto(bool) {}                        // o painel abriu ou fechou
    virtual void preparaNova() {}                             // "Incluir Conta"
    virtual void preencheConta(const Conta&) {}               // "Alterar Conta", depois das caixas comuns
    virtual void preenchePagamento(const Conta&) {}           // idem, depois do grupo de pagamento
    virtual void limpaPainel() {}                             // "Cancelar"
    virtual bool dadosValidos() { return true; }              // "Gravar", além de data e valor
    virtual bool podeMexerNoPagamento() { return true; }      // antes de baixar ou estornar
    virtual QWidget* primeiroCampo() const;                   // foco ao abrir o painel

    // --- impressão ---
    // A leitura da lista guardando os tipos das colunas (para o relatório).
    db::Rows leLista(const QString& sql, const db::Binds& binds);
    // A lista como conjunto de relatório, na ordem da lista: todas as colunas
    // lidas e pFormaPag.
    report::Dataset conjuntoLista(const QString& nome) const;
    // "Período : dd/MM/yyyy até dd/MM/yyyy" das datas do filtro.
    QString textoPeriodo() const;
    // Visualização e designer pelo apresentador do contexto (sem ele, nada).
    void visualiza(const QString& modelo, report::ReportInput input);
    void edita(const QString& modelo, const report::ReportInput& input);

    // Aviso da lista velha: fecha o painel e recarrega a lista.
    void contaPerdida();
    void listar();

private:
    void buildUi(const ContasLayout& layout);
    // O painel de edição sobre a lista, sem cobrir a coluna lateral.
    void posicionaPainel();
    void abrePainel(EstadoConta estado);
    void mostraEstado();
    void baixar();
    void estornar();
    // Trava a conta no estado esperado, ou lança db::Error(Lost).
    db::Row trava(db::Transaction& tx, int id, int quitado);
    // Os comandos numa transação, sobre a conta travada em `quitado` (ou sem
    // conta, para uma nova); falso quando ela não estava mais nesse estado.
    bool naConta(std::optional<int> id, int quitado,
                 const std::function<void(db::Transaction&, const db::Row*)>& comandos);

    AppContext& m_ctx;
    int m_modulo = 0;
    bool m_mostrada = false;
    std::vector<ColunaConta> m_colunas;
    std::optional<int> m_contaId;
    EstadoConta m_estado = EstadoConta::Fechado;
    std::vector<Conta> m_contas;
    std::vector<db::Column> m_colunasLidas;

    QHBoxLayout* m_barraFiltro = nullptr;
    QVBoxLayout* m_botoes = nullptr;
    QGridLayout* m_totais = nullptr;
    int m_linhaTotais = 0;
    QFormLayout* m_campos = nullptr;
};
