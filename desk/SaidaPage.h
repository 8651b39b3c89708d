#pragma once

#include "desk/CopiedRowsModel.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AppContext;
class PasswordPrompt;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;

// Uma saída confirmada da lista (pelo guichê ou pela catraca).
struct SaidaRow {
    int id = 0;
    int saidaConfirmado = 0;
    QString identificador;
    QDateTime entrada;
    QDateTime pagamento;
    QDateTime saida;
    QString nomeUsuario;              // quem liberou; vazio quando ninguém consta

    QString pStatus() const;          // "Concluído"
};

class SaidaModel : public CopiedRowsModel<SaidaRow> {
public:
    enum Column { ColIdentificador, ColStatus, ColEntrada, ColPagamento, ColSaida, ColLiberador, ColCount };

    explicit SaidaModel(QObject* parent = nullptr);

protected:
    QVariant cell(const SaidaRow& r, int rowNumber, int column, int role) const override;
};

// Página "Saída" do guichê (tbshtSaida): as saídas recentes e o painel que
// confirma à mão a saída de um ticket pago.
//
// O prazo de saída (pagamento + tolerância da configuração) é decidido na
// pesquisa e de novo em "Gravar", com o relógio de agora: um ticket vencido só
// sai depois que um operador se identifica pela senha. A gravação é uma
// transação que confere a sessão de caixa ainda aberta e só muda o ticket se
// ele continua pago, não saído e não cancelado, com o pagamento que foi lido.
class SaidaPage : public QWidget {
    Q_OBJECT
public:
    explicit SaidaPage(AppContext& ctx, QWidget* parent = nullptr);

    // Quem identifica o operador de um ticket vencido. Nulo (o padrão): o
    // diálogo "Acesso Usuário", criado a cada pedido.
    void setPasswordPrompt(PasswordPrompt* prompt) { m_prompt = prompt; }

    SaidaModel* saidaModel() const { return m_model; }
    // Ticket achado pela última pesquisa e ainda armado para a gravação.
    std::optional<int> ticketArmado() const { return m_ticketId; }
    // A última decisão do prazo: vencido ("VENCIDO") ou não.
    bool vencido() const { return m_vencido; }

    static QString ticketNaoEncontradoText();
    static QString ticketVencidoText();
    static QString saidaRegistradaText();
    static QString caixaNaoAbertoText();

public Q_SLOTS:
    // O bloco "Saídas" do guichê: painel escondido, "Gravar" desabilitado e a
    // lista recarregada.
    void abrir();
    void CarregaSaida();
    void btbtnSaidaClick();            // "Registrar Saída"
    void edtNumeroSaidaExit();
    void btbtnPesquisaSaidaClick();    // "Pesquisar"
    void btbtnGravarSaidaClick();      // "Gravar"
    void btbtnVoltarSaidaClick();      // "Voltar"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Lido {
        int id = 0;
        QDateTime pagamento;           // como o banco guardou (para a trava)
    };

    void guarded(const std::function<void()>& f);
    void carregar();
    void limparTicket();
    void pesquisar();
    void gravar();
    int tolerancia();
    bool passouDoPrazo(const QDateTime& pagamento, int minutos) const;
    std::optional<Lido> releTicket(int id);
    std::optional<int> pedeSenha();

    AppContext& m_ctx;
    PasswordPrompt* m_prompt = nullptr;
    std::optional<int> m_ticketId;     // edtNumeroSaida.Hint
    bool m_vencido = false;            // btbtnGravarSaida.Hint == "VENCIDO"
    SaidaModel* m_model = nullptr;

    QPushButton* btbtnSaida = nullptr;
    QTableView* dbgrdSaida = nullptr;
    QGroupBox* pnlRegistraSaida = nullptr;
    QComboBox* cmbbxPesquisaSaida = nullptr;
    QLineEdit* edtNumeroSaida = nullptr;
    QLineEdit* edtStatusSaida = nullptr;
    QLineEdit* edtEntradaSaida = nullptr;
    QLineEdit* edtPagamentoSaida = nullptr;
    QLineEdit* edtSaida = nullptr;
    QPushButton* btbtnPesquisaSaida = nullptr;
    QPushButton* btbtnGravarSaida = nullptr;
    QPushButton* btbtnVoltarSaida = nullptr;
};
