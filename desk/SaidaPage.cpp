#include "desk/SaidaPage.h"

#include "common/Clock.h"
#include "common/untBiblioteca.h"
#include "core/AppContext.h"
#include "core/PasswordPrompt.h"
#include "core/SlotGuard.h"
#include "core/untAcessoSenha.h"
#include "core/untDados.h"
#include "desk/DeskGrid.h"
#include "desk/OutraEstacao.h"
#include "platform/db/Db.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/GridColumns.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kDataHora = u"dd/MM/yyyy HH:mm"_s;
const QString kDataHoraSeg = u"dd/MM/yyyy HH:mm:ss"_s;

constexpr int kNumeroMax = 20;          // TICKETS.IDENTIFICADOR
constexpr int kPesquisaTicket = 0;      // "Nº Ticket"
constexpr int kPesquisaIdentificador = 1;

// O ticket que ainda pode sair: pago, sem saída confirmada, não cancelado.
const QString kSaivel = u"T.ESTADO = 1 AND T.SAIDA_CONFIRMADO = 0 AND T.CANCELADO = 0"_s;

QString texto(const QDateTime& dt, const QString& formato)
{
    return dt.isValid() ? dt.toString(formato) : QString();
}

bool soDigitos(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

// --- lista ---

QString SaidaRow::pStatus() const
{
    return saidaConfirmado == 1 ? u"Concluído"_s : QString();
}

SaidaModel::SaidaModel(QObject* parent)
    : CopiedRowsModel({u"Nº Identificador"_s, u"Status"_s, u"Entrada"_s, u"Pagamento"_s, u"Saída"_s,
                       u"Liberador por"_s},
                      parent)
{
}

QVariant SaidaModel::cell(const SaidaRow& r, int, int column, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    switch (column) {
    case ColIdentificador: return r.identificador;
    case ColStatus: return r.pStatus();
    case ColEntrada: return texto(r.entrada, kDataHora);
    case ColPagamento: return texto(r.pagamento, kDataHora);
    case ColSaida: return texto(r.saida, kDataHora);
    case ColLiberador: return r.nomeUsuario;
    default: return {};
    }
}

// --- página ---

QString SaidaPage::ticketNaoEncontradoText() { return u"Ticket não encontrado"_s; }
QString SaidaPage::ticketVencidoText() { return u"Ticket Vencido"_s; }
QString SaidaPage::saidaRegistradaText() { return u"Saída registrada com sucesso."_s; }
QString SaidaPage::caixaNaoAbertoText() { return u"Caixa ainda não foi aberto! Tecle <ENTER>."_s; }

SaidaPage::SaidaPage(AppContext& ctx, QWidget* parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(u"tbshtSaida"_s);
    auto* v = new QVBoxLayout(this);

    auto* topo = new QHBoxLayout;
    btbtnSaida = new QPushButton(u"Registrar Saída"_s, this);
    btbtnSaida->setObjectName(u"btbtnSaida"_s);
    topo->addWidget(btbtnSaida);
    topo->addStretch();
    v->addLayout(topo);

    pnlRegistraSaida = new QGroupBox(u"Registrar Saída"_s, this);
    pnlRegistraSaida->setObjectName(u"pnlRegistraSaida"_s);
    auto* form = new QFormLayout(pnlRegistraSaida);
    cmbbxPesquisaSaida = new QComboBox(pnlRegistraSaida);
    cmbbxPesquisaSaida->setObjectName(u"cmbbxPesquisaSaida"_s);
    cmbbxPesquisaSaida->addItems({u"Nº Ticket"_s, u"Identificador"_s});
    cmbbxPesquisaSaida->setCurrentIndex(kPesquisaIdentificador);
    edtNumeroSaida = new QLineEdit(pnlRegistraSaida);
    edtNumeroSaida->setObjectName(u"edtNumeroSaida"_s);
    edtNumeroSaida->setMaxLength(kNumeroMax);
    edtNumeroSaida->installEventFilter(this);
    auto somenteLeitura = [this](const char* nome) {
        auto* e = new QLineEdit(pnlRegistraSaida);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    edtStatusSaida = somenteLeitura("edtStatusSaida");
    edtEntradaSaida = somenteLeitura("edtEntradaSaida");
    edtPagamentoSaida = somenteLeitura("edtPagamentoSaida");
    edtSaida = somenteLeitura("edtSaida");
    btbtnPesquisaSaida = new QPushButton(u"Pesquisar"_s, pnlRegistraSaida);
    btbtnPesquisaSaida->setObjectName(u"btbtnPesquisaSaida"_s);
    btbtnGravarSaida = new QPushButton(u"Gravar"_s, pnlRegistraSaida);
    btbtnGravarSaida->setObjectName(u"btbtnGravarSaida"_s);
    btbtnGravarSaida->setEnabled(false);
    btbtnVoltarSaida = new QPushButton(u"Voltar"_s, pnlRegistraSaida);
    btbtnVoltarSaida->setObjectName(u"btbtnVoltarSaida"_s);

    auto* numero = new QHBoxLayout;
    numero->addWidget(edtNumeroSaida, 1);
    numero->addWidget(btbtnPesquisaSaida);
    form->addRow(cmbbxPesquisaSaida, numero);
    form->addRow(u"Status"_s, edtStatusSaida);
    form->addRow(u"Data/Hora Entrada"_s, edtEntradaSaida);
    form->addRow(u"Data/Hora Pagamento"_s, edtPagamentoSaida);
    form->addRow(u"Data/Hora Saída"_s, edtSaida);
    auto* acoes = new QHBoxLayout;
    acoes->addWidget(btbtnGravarSaida);
    acoes->addWidget(btbtnVoltarSaida);
    acoes->addStretch();
    form->addRow(acoes);
    pnlRegistraSaida->hide();
    v->addWidget(pnlRegistraSaida);

    m_model = new SaidaModel(this);
    dbgrdSaida = new QTableView(this);
    dbgrdSaida->setObjectName(u"dbgrdSaida"_s);
    dbgrdSaida->setModel(m_model);
    dbgrdSaida->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrdSaida->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgrdSaida->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrdSaida->verticalHeader()->hide();
    dbgrdSaida->horizontalHeader()->setStretchLastSection(true);
    gridcolumns::ajustaTitulos(dbgrdSaida);
    gridcolumns::ajustaColuna(dbgrdSaida, SaidaModel::ColIdentificador, 0, u"10999999999"_s);
    for (int c : {SaidaModel::ColEntrada, SaidaModel::ColPagamento, SaidaModel::ColSaida})
        gridcolumns::ajustaColuna(dbgrdSaida, c, 0, u"31/12/2026 23:59"_s);
    CtrlDeleteGuard::install(dbgrdSaida);
    v->addWidget(dbgrdSaida, 1);

    connect(btbtnSaida, &QPushButton::clicked, this, &SaidaPage::btbtnSaidaClick);
    connect(btbtnPesquisaSaida, &QPushButton::clicked, this, &SaidaPage::btbtnPesquisaSaidaClick);
    connect(btbtnGravarSaida, &QPushButton::clicked, this, &SaidaPage::btbtnGravarSaidaClick);
    connect(btbtnVoltarSaida, &QPushButton::clicked, this, &SaidaPage::btbtnVoltarSaidaClick);
}

void SaidaPage::guarded(const std::function<void()>& f)
{
    guardSlot(m_ctx.dialogs(), f);
}

bool SaidaPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtNumeroSaida && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            edtNumeroSaidaExit();
    }
    return QWidget::eventFilter(watched, event);
}

void SaidaPage::abrir()
{
    pnlRegistraSaida->hide();
    btbtnGravarSaida->setEnabled(false);
    CarregaSaida();
}

void SaidaPage::CarregaSaida()
{
    guarded([this] { carregar(); });
}

// Saídas da sessão de caixa carregada e todas desde o começo de ontem (pela
// data do servidor), inclusive as da catraca.
void SaidaPage::carregar()
{
    // "+ 0": SAIDA_CONFIRMADO = 1 vale para quase todos os tickets, e o índice
    // dele levaria a ler todos; quem filtra por índice é o OU da sessão e da data.
    const db::Rows rows = m_ctx.db().select(
        u"SELECT T.ID, T.SAIDA_CONFIRMADO, T.IDENTIFICADOR, T.ENTRADA_DATA_HORA, T.PAGTO_DATA_HORA,"
        u" T.SAIDA_DATA_HORA, U.NOME_USUARIO"
        u" FROM TICKETS T LEFT JOIN USUARIO U ON U.ID_USUARIO = T.SAIDA_USUARIO_ID"
        u" WHERE T.CANCELADO = 0 AND T.SAIDA_CONFIRMADO + 0 = 1"
        u" AND (T.ID_INICIA = :ID_INICIA OR T.SAIDA_DATA_HORA >= DATEADD(-1 DAY TO CURRENT_DATE))"
        u" ORDER BY T.SAIDA_DATA_HORA, T.ID"_s,
        {{u"ID_INICIA"_s, m_ctx.dados().pIDCaixa}});
    QList<SaidaRow> list;
    list.reserve(int(rows.size()));
    for (const db::Row& r : rows) {
        SaidaRow s;
        s.id = r.toInt(u"ID");
        s.saidaConfirmado = r.toInt(u"SAIDA_CONFIRMADO");
        s.identificador = r.text(u"IDENTIFICADOR");
        s.entrada = toNaive(r.value(u"ENTRADA_DATA_HORA").toDateTime());
        s.pagamento = toNaive(r.value(u"PAGTO_DATA_HORA").toDateTime());
        s.saida = toNaive(r.value(u"SAIDA_DATA_HORA").toDateTime());
        s.nomeUsuario = r.text(u"NOME_USUARIO");
        list.append(std::move(s));
    }
    m_model->setRows(std::move(list));
}

void SaidaPage::btbtnSaidaClick()
{
    pnlRegistraSaida->show();
    edtNumeroSaida->setFocus();
}

void SaidaPage::edtNumeroSaidaExit()
{
    const QString semZeros = TiraZerosEsq(edtNumeroSaida->text());
    if (semZeros != edtNumeroSaida->text())
        edtNumeroSaida->setText(semZeros);
}

// Esquece o ticket armado e os dados mostrados; o número digitado fica.
void SaidaPage::limparTicket()
{
    m_ticketId.reset();
    m_vencido = false;
    edtSaida->clear();
    edtPagamentoSaida->clear();
    edtEntradaSaida->clear();
    edtStatusSaida->clear();
    btbtnGravarSaida->setEnabled(false);
}

int SaidaPage::tolerancia()
{
    const std::optional<db::Row> row = m_ctx.db().selectOne(
        u"SELECT FIRST 1 TEMPO_MAXIMO_SAIDA_TICKET FROM CONFIGURACAO ORDER BY ID_REGISTRO"_s);
    return row ? row->toInt(u"TEMPO_MAXIMO_SAIDA_TICKET") : 0;
}

// Vencido quando agora é estritamente depois do pagamento + tolerância; o
// próprio instante do prazo ainda vale. Sem hora de pagamento, vencido.
bool SaidaPage::passouDoPrazo(const QDateTime& pagamento, int minutos) const
{
    if (!pagamento.isValid())
        return true;
    const QDateTime prazo = pagamento.addSecs(qint64(minutos) * 60);
    return toNaive(m_ctx.clock().now()) > prazo;
}

void SaidaPage::btbtnPesquisaSaidaClick()
{
    // A saída do campo corre antes, como num clique que tira o foco dele.
    if (edtNumeroSaida->hasFocus())
        edtNumeroSaidaExit();
    guarded([this] { pesquisar(); });
}

void SaidaPage::pesquisar()
{
    const int minutos = tolerancia();
    const QString typed = edtNumeroSaida->text();
    // Toda pesquisa, até a vazia, desarma o ticket anterior.
    limparTicket();
    const QString trimmed = Alltrim(typed);
    if (trimmed.isEmpty())
        return;

    const bool porIdentificador = cmbbxPesquisaSaida->currentIndex() == kPesquisaIdentificador;
    const bool porTicket = cmbbxPesquisaSaida->currentIndex() == kPesquisaTicket && typed.size() < 10;
    db::Rows rows;
    // Um "Nº Ticket" que não é número não acha ticket nenhum.
    if (!porTicket || soDigitos(trimmed)) {
        // Identificador repetido entre tickets pagos: vale o pagamento mais recente.
        rows = m_ctx.db().select(
            u"SELECT FIRST 1 T.ID, T.ESTADO, T.IDENTIFICADOR, T.ENTRADA_DATA_HORA, T.PAGTO_DATA_HORA,"
            u" T.SAIDA_DATA_HORA FROM TICKETS T WHERE "_s + kSaivel
                + (porTicket ? u" AND T.ID = :ID"_s : u" AND T.IDENTIFICADOR = :ID"_s)
                + u" ORDER BY T.PAGTO_DATA_HORA DESC NULLS LAST, T.ID DESC"_s,
            {{u"ID"_s, porTicket ? QVariant(trimmed.toInt()) : QVariant(typed)}});
    }
    if (rows.empty()) {
        m_ctx.dialogs().info(ticketNaoEncontradoText());
        return;
    }

    const db::Row& r = rows.front();
    m_ticketId = r.toInt(u"ID");
    edtNumeroSaida->setText(porIdentificador ? r.text(u"IDENTIFICADOR") : QString::number(*m_ticketId));
    const QDateTime pagamento = toNaive(r.value(u"PAGTO_DATA_HORA").toDateTime());
    edtPagamentoSaida->setText(texto(pagamento, kDataHoraSeg));
    edtEntradaSaida->setText(texto(toNaive(r.value(u"ENTRADA_DATA_HORA").toDateTime()), kDataHoraSeg));
    edtStatusSaida->setText(u"Pago"_s);
    edtSaida->setText(toNaive(m_ctx.clock().now()).toString(kDataHora));

    m_vencido = passouDoPrazo(pagamento, minutos);
    btbtnGravarSaida->setEnabled(true);
    if (m_vencido)
        m_ctx.dialogs().info(ticketVencidoText());
    // Saída só com uma sessão de caixa aberta (sem aviso).
    if (m_ctx.dados().pCaixaAberto != u"S"_s)
        btbtnGravarSaida->setEnabled(false);
}

void SaidaPage::btbtnGravarSaidaClick()
{
    guarded([this] { gravar(); });
}

std::optional<SaidaPage::Lido> SaidaPage::releTicket(int id)
{
    const std::optional<db::Row> row = m_ctx.db().selectOne(
        u"SELECT T.ID, T.PAGTO_DATA_HORA FROM TICKETS T WHERE T.ID = :ID AND "_s + kSaivel,
        {{u"ID"_s, id}});
    if (!row)
        return std::nullopt;
    return Lido{row->toInt(u"ID"), toNaive(row->value(u"PAGTO_DATA_HORA").toDateTime())};
}

std::optional<int> SaidaPage::pedeSenha()
{
    if (m_prompt)
        return m_prompt->ask();
    TfrmAcessoSenha prompt(m_ctx, window());
    return prompt.ask();
}

void SaidaPage::gravar()
{
    if (!m_ticketId || !btbtnGravarSaida->isEnabled())
        return;
    const int id = *m_ticketId;
    TDados& dados = m_ctx.dados();

    auto perdido = [this, id] {
        // Saiu pela catraca, foi cancelado ou voltou a outro estado desde a pesquisa.
        m_ctx.dialogs().info(ticketPerdidoText(m_ctx.db(), id, ticketNaoEncontradoText()));
        btbtnVoltarSaidaClick();
    };

    // O prazo vale para o instante de gravar, não o da pesquisa.
    const std::optional<Lido> lido = releTicket(id);
    if (!lido) {
        perdido();
        return;
    }
    std::optional<int> autorizador;    // nenhum: quem abriu o caixa
    if (passouDoPrazo(lido->pagamento, tolerancia())) {
        if (!m_vencido) {
            m_vencido = true;
            m_ctx.dialogs().info(ticketVencidoText());
        }
        autorizador = pedeSenha();
        if (!autorizador)
            return;                    // ninguém identificado: nada gravado, "Gravar" segue habilitado
    } else {
        m_vencido = false;
    }

    const QDateTime agora = m_ctx.clock().now();
    const int sessao = dados.pIDCaixa;
    const int operador = autorizador ? *autorizador : dados.pIDUsuarioCaixa;

    enum class Outcome { Saved, Fechado, Perdido };
    Outcome outcome = Outcome::Saved;
    try {
        outcome = m_ctx.db().action([&](db::Transaction& tx) {
            // Trava a sessão: a saída só entra numa sessão ainda aberta.
            if (tx.select(u"SELECT USUARIO_ID FROM INICIA_CAIXA WHERE ID_INICIA = :ID AND FECHADO = 'N' WITH LOCK"_s,
                          {{u"ID"_s, sessao}})
                    .empty())
                return Outcome::Fechado;
            tx.execExpectOne(u"UPDATE TICKETS SET ESTADO = 3, SAIDA_CONFIRMADO = 1, SAIDA_DATA_HORA = :DATA,"
                             u" SAIDA_USUARIO_ID = :USU, ID_INICIA = :CAIXA"
                             u" WHERE ID = :ID AND ESTADO = 1 AND SAIDA_CONFIRMADO = 0 AND CANCELADO = 0"_s,
                             {{u"DATA"_s, agora}, {u"USU"_s, operador}, {u"CAIXA"_s, sessao}, {u"ID"_s, id}});
            return Outcome::Saved;
        });
    } catch (const db::Error& e) {
        if (e.kind() != db::ErrorKind::Lost)
            throw;
        outcome = Outcome::Perdido;
    }

    switch (outcome) {
    case Outcome::Perdido:
        perdido();
        return;
    case Outcome::Fechado:
        m_ctx.dialogs().info(caixaIndisponivelText(dados.pCaixaAberto == u"S"_s));
        dados.CarregaCaixaAberto();
        btbtnVoltarSaidaClick();
        return;
    case Outcome::Saved:
        break;
    }
    m_ctx.dialogs().info(saidaRegistradaText());
    btbtnVoltarSaidaClick();
}

void SaidaPage::btbtnVoltarSaidaClick()
{
    pnlRegistraSaida->hide();
    edtNumeroSaida->clear();
    limparTicket();
    CarregaSaida();
}
