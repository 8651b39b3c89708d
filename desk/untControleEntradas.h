#pragma once

#include "desk/CopiedRowsModel.h"

#include <QDateTime>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class AppContext;
class CaixaPage;
class PagamentoPage;
class VendaMensalidadePage;
class LiberarPage;
class SaidaPage;
class VendaPage;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;

// Uma linha da lista de veículos no pátio: um ticket presente e uma foto dele
// (um ticket com duas fotos aparece duas vezes). Copiada do banco a cada carga.
struct EntradaRow {
    int id = 0;
    int estado = 0;
    QString identificador;
    QDateTime entrada;
    bool manual = true;               // ENTRADA_EQUIP_ID nulo
    QString placa;
    QString descricao;                // tipo de veículo
    std::optional<int> veiculoId;
    int tipoVeiculoId = 0;
    QString nomeUsuario;
    int logId = 0;                    // LOG_CAMERA.LOG_ID; 0 sem foto

    QString pStatus() const;          // "Aberto", "Pago" ou vazio
    QString pTipoEntrada() const;     // "Manual" ou "Totem"
};

// Modelo próprio da grade de entradas (as linhas já copiadas, nada de cursor).
class EntradaModel : public CopiedRowsModel<EntradaRow> {
public:
    enum Column { ColIdentificador, ColStatus, ColEntrada, ColFoto, ColTipo, ColPlaca, ColTipoEntrada, ColCount };

    explicit EntradaModel(QObject* parent = nullptr);

    // Linha do ticket (ID e LOG_ID), ou -1.
    int find(int id, int logId) const;

protected:
    QVariant cell(const EntradaRow& r, int rowNumber, int column, int role) const override;

private:
    QPixmap m_camera;
    QPixmap m_semFoto;
};

// "CONTROLE DE VEÍCULOS": o guichê do operador (módulo 12), janela filha do
// MDI. As páginas ficam num controle de páginas sem abas; os blocos à direita
// escolhem a página. Por ora estão no programa as páginas de entradas e do
// caixa: os blocos das outras ficam desabilitados até elas existirem.
//
// A lista de veículos no pátio é recarregada a cada 30 s (um QTimer no laço
// de eventos) quando a contagem de tickets presentes mudou; o ticket corrente
// e a rolagem da grade sobrevivem às recargas.
class TfrmControleEntradas : public QWidget {
    Q_OBJECT
public:
    static constexpr int kModulo = 12;
    static constexpr int kRefreshMs = 30000;

    explicit TfrmControleEntradas(AppContext& ctx, QWidget* parent = nullptr);
    TfrmControleEntradas(AppContext& ctx, int refreshMs, QWidget* parent = nullptr);
    ~TfrmControleEntradas() override;

    int modulo() const { return m_modulo; }
    void setRefreshInterval(int ms);
    int refreshInterval() const { return m_refresh.interval(); }
    bool refreshActive() const { return m_refresh.isActive(); }

    // Sorteio do identificador automático (0 a 999.999.999); trocável nos testes.
    void setIdentifierSource(std::function<quint32()> source) { m_sorteio = std::move(source); }
    // Quem mostra as fotos de um evento: por padrão o visualizador das
    // câmeras, modal, liberado ao fechar.
    void setPhotoViewer(std::function<void(QWidget* owner, int logId)> viewer) { m_photoViewer = std::move(viewer); }

    EntradaModel* entradaModel() const { return m_model; }
    CaixaPage* caixaPage() const { return tbshtCaixa; }
    SaidaPage* saidaPage() const { return tbshtSaida; }
    PagamentoPage* pagamentoPage() const { return tbshPagTicket; }
    VendaMensalidadePage* mensalidadePage() const { return tbshtPagmensalidade; }
    LiberarPage* liberarPage() const { return tbshtLiberar; }
    VendaPage* vendaPage() const { return tbshtVenda; }
    // Ticket aberto no painel de entrada (vazio para uma entrada nova).
    std::optional<int> ticketEmEdicao() const { return m_ticketId; }
    bool entradaCarregada() const { return m_carregada; }

    static QString informeIdentificadorText();
    static QString identificadorCadastradoText();
    static QString ticketNaoEncontradoText();
    static QString geradoAutomaticamenteText();

public Q_SLOTS:
    void dxTileBar1dxTileBarItem1Click();   // "Entradas"
    void dxTileBar1dxTileBarItem2Click();   // "Pagamentos"
    void dxTileBar1dxTileBarItem3Click();   // "Saídas"
    void dxTileBar1dxTileBarItem4Click();   // "Caixa"
    void dxTileBar1dxTileBarItem5Click();   // "Liberar"
    void dxTileBar1dxTileBarItem6Click();   // "Venda"
    void dxTileBar1dxTileBarItem8Click();   // "Sair"
    void CarregaEntrada();
    void AtualizaEntradas();
    void btbtnEntradaClick();               // "Nova Entrada"
    void btbtnCancelarEntradaClick();       // "Voltar"
    void btbtnGravarEntradaClick();         // "Gravar"
    void btbtnImprimirEntradaClick();       // "Imprimir Cupom"
    void dbgrdEntradaDblClick();
    void dbgrdEntradaCellClick(const QModelIndex& index);
    void edtIdentificadorExit();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void buildUi();
    QWidget* buildEntradaPage();
    void guarded(const std::function<void()>& f);
    void carregaTipos();
    void gravarEntrada();
    std::optional<int> ticketCorrente() const;
    QString sorteiaIdentificador() const;

    AppContext& m_ctx;
    int m_modulo = kModulo;
    bool m_shown = false;
    bool m_carregada = false;
    bool m_recargaFalhando = false;         // a última recarga falhou e a caixa já foi mostrada
    std::optional<int> m_ticketId;          // o ticket do painel de entrada
    QTimer m_refresh;
    std::function<quint32()> m_sorteio;
    std::function<void(QWidget*, int)> m_photoViewer;

    QWidget* pnlPrincipal = nullptr;
    QTabWidget* pgcntrlDados = nullptr;
    QWidget* tbshtEntrada = nullptr;
    CaixaPage* tbshtCaixa = nullptr;
    QWidget* tbshtPagamento = nullptr;
    QTabWidget* pgctrnlPagamento = nullptr;
    PagamentoPage* tbshPagTicket = nullptr;
    VendaMensalidadePage* tbshtPagmensalidade = nullptr;
    SaidaPage* tbshtSaida = nullptr;
    LiberarPage* tbshtLiberar = nullptr;
    VendaPage* tbshtVenda = nullptr;
    QWidget* Panel1 = nullptr;
    QList<QToolButton*> m_tiles;

    QPushButton* btbtnEntrada = nullptr;
    QPushButton* btbtnImprimirEntrada = nullptr;
    QTableView* dbgrdEntrada = nullptr;
    EntradaModel* m_model = nullptr;

    QGroupBox* pnlEntrada = nullptr;
    QComboBox* cmbbxTipo = nullptr;
    QLineEdit* edtPlaca = nullptr;
    QLineEdit* edtIdentificador = nullptr;
    QLineEdit* edtStatus = nullptr;
    QLineEdit* edtEntrada = nullptr;
    QPushButton* btbtnGravarEntrada = nullptr;
    QPushButton* btbtnCancelarEntrada = nullptr;
};
