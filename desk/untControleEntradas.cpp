#include "desk/untControleEntradas.h"

#include "common/Clock.h"
#include "common/untBiblioteca.h"
#include "core/AppContext.h"
#include "core/SlotGuard.h"
#include "core/print/DocumentPrinter.h"
#include "core/untDados.h"
#include "desk/CaixaPage.h"
#include "desk/LiberarPage.h"
#include "desk/PagamentoPage.h"
#include "desk/VendaMensalidadePage.h"
#include "desk/SaidaPage.h"
#include "desk/VendaPage.h"
#include "desk/DeskGrid.h"
#include "desk/untVisualizadorFotoCamera.h"
#include "desk/OutraEstacao.h"
#include "platform/db/Db.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EnterAsTab.h"
#include "platform/widgets/GridColumns.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kDataHora = u"dd/MM/yyyy HH:mm"_s;

// Filtro dos tickets presentes no pátio (lista e contagem da recarga).
const QString kPresentes = u"T.CANCELADO = 0 AND (T.ESTADO < 2 OR T.SAIDA_CONFIRMADO = 0)"_s;

// Sorteios a mais quando o identificador gerado já está num ticket presente.
constexpr int kRedraws = 5;

constexpr int kIdentificadorMax = 20;   // TICKETS.IDENTIFICADOR

QPixmap desenhaCamera()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::black);
    p.setBrush(QColor(60, 60, 60));
    p.drawRect(1, 4, 13, 9);
    p.drawRect(4, 2, 4, 2);
    p.setBrush(QColor(180, 210, 240));
    p.drawEllipse(QPointF(7.5, 8.5), 3, 3);
    return pm;
}

QPixmap desenhaSemFoto()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(1, 4, 13, 9);
    p.setPen(QPen(QColor(200, 0, 0), 2));
    p.drawLine(2, 2, 14, 14);
    return pm;
}

QVariant intOrNull(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? QVariant(v) : db::null<int>();
}

} // namespace

// --- linhas e modelo da grade ---

QString EntradaRow::pStatus() const
{
    if (estado == 0)
        return u"Aberto"_s;
    if (estado == 1)
        return u"Pago"_s;
    return QString();
}

QString EntradaRow::pTipoEntrada() const
{
    return manual ? u"Manual"_s : u"Totem"_s;
}

EntradaModel::EntradaModel(QObject* parent)
    : CopiedRowsModel({u"Nº Identificador"_s, u"Status"_s, u"Entrada"_s, u" "_s, u"Tipo de Veículo"_s,
                       u"Placa"_s, u"Tipo Entrada"_s},
                      parent),
      m_camera(desenhaCamera()), m_semFoto(desenhaSemFoto())
{
}

int EntradaModel::find(int id, int logId) const
{
    for (int i = 0; i < rows().size(); ++i)
        if (rows()[i].id == id && rows()[i].logId == logId)
            return i;
    return -1;
}

QVariant EntradaModel::cell(const EntradaRow& r, int, int column, int role) const
{
    if (role == Qt::DisplayRole) {
        switch (column) {
        case ColIdentificador: return r.identificador;
        case ColStatus: return r.pStatus();
        case ColEntrada: return r.entrada.isValid() ? r.entrada.toString(kDataHora) : QString();
        case ColTipo: return r.descricao;
        case ColPlaca: return r.placa;
        case ColTipoEntrada: return r.pTipoEntrada();
        default: return {};
        }
    }
    if (role == Qt::DecorationRole && column == ColFoto)
        return r.logId > 0 ? m_camera : m_semFoto;
    return {};
}

// --- janela ---

QString TfrmControleEntradas::informeIdentificadorText() { return u"Informe o identificador!"_s; }
QString TfrmControleEntradas::identificadorCadastradoText()
{
    return u"Identificador já cadastrado! Tecle <ENTER>."_s;
}
QString TfrmControleEntradas::ticketNaoEncontradoText() { return u"Ticket não encontrado! Tecle <ENTER>."_s; }
QString TfrmControleEntradas::geradoAutomaticamenteText() { return u"(Gerado automaticamente)"_s; }

TfrmControleEntradas::TfrmControleEntradas(AppContext& ctx, QWidget* parent)
    : TfrmControleEntradas(ctx, kRefreshMs, parent)
{
}

TfrmControleEntradas::TfrmControleEntradas(AppContext& ctx, int refreshMs, QWidget* parent)
    : QWidget(parent), m_ctx(ctx)
{
    m_sorteio = [] { return QRandomGenerator::global()->bounded(1000000000u); };
    m_photoViewer = [this](QWidget* owner, int logId) {
        TfrmVisualizadorFotoCamera viewer(m_ctx, owner);
        viewer.pLog = QString::number(logId);
        m_ctx.dialogs().execModal(viewer);
    };
    m_refresh.setInterval(refreshMs);
    connect(&m_refresh, &QTimer::timeout, this, &TfrmControleEntradas::AtualizaEntradas);
    buildUi();
    FormCreate();
}

// O temporizador é membro: morre com a janela, que nunca é recarregada depois
// de fechada.
TfrmControleEntradas::~TfrmControleEntradas() = default;

void TfrmControleEntradas::setRefreshInterval(int ms)
{
    m_refresh.setInterval(ms);
}

void TfrmControleEntradas::guarded(const std::function<void()>& f)
{
    guardSlot(m_ctx.dialogs(), f);
}

void TfrmControleEntradas::FormCreate()
{
    if (m_ctx.dados().ModuloAtualAberto > 0)
        m_modulo = m_ctx.dados().ModuloAtualAberto;
    move(0, 0);
    resize(1060, 705);
}

void TfrmControleEntradas::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Um filho do MDI restaurado também recebe showEvent: só a primeira vale.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmControleEntradas::FormShow()
{
    pgcntrlDados->hide();
    guarded([this] { m_ctx.dados().CarregaCaixaAberto(); });
    m_refresh.start();
}

void TfrmControleEntradas::buildUi()
{
    setWindowTitle(u"CONTROLE DE VEÍCULOS"_s);
    setObjectName(u"TfrmControleEntradas"_s);

    pnlPrincipal = new QWidget(this);
    pnlPrincipal->setObjectName(u"pnlPrincipal"_s);
    pgcntrlDados = new QTabWidget(pnlPrincipal);
    pgcntrlDados->setObjectName(u"pgcntrlDados"_s);
    pgcntrlDados->tabBar()->hide();
    tbshtEntrada = buildEntradaPage();
    pgcntrlDados->addTab(tbshtEntrada, u"Entrada"_s);
    tbshtCaixa = new CaixaPage(m_ctx);
    pgcntrlDados->addTab(tbshtCaixa, u"Caixa"_s);
    // "Pagamento": ticket e mensalidade, numa página com abas próprias.
    tbshtPagamento = new QWidget;
    tbshtPagamento->setObjectName(u"tbshtPagamento"_s);
    pgctrnlPagamento = new QTabWidget(tbshtPagamento);
    pgctrnlPagamento->setObjectName(u"pgctrnlPagamento"_s);
    tbshPagTicket = new PagamentoPage(m_ctx);
    pgctrnlPagamento->addTab(tbshPagTicket, u"Pagamento Ticket"_s);
    tbshtPagmensalidade = new VendaMensalidadePage(m_ctx);
    pgctrnlPagamento->addTab(tbshtPagmensalidade, u"Pagamento Mensalidade"_s);
    connect(pgctrnlPagamento, &QTabWidget::currentChanged, this, [this](int index) {
        if (pgctrnlPagamento->widget(index) == tbshtPagmensalidade)
            guarded([this] { tbshtPagmensalidade->tbshtPagmensalidadeShow(); });
    });
    auto* pagLayout = new QVBoxLayout(tbshtPagamento);
    pagLayout->setContentsMargins(0, 0, 0, 0);
    pagLayout->addWidget(pgctrnlPagamento);
    pgcntrlDados->addTab(tbshtPagamento, u"Pagamento"_s);
    tbshtSaida = new SaidaPage(m_ctx);
    pgcntrlDados->addTab(tbshtSaida, u"Saída"_s);
    tbshtLiberar = new LiberarPage(m_ctx);
    pgcntrlDados->addTab(tbshtLiberar, u"Liberar"_s);
    tbshtVenda = new VendaPage(m_ctx);
    pgcntrlDados->addTab(tbshtVenda, u"Venda"_s);
    auto* principal = new QVBoxLayout(pnlPrincipal);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->addWidget(pgcntrlDados);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(u"Panel1"_s);
    auto* tiles = new QVBoxLayout(Panel1);
    struct Tile { const char* name; QString text; };
    const Tile defs[] = {
        {"dxTileBar1dxTileBarItem1", u"Entradas"_s}, {"dxTileBar1dxTileBarItem2", u"Pagamentos"_s},
        {"dxTileBar1dxTileBarItem3", u"Saídas"_s},   {"dxTileBar1dxTileBarItem4", u"Caixa"_s},
        {"dxTileBar1dxTileBarItem5", u"Liberar"_s},  {"dxTileBar1dxTileBarItem6", u"Venda"_s},
        {"dxTileBar1dxTileBarItem8", u"Sair"_s},
    };
    for (const Tile& t : defs) {
        auto* b = new QToolButton(Panel1);
        b->setObjectName(QString::fromLatin1(t.name));
        b->setText(t.text);
        b->setFixedSize(120, 73);
        tiles->addWidget(b);
        m_tiles.append(b);
    }
    tiles->addStretch();
    connect(m_tiles[0], &QToolButton::clicked, this, &TfrmControleEntradas::dxTileBar1dxTileBarItem1Click);
    connect(m_tiles[1], &QToolButton::clicked, this, &TfrmControleEntradas::dxTileBar1dxTileBarItem2Click);
    connect(m_tiles[2], &QToolButton::clicked, this, &TfrmControleEntradas::dxTileBar1dxTileBarItem3Click);
    connect(m_tiles[3], &QToolButton::clicked, this, &TfrmControleEntradas::dxTileBar1dxTileBarItem4Click);
    connect(m_tiles[4], &QToolButton::clicked, this, &TfrmControleEntradas::dxTileBar1dxTileBarItem5Click);
    connect(m_tiles[5], &QToolButton::clicked, this, &TfrmControleEntradas::dxTileBar1dxTileBarItem6Click);
    connect(m_tiles[6], &QToolButton::clicked, this, &TfrmControleEntradas::dxTileBar1dxTileBarItem8Click);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(pnlPrincipal, 1);
    layout->addWidget(Panel1);

    EnterAsTab::install(this);
}

QWidget* TfrmControleEntradas::buildEntradaPage()
{
    auto* page = new QWidget;
    page->setObjectName(u"tbshtEntrada"_s);
    auto* v = new QVBoxLayout(page);

    auto* botoes = new QHBoxLayout;
    btbtnEntrada = new QPushButton(u"Nova Entrada"_s, page);
    btbtnEntrada->setObjectName(u"btbtnEntrada"_s);
    btbtnImprimirEntrada = new QPushButton(u"Imprimir Cupom"_s, page);
    btbtnImprimirEntrada->setObjectName(u"btbtnImprimirEntrada"_s);
    botoes->addWidget(btbtnEntrada);
    botoes->addWidget(btbtnImprimirEntrada);
    botoes->addStretch();
    v->addLayout(botoes);

    pnlEntrada = new QGroupBox(u"Nova Entrada"_s, page);
    pnlEntrada->setObjectName(u"pnlEntrada"_s);
    auto* form = new QFormLayout(pnlEntrada);
    cmbbxTipo = new QComboBox(pnlEntrada);
    cmbbxTipo->setObjectName(u"cmbbxTipo"_s);
    edtPlaca = new QLineEdit(pnlEntrada);
    edtPlaca->setObjectName(u"edtPlaca"_s);
    edtPlaca->setMaxLength(8);              // VEICULO.PLACA
    edtIdentificador = new QLineEdit(pnlEntrada);
    edtIdentificador->setObjectName(u"edtIdentificador"_s);
    edtIdentificador->setMaxLength(kIdentificadorMax);
    edtIdentificador->installEventFilter(this);
    edtStatus = new QLineEdit(pnlEntrada);
    edtStatus->setObjectName(u"edtStatus"_s);
    edtStatus->setReadOnly(true);
    edtStatus->setFocusPolicy(Qt::NoFocus);
    edtEntrada = new QLineEdit(pnlEntrada);
    edtEntrada->setObjectName(u"edtEntrada"_s);
    edtEntrada->setReadOnly(true);
    edtEntrada->setFocusPolicy(Qt::NoFocus);
    btbtnGravarEntrada = new QPushButton(u"Gravar"_s, pnlEntrada);
    btbtnGravarEntrada->setObjectName(u"btbtnGravarEntrada"_s);
    btbtnCancelarEntrada = new QPushButton(u"Voltar"_s, pnlEntrada);
    btbtnCancelarEntrada->setObjectName(u"btbtnCancelarEntrada"_s);
    form->addRow(u"Tipo de Veículo"_s, cmbbxTipo);
    form->addRow(u"Placa"_s, edtPlaca);
    form->addRow(u"Identificador"_s, edtIdentificador);
    form->addRow(u"Status"_s, edtStatus);
    form->addRow(u"Entrada"_s, edtEntrada);
    auto* acoes = new QHBoxLayout;
    acoes->addWidget(btbtnGravarEntrada);
    acoes->addWidget(btbtnCancelarEntrada);
    acoes->addStretch();
    form->addRow(acoes);
    pnlEntrada->hide();
    v->addWidget(pnlEntrada);

    m_model = new EntradaModel(this);
    dbgrdEntrada = new QTableView(page);
    dbgrdEntrada->setObjectName(u"dbgrdEntrada"_s);
    dbgrdEntrada->setModel(m_model);
    dbgrdEntrada->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrdEntrada->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgrdEntrada->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrdEntrada->verticalHeader()->hide();
    dbgrdEntrada->horizontalHeader()->setStretchLastSection(true);
    dbgrdEntrada->horizontalHeader()->setSectionResizeMode(EntradaModel::ColFoto, QHeaderView::Fixed);
    dbgrdEntrada->setColumnWidth(EntradaModel::ColFoto, 25);
    QFont f = dbgrdEntrada->font();
    f.setBold(true);
    f.setPixelSize(16);
    dbgrdEntrada->setFont(f);
    // Títulos e valores inteiros na fonte grande: o número do ticket chega a
    // 11 dígitos ("10" e mais nove).
    for (int c = 0; c < EntradaModel::ColCount; ++c)
        if (c != EntradaModel::ColFoto)
            gridcolumns::ajustaColuna(dbgrdEntrada, c);
    gridcolumns::ajustaColuna(dbgrdEntrada, EntradaModel::ColIdentificador, 0, u"10999999999"_s);
    gridcolumns::ajustaColuna(dbgrdEntrada, EntradaModel::ColEntrada, 0, u"31/12/2026 23:59"_s);
    gridcolumns::ajustaColuna(dbgrdEntrada, EntradaModel::ColTipo, 0, u"Caminhonete"_s);
    gridcolumns::ajustaColuna(dbgrdEntrada, EntradaModel::ColPlaca, 0, u"ABC-1D23"_s);
    // A linha do registro corrente em verde claro.
    dbgrdEntrada->setStyleSheet(
        u"QTableView::item:selected { background-color: rgb(192, 220, 192); color: black; }"_s);
    CtrlDeleteGuard::install(dbgrdEntrada);
    v->addWidget(dbgrdEntrada, 1);

    connect(btbtnEntrada, &QPushButton::clicked, this, &TfrmControleEntradas::btbtnEntradaClick);
    connect(btbtnImprimirEntrada, &QPushButton::clicked, this, &TfrmControleEntradas::btbtnImprimirEntradaClick);
    connect(btbtnGravarEntrada, &QPushButton::clicked, this, &TfrmControleEntradas::btbtnGravarEntradaClick);
    connect(btbtnCancelarEntrada, &QPushButton::clicked, this, &TfrmControleEntradas::btbtnCancelarEntradaClick);
    connect(dbgrdEntrada, &QTableView::doubleClicked, this, &TfrmControleEntradas::dbgrdEntradaDblClick);
    connect(dbgrdEntrada, &QTableView::clicked, this, &TfrmControleEntradas::dbgrdEntradaCellClick);
    return page;
}

bool TfrmControleEntradas::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtIdentificador && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            edtIdentificadorExit();
    }
    return QWidget::eventFilter(watched, event);
}

// --- blocos ---

void TfrmControleEntradas::dxTileBar1dxTileBarItem1Click()
{
    pgcntrlDados->show();
    pgcntrlDados->setCurrentWidget(tbshtEntrada);
    guarded([this] { CarregaEntrada(); });
}

void TfrmControleEntradas::dxTileBar1dxTileBarItem4Click()
{
    pgcntrlDados->setCurrentWidget(tbshtCaixa);
    pgcntrlDados->show();
    tbshtCaixa->CarregaCaixa();
}

void TfrmControleEntradas::dxTileBar1dxTileBarItem2Click()
{
    pgcntrlDados->setCurrentWidget(tbshtPagamento);
    pgctrnlPagamento->setCurrentWidget(tbshPagTicket);
    pgcntrlDados->show();
    tbshPagTicket->esvaziaConvenios();
    tbshPagTicket->btbtnVoltaPagamentoClick();
}

void TfrmControleEntradas::dxTileBar1dxTileBarItem3Click()
{
    pgcntrlDados->setCurrentWidget(tbshtSaida);
    pgcntrlDados->show();
    tbshtSaida->abrir();
}

void TfrmControleEntradas::dxTileBar1dxTileBarItem5Click()
{
    pgcntrlDados->setCurrentWidget(tbshtLiberar);
    pgcntrlDados->show();
    tbshtLiberar->tbshtLiberarShow();
}

void TfrmControleEntradas::dxTileBar1dxTileBarItem6Click()
{
    pgcntrlDados->setCurrentWidget(tbshtVenda);
    pgcntrlDados->show();
    tbshtVenda->CarregaVenda();
}

void TfrmControleEntradas::dxTileBar1dxTileBarItem8Click()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

// --- lista de entradas ---

std::optional<int> TfrmControleEntradas::ticketCorrente() const
{
    const QModelIndex cur = dbgrdEntrada->currentIndex();
    if (!cur.isValid())
        return std::nullopt;
    return m_model->at(cur.row()).id;
}

void TfrmControleEntradas::CarregaEntrada()
{
    const db::Rows rows = m_ctx.db().select(
        u"SELECT T.ID, T.ESTADO, T.IDENTIFICADOR, T.ENTRADA_DATA_HORA, T.ENTRADA_EQUIP_ID, V.PLACA,"
        u" TV.DESCRICAO, T.VEICULO_ID, T.TIPO_VEICULO_ID, T.ENTRADA_USUARIO_ID, U.NOME_USUARIO, L.LOG_ID"
        u" FROM TICKETS T"
        u" JOIN TIPOS_VEICULO TV ON TV.ID_TIPO = T.TIPO_VEICULO_ID"
        u" LEFT JOIN USUARIO U ON U.ID_USUARIO = T.ENTRADA_USUARIO_ID"
        u" LEFT JOIN VEICULO V ON V.ID = T.VEICULO_ID"
        u" LEFT JOIN LOG_CAMERA L ON L.TICKET_ID = T.ID"
        u" WHERE "_s + kPresentes +
        u" ORDER BY T.ENTRADA_DATA_HORA, T.ID, L.ID"_s);
    QList<EntradaRow> list;
    list.reserve(int(rows.size()));
    for (const db::Row& r : rows) {
        EntradaRow e;
        e.id = r.toInt(u"ID");
        e.estado = r.toInt(u"ESTADO");
        e.identificador = r.text(u"IDENTIFICADOR");
        e.entrada = r.value(u"ENTRADA_DATA_HORA").toDateTime();
        e.manual = r.isNull(u"ENTRADA_EQUIP_ID");
        e.placa = r.text(u"PLACA");
        e.descricao = r.text(u"DESCRICAO");
        if (!r.isNull(u"VEICULO_ID"))
            e.veiculoId = r.toInt(u"VEICULO_ID");
        e.tipoVeiculoId = r.toInt(u"TIPO_VEICULO_ID");
        e.nomeUsuario = r.text(u"NOME_USUARIO");
        e.logId = r.isNull(u"LOG_ID") ? 0 : r.toInt(u"LOG_ID");
        list.append(std::move(e));
    }

    // O ticket corrente e a rolagem sobrevivem à recarga; um ticket que saiu
    // da lista não passa a corrente para outro.
    std::optional<std::pair<int, int>> atual;
    if (const QModelIndex cur = dbgrdEntrada->currentIndex(); cur.isValid())
        atual = std::pair{m_model->at(cur.row()).id, m_model->at(cur.row()).logId};
    const int coluna = std::max(0, dbgrdEntrada->currentIndex().column());
    const int rolagem = dbgrdEntrada->verticalScrollBar()->value();
    const bool primeira = !m_carregada;

    m_model->setRows(std::move(list));
    m_carregada = true;

    int linha = -1;
    if (atual)
        linha = m_model->find(atual->first, atual->second);
    else if (primeira && m_model->rowCount() > 0)
        linha = 0;
    if (linha >= 0)
        dbgrdEntrada->setCurrentIndex(m_model->index(linha, coluna));
    dbgrdEntrada->verticalScrollBar()->setValue(rolagem);
}

void TfrmControleEntradas::AtualizaEntradas()
{
    if (!m_carregada)
        return;
    // A conexão que caiu é reaberta pela própria leitura (gateway). Enquanto o
    // banco não volta, cada recarga tenta de novo em silêncio: uma caixa só
    // por queda, e nenhuma empilhada durante a que está aberta.
    QString erro;
    try {
        const std::optional<db::Row> row = m_ctx.db().selectOne(
            u"SELECT COUNT(*) AS QUANT FROM TICKETS T WHERE "_s + kPresentes);
        const int quant = row ? row->toInt(u"QUANT") : 0;
        if (quant != m_model->rowCount())
            CarregaEntrada();
    } catch (const db::Error& e) {
        erro = e.text();
    } catch (const std::exception& e) {
        erro = QString::fromUtf8(e.what());
    } catch (...) {
        erro = u"Erro inesperado."_s;
    }
    if (erro.isEmpty()) {
        m_recargaFalhando = false;
        return;
    }
    if (std::exchange(m_recargaFalhando, true))
        return;
    m_ctx.dialogs().error(erro);
}

// --- painel de entrada ---

void TfrmControleEntradas::carregaTipos()
{
    const db::Rows rows =
        m_ctx.db().select(u"SELECT ID_TIPO, DESCRICAO FROM TIPOS_VEICULO ORDER BY DESCRICAO"_s);
    cmbbxTipo->clear();
    for (const db::Row& r : rows) {
        cmbbxTipo->addItem(r.text(u"DESCRICAO"), r.toInt(u"ID_TIPO"));
    }
}

void TfrmControleEntradas::btbtnCancelarEntradaClick()
{
    pnlEntrada->hide();
    m_ticketId.reset();
    edtPlaca->clear();
    edtStatus->clear();
    edtEntrada->clear();
    guarded([this] { carregaTipos(); });
    edtIdentificador->clear();
    if (m_ctx.dados().pGeraIdentificadorAutomatico == u"S"_s) {
        edtIdentificador->setReadOnly(true);
        edtIdentificador->setFocusPolicy(Qt::NoFocus);
        // O aviso é mais largo que a coluna; só o digitado respeita a coluna.
        edtIdentificador->setMaxLength(int(geradoAutomaticamenteText().size()));
        edtIdentificador->setText(geradoAutomaticamenteText());
    } else {
        edtIdentificador->setMaxLength(kIdentificadorMax);
        edtIdentificador->setReadOnly(false);
        edtIdentificador->setFocusPolicy(Qt::StrongFocus);
    }
    if (cmbbxTipo->count() > 0)
        cmbbxTipo->setCurrentIndex(0);
}

void TfrmControleEntradas::btbtnEntradaClick()
{
    btbtnCancelarEntradaClick();
    pnlEntrada->show();
    cmbbxTipo->setFocus();
}

void TfrmControleEntradas::edtIdentificadorExit()
{
    if (edtIdentificador->isReadOnly())
        return;
    try {
        const QString semZeros = TiraZerosEsq(edtIdentificador->text());
        if (semZeros != edtIdentificador->text())
            edtIdentificador->setText(semZeros);
    } catch (...) {
    }
}

QString TfrmControleEntradas::sorteiaIdentificador() const
{
    return u"10"_s + QString::number(m_sorteio() % 1000000000u);
}

void TfrmControleEntradas::btbtnGravarEntradaClick()
{
    // A saída do campo corre antes, como num clique que tira o foco dele.
    if (edtIdentificador->hasFocus())
        edtIdentificadorExit();
    guarded([this] { gravarEntrada(); });
}

void TfrmControleEntradas::gravarEntrada()
{
    if (cmbbxTipo->count() == 0 || cmbbxTipo->currentIndex() < 0)
        return;
    TDados& dados = m_ctx.dados();
    const int tipo = cmbbxTipo->currentData().toInt();
    const QString placa = edtPlaca->text();
    const QVariant usuario = intOrNull(dados.pCodUsuario);
    const QDateTime agora = m_ctx.clock().now();

    // Chave do veículo da placa (achado ou incluído nesta transação), ou NULL.
    auto veiculo = [&](db::Transaction& tx) -> QVariant {
        if (Alltrim(placa).isEmpty())
            return db::null<int>();
        const db::Rows found =
            tx.select(u"SELECT ID FROM VEICULO WHERE PLACA = :PLACA"_s, {{u"PLACA"_s, placa}});
        if (!found.empty())
            return found.front().toInt(u"ID");
        return int(tx.insertReturning(
            u"INSERT INTO VEICULO (ID, PLACA, CRIACAO_USU_ID, CRIACAO_DATA, TIPO_VEICULO_ID)"
            u" VALUES (0, :PLACA, :USU, :DATA, :TIPO) RETURNING ID"_s,
            {{u"PLACA"_s, placa}, {u"USU"_s, usuario}, {u"DATA"_s, agora}, {u"TIPO"_s, tipo}}));
    };

    if (m_ticketId) {
        const int id = *m_ticketId;
        try {
            m_ctx.db().action([&](db::Transaction& tx) {
                const QVariant v = veiculo(tx);
                tx.execExpectOne(u"UPDATE TICKETS SET TIPO_VEICULO_ID = :TIPO, VEICULO_ID = :VEICULO"
                                 u" WHERE ID = :ID AND ESTADO = 0"_s,
                                 {{u"TIPO"_s, tipo}, {u"VEICULO"_s, v}, {u"ID"_s, id}});
            });
        } catch (const db::Error& e) {
            if (e.kind() != db::ErrorKind::Lost)
                throw;
            // Pago, saído ou cancelado por outra estação desde que foi aberto.
            m_ctx.dialogs().info(ticketPerdidoText(m_ctx.db(), id, ticketNaoEncontradoText()));
            btbtnCancelarEntradaClick();
            CarregaEntrada();
            return;
        }
        btbtnCancelarEntradaClick();
        CarregaEntrada();
        return;
    }

    const QString typed = edtIdentificador->text();
    const QString trimmed = Alltrim(typed);
    if (trimmed.isEmpty()) {
        m_ctx.dialogs().info(informeIdentificadorText());
        edtIdentificador->setFocus();
        return;
    }
    const bool automatico = dados.pGeraIdentificadorAutomatico == u"S"_s;

    enum class Outcome { Saved, Duplicate };
    qint64 novo = 0;
    const Outcome outcome = m_ctx.db().action([&](db::Transaction& tx) {
        if (trimmed != geradoAutomaticamenteText()) {
            const db::Rows dup = tx.select(
                u"SELECT FIRST 1 ID FROM TICKETS WHERE IDENTIFICADOR = :IDENT AND ESTADO = 0"_s,
                {{u"IDENT"_s, typed}});
            if (!dup.empty())
                return Outcome::Duplicate;
        }
        QString identificador = typed;
        if (automatico) {
            identificador = sorteiaIdentificador();
            for (int i = 0; i < kRedraws; ++i) {
                const db::Rows held = tx.select(
                    u"SELECT FIRST 1 ID FROM TICKETS WHERE IDENTIFICADOR = :IDENT"
                    u" AND CANCELADO = 0 AND SAIDA_CONFIRMADO = 0"_s,
                    {{u"IDENT"_s, identificador}});
                if (held.empty())
                    break;
                identificador = sorteiaIdentificador();
            }
        }
        const QVariant v = veiculo(tx);
        novo = tx.insertReturning(
            u"INSERT INTO TICKETS (ID, ESTADO, ENTRADA_DATA_HORA, ENTRADA_USUARIO_ID, VEICULO_ID,"
            u" TIPO_VEICULO_ID, IDENTIFICADOR) VALUES (0, 0, :DATA, :USU, :VEICULO, :TIPO, :IDENT)"
            u" RETURNING ID"_s,
            {{u"DATA"_s, agora}, {u"USU"_s, usuario}, {u"VEICULO"_s, v}, {u"TIPO"_s, tipo},
             {u"IDENT"_s, identificador}});
        return Outcome::Saved;
    });
    if (outcome == Outcome::Duplicate) {
        m_ctx.dialogs().info(identificadorCadastradoText());
        edtIdentificador->setFocus();
        return;
    }

    // Gravado: o painel volta e a lista recarrega antes da impressão, para que
    // uma falha da impressora não deixe o ticket novo aberto no painel.
    btbtnCancelarEntradaClick();
    CarregaEntrada();
    if (print::PrintSink* sink = m_ctx.printSink()) {
        DocumentPrinter printer(m_ctx, *sink);
        printer.ImprimirTicket(int(novo));
    }
}

void TfrmControleEntradas::dbgrdEntradaDblClick()
{
    guarded([this] {
        const QModelIndex cur = dbgrdEntrada->currentIndex();
        if (cur.isValid()) {
            const EntradaRow row = m_model->at(cur.row());
            // O estado da grade pode estar velho: vale o do banco.
            const std::optional<db::Row> atual = m_ctx.db().selectOne(
                u"SELECT T.ESTADO, T.IDENTIFICADOR, T.ENTRADA_DATA_HORA, T.TIPO_VEICULO_ID, V.PLACA"
                u" FROM TICKETS T LEFT JOIN VEICULO V ON V.ID = T.VEICULO_ID"
                u" WHERE T.ID = :ID AND T.CANCELADO = 0"_s,
                {{u"ID"_s, row.id}});
            if (atual && atual->toInt(u"ESTADO") == 0) {
                btbtnCancelarEntradaClick();
                m_ticketId = row.id;
                edtPlaca->setText(atual->text(u"PLACA"));
                edtStatus->setText(u"Aberto"_s);
                const QDateTime entrada = atual->value(u"ENTRADA_DATA_HORA").toDateTime();
                edtEntrada->setText(entrada.isValid() ? entrada.toString(kDataHora) : QString());
                edtIdentificador->setText(atual->text(u"IDENTIFICADOR"));
                edtIdentificador->setReadOnly(true);
                edtIdentificador->setFocusPolicy(Qt::NoFocus);
                const int i = cmbbxTipo->findData(atual->toInt(u"TIPO_VEICULO_ID"));
                if (i >= 0)
                    cmbbxTipo->setCurrentIndex(i);
                pnlEntrada->show();
                cmbbxTipo->setFocus();
            }
        }
        CarregaEntrada();
    });
}

void TfrmControleEntradas::dbgrdEntradaCellClick(const QModelIndex& index)
{
    if (!index.isValid() || index.column() != EntradaModel::ColFoto)
        return;
    const int logId = m_model->at(index.row()).logId;
    if (logId > 0 && m_photoViewer)
        guarded([&] { m_photoViewer(this, logId); });
}

void TfrmControleEntradas::btbtnImprimirEntradaClick()
{
    guarded([this] {
        const std::optional<int> id = ticketCorrente();
        print::PrintSink* sink = m_ctx.printSink();
        if (!id || !sink)
            return;
        // O documento segue o estado de agora, não o da última recarga.
        const std::optional<db::Row> atual =
            m_ctx.db().selectOne(u"SELECT ESTADO FROM TICKETS WHERE ID = :ID"_s, {{u"ID"_s, *id}});
        DocumentPrinter printer(m_ctx, *sink);
        if (atual && atual->toInt(u"ESTADO") == 1)
            printer.ImprimirPagamentoCupom(*id);
        else
            printer.ImprimirTicket(*id);
    });
}
