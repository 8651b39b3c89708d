#include "desk/CaixaPage.h"

#include "common/Clock.h"
#include "core/AppContext.h"
#include "core/SlotGuard.h"
#include "core/print/DocumentPrinter.h"
#include "core/untDados.h"
#include "desk/DeskGrid.h"
#include "desk/OutraEstacao.h"
#include "platform/db/Db.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/GridColumns.h"
#include "platform/widgets/NumberEdit.h"

#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kAbertura = u"Abertura"_s;
const QString kFechamento = u"Fechamento"_s;
const QString kTroco = u"Entrada de Troco"_s;
const QString kSangria = u"Sangria"_s;
const QString kOutras = u"Outras Saidas"_s;

int origemDe(const QString& tipo)
{
    if (tipo == kAbertura) return 0;
    if (tipo == kFechamento) return 1;
    if (tipo == kTroco) return 2;
    if (tipo == kSangria) return 3;
    return 6;
}

// Entradas vão a CREDITO; saídas a DEBITO.
bool credita(int origem)
{
    return origem == 0 || origem == 2;
}

} // namespace

// --- modelo ---

CaixaModel::CaixaModel(QObject* parent)
    : CopiedRowsModel({u"Data/Hora"_s, u"Entrada"_s, u"Saída"_s, u"Observação"_s, u"Tipo de Lançamento"_s,
                       u"Forma de Pagamento"_s, u"Ticket"_s, u"Veículo"_s, u"Usuários"_s},
                      parent)
{
}

QVariant CaixaModel::cell(const CaixaRow& r, int rowNumber, int column, int role) const
{
    if (role == Qt::DisplayRole) {
        switch (column) {
        case ColData: return r.data.isValid() ? r.data.toString(u"dd/MM/yyyy HH:mm"_s) : QString();
        case ColEntrada: return r.creditoNulo ? QString() : r.credito.toBR();
        case ColSaida: return r.debitoNulo ? QString() : r.debito.toBR();
        case ColObservacao: return r.descricao;
        case ColTipo: return r.tipoOrigem;
        case ColForma: return r.formaPagamento;
        case ColTicket: return r.ticketId ? QString::number(*r.ticketId) : QString();
        case ColVeiculo: return r.tipoVeiculo;
        case ColUsuario: return r.nomeUsuario;
        default: return {};
        }
    }
    if (role == Qt::TextAlignmentRole && (column == ColEntrada || column == ColSaida))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    // Registros de número par (o primeiro é o 1) em verde claro.
    if (role == Qt::BackgroundRole && (rowNumber + 1) % 2 == 0)
        return QBrush(QColor(192, 220, 192));
    return {};
}

// --- página ---

QString CaixaPage::informeValorText() { return u"Informe o valor corretamente."_s; }
QString CaixaPage::caixaJaAbertoText() { return u"Já existe um caixa aberto! Tecle <ENTER>."_s; }
QString CaixaPage::saldoAlteradoText()
{
    return u"O saldo do caixa foi alterado. Confira o novo valor e grave novamente. Tecle <ENTER>."_s;
}
QString CaixaPage::caixaNaoAbertoText() { return u"Caixa ainda não foi aberto! Tecle <ENTER>."_s; }
QString CaixaPage::simplificadoText() { return u"Imprimir Caixa Simplificado?"_s; }

CaixaPage::CaixaPage(AppContext& ctx, QWidget* parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(u"tbshtCaixa"_s);
    auto* v = new QVBoxLayout(this);

    auto* topo = new QHBoxLayout;
    btbtnLancamentoCaixa = new QPushButton(u"Lançamento"_s, this);
    btbtnLancamentoCaixa->setObjectName(u"btbtnLancamentoCaixa"_s);
    btbtnImprimeCaixa = new QPushButton(u"Imprimir"_s, this);
    btbtnImprimeCaixa->setObjectName(u"btbtnImprimeCaixa"_s);
    crrncedtSaldoCaixa = new NumberEdit(this);
    crrncedtSaldoCaixa->setObjectName(u"crrncedtSaldoCaixa"_s);
    crrncedtSaldoCaixa->setReadOnly(true);
    crrncedtSaldoCaixa->setFocusPolicy(Qt::NoFocus);
    topo->addWidget(btbtnLancamentoCaixa);
    topo->addWidget(btbtnImprimeCaixa);
    topo->addStretch();
    topo->addWidget(new QLabel(u"Valor"_s, this));
    topo->addWidget(crrncedtSaldoCaixa);
    v->addLayout(topo);

    pnlLancamentoCaixa = new QGroupBox(u"Lançamento de Caixa"_s, this);
    pnlLancamentoCaixa->setObjectName(u"pnlLancamentoCaixa"_s);
    auto* form = new QFormLayout(pnlLancamentoCaixa);
    cmbbxTipoLancCaixa = new QComboBox(pnlLancamentoCaixa);
    cmbbxTipoLancCaixa->setObjectName(u"cmbbxTipoLancCaixa"_s);
    edtDescLancCaixa = new QLineEdit(pnlLancamentoCaixa);
    edtDescLancCaixa->setObjectName(u"edtDescLancCaixa"_s);
    edtDescLancCaixa->setMaxLength(50);
    crrncedtValorLancCaixa = new NumberEdit(pnlLancamentoCaixa);
    crrncedtValorLancCaixa->setObjectName(u"crrncedtValorLancCaixa"_s);
    crrncedtValorLancCaixa->setMaxIntegerDigits(16);   // NUMERIC(18,2)
    btbtnGravarCaixa = new QPushButton(u"Gravar"_s, pnlLancamentoCaixa);
    btbtnGravarCaixa->setObjectName(u"btbtnGravarCaixa"_s);
    btbtnVoltarCaixa = new QPushButton(u"Voltar"_s, pnlLancamentoCaixa);
    btbtnVoltarCaixa->setObjectName(u"btbtnVoltarCaixa"_s);
    form->addRow(u"Tipo"_s, cmbbxTipoLancCaixa);
    form->addRow(u"Observação"_s, edtDescLancCaixa);
    form->addRow(u"Valor"_s, crrncedtValorLancCaixa);
    auto* acoes = new QHBoxLayout;
    acoes->addWidget(btbtnGravarCaixa);
    acoes->addWidget(btbtnVoltarCaixa);
    acoes->addStretch();
    form->addRow(acoes);
    pnlLancamentoCaixa->hide();
    v->addWidget(pnlLancamentoCaixa);

    m_model = new CaixaModel(this);
    dbgrdCaixa = new QTableView(this);
    dbgrdCaixa->setObjectName(u"dbgrdCaixa"_s);
    dbgrdCaixa->setModel(m_model);
    dbgrdCaixa->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrdCaixa->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgrdCaixa->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrdCaixa->verticalHeader()->hide();
    dbgrdCaixa->horizontalHeader()->setStretchLastSection(true);
    gridcolumns::ajustaTitulos(dbgrdCaixa);
    gridcolumns::ajustaColuna(dbgrdCaixa, CaixaModel::ColData, 0, u"31/12/2026 23:59"_s);
    CtrlDeleteGuard::install(dbgrdCaixa);
    v->addWidget(dbgrdCaixa, 1);

    connect(btbtnLancamentoCaixa, &QPushButton::clicked, this, &CaixaPage::btbtnLancamentoCaixaClick);
    connect(btbtnImprimeCaixa, &QPushButton::clicked, this, &CaixaPage::btbtnImprimeCaixaClick);
    connect(btbtnGravarCaixa, &QPushButton::clicked, this, &CaixaPage::btbtnGravarCaixaClick);
    connect(btbtnVoltarCaixa, &QPushButton::clicked, this, &CaixaPage::btbtnVoltarCaixaClick);
    connect(cmbbxTipoLancCaixa, &QComboBox::activated, this, &CaixaPage::cmbbxTipoLancCaixaCloseUp);
}

void CaixaPage::guarded(const std::function<void()>& f)
{
    guardSlot(m_ctx.dialogs(), f);
}

void CaixaPage::CarregaCaixa()
{
    guarded([this] { carregar(); });
}

void CaixaPage::carregar()
{
    TDados& dados = m_ctx.dados();
    dados.CarregaCaixaAberto();
    crrncedtSaldoCaixa->setValue(Money());
    const db::Rows rows = m_ctx.db().select(u"SELECT * FROM EXIBE_CAIXA(:CAIXA)"_s, {{u"CAIXA"_s, dados.pIDCaixa}});
    QList<CaixaRow> list;
    Money saldo;
    for (const db::Row& r : rows) {
        CaixaRow c;
        c.idCaixa = r.toInt(u"ID_CAIXA");
        c.data = r.value(u"DATA").toDateTime();
        c.descricao = r.text(u"DESCRICAO");
        c.credito = Money::fromDb(r.value(u"CREDITO"), 2);   // NULL vale 0
        c.debito = Money::fromDb(r.value(u"DEBITO"), 2);
        c.creditoNulo = r.isNull(u"CREDITO");
        c.debitoNulo = r.isNull(u"DEBITO");
        if (!r.isNull(u"TICKET_ID"))
            c.ticketId = r.toInt(u"TICKET_ID");
        c.origem = r.toInt(u"ORIGEM");
        c.nomeUsuario = r.text(u"NOME_USUARIO");
        c.tipoOrigem = r.text(u"TIPO_ORIGEM");
        c.tipoVeiculo = r.text(u"TIPO_VEICULO");
        c.formaPagamento = r.text(u"FORMA_PAGAMENTO");
        saldo += c.credito - c.debito;
        list.append(std::move(c));
    }
    m_model->setRows(std::move(list));
    m_saldo = saldo;
    crrncedtSaldoCaixa->setValue(saldo);
    if (m_model->rowCount() > 0)
        dbgrdCaixa->setCurrentIndex(m_model->index(0, 0));
}

void CaixaPage::CarregaComboLancCaixa(const QString& pTipo)
{
    cmbbxTipoLancCaixa->clear();
    if (pTipo == kAbertura)
        cmbbxTipoLancCaixa->addItem(kAbertura);
    else
        cmbbxTipoLancCaixa->addItems({kFechamento, kSangria, kTroco, kOutras});
    cmbbxTipoLancCaixa->setCurrentIndex(0);
}

void CaixaPage::btbtnLancamentoCaixaClick()
{
    pnlLancamentoCaixa->show();
    CarregaComboLancCaixa(m_ctx.dados().pCaixaAberto == u"S"_s ? u"Normal"_s : kAbertura);
    regraDoTipo();
}

void CaixaPage::cmbbxTipoLancCaixaCloseUp()
{
    regraDoTipo();
}

// "Fechamento" leva o saldo mostrado, sem edição; os demais começam em 0.
void CaixaPage::regraDoTipo()
{
    const bool fechamento = cmbbxTipoLancCaixa->currentText() == kFechamento;
    crrncedtValorLancCaixa->setValue(fechamento ? m_saldo : Money());
    crrncedtValorLancCaixa->setEnabled(!fechamento);
}

void CaixaPage::btbtnVoltarCaixaClick()
{
    pnlLancamentoCaixa->hide();
}

void CaixaPage::btbtnGravarCaixaClick()
{
    guarded([this] { gravar(); });
}

void CaixaPage::gravar()
{
    const QString tipo = cmbbxTipoLancCaixa->currentText();
    if (tipo.isEmpty())
        return;
    const Money valor = crrncedtValorLancCaixa->value().roundedToCents();
    if (valor.isZero() && tipo != kFechamento && tipo != kAbertura) {
        m_ctx.dialogs().info(informeValorText());
        crrncedtValorLancCaixa->setFocus();
        return;
    }
    const int origem = origemDe(tipo);
    const QString descricao = edtDescLancCaixa->text();
    TDados& dados = m_ctx.dados();
    const QDateTime agora = m_ctx.clock().now();

    auto insereMovimento = [&](db::Transaction& tx, int sessao, const QVariant& usuario, Money quanto) {
        tx.exec(u"INSERT INTO CAIXA (ID_CAIXA, ID_INICIA, DATA, DESCRICAO, CREDITO, DEBITO, ORIGEM, USUARIO_ID)"
                u" VALUES (0, :INICIA, :DATA, :DESC, :CREDITO, :DEBITO, :ORIGEM, :USU)"_s,
                {{u"INICIA"_s, sessao}, {u"DATA"_s, agora}, {u"DESC"_s, descricao},
                 {u"CREDITO"_s, credita(origem) ? quanto.bind2() : 0.0},
                 {u"DEBITO"_s, credita(origem) ? 0.0 : quanto.bind2()}, {u"ORIGEM"_s, origem},
                 {u"USU"_s, usuario}});
    };

    enum class Outcome { Saved, JaAberto, Fechado, SaldoAlterado };
    Outcome outcome = Outcome::Saved;
    if (origem == 0) {
        bool ok = false;
        const int usuario = dados.pCodUsuario.toInt(&ok);
        const QVariant usu = ok ? QVariant(usuario) : db::null<int>();
        try {
            outcome = m_ctx.db().action([&](db::Transaction& tx) {
                if (!tx.select(u"SELECT FIRST 1 ID_INICIA FROM INICIA_CAIXA WHERE FECHADO = 'N'"_s).empty())
                    return Outcome::JaAberto;
                const qint64 sessao = tx.insertReturning(
                    u"INSERT INTO INICIA_CAIXA (ID_INICIA, DATA_INICIOU, SALDO_ABERTURA, FECHADO, USUARIO_ID)"
                    u" VALUES (0, :DATA, :SALDO, 'N', :USU) RETURNING ID_INICIA"_s,
                    {{u"DATA"_s, agora}, {u"SALDO"_s, valor.bind2()}, {u"USU"_s, usu}});
                insereMovimento(tx, int(sessao), usu, valor);
                return Outcome::Saved;
            });
        } catch (const db::Error& e) {
            // Outra estação abriu no mesmo instante: o índice único recusa.
            if (e.kind() != db::ErrorKind::Unique)
                throw;
            outcome = Outcome::JaAberto;
        }
    } else {
        const int sessao = dados.pIDCaixa;
        outcome = m_ctx.db().action([&](db::Transaction& tx) {
            // Trava a sessão: nenhum lançamento entra nela enquanto esta grava.
            const db::Rows aberta = tx.select(
                u"SELECT USUARIO_ID FROM INICIA_CAIXA WHERE ID_INICIA = :ID AND FECHADO = 'N' WITH LOCK"_s,
                {{u"ID"_s, sessao}});
            if (aberta.empty())
                return Outcome::Fechado;
            const QVariant operador = aberta.front().value(u"USUARIO_ID");
            Money quanto = valor;
            if (origem == 1) {
                const db::Rows soma = tx.select(
                    u"SELECT SUM(COALESCE(CREDITO, 0) - COALESCE(DEBITO, 0)) AS SALDO FROM CAIXA"
                    u" WHERE ID_INICIA = :ID"_s,
                    {{u"ID"_s, sessao}});
                quanto = soma.empty() ? Money() : Money::fromDb(soma.front().value(u"SALDO"), 2);
                if (quanto != valor)
                    return Outcome::SaldoAlterado;
            }
            insereMovimento(tx, sessao, operador.isNull() ? db::null<int>() : operador, quanto);
            if (origem == 1)
                tx.execExpectOne(u"UPDATE INICIA_CAIXA SET DATA_FECHOU = :DATA, FECHADO = 'S'"
                                 u" WHERE ID_INICIA = :ID AND FECHADO = 'N'"_s,
                                 {{u"DATA"_s, agora}, {u"ID"_s, sessao}});
            return Outcome::Saved;
        });
    }

    switch (outcome) {
    case Outcome::JaAberto:
        m_ctx.dialogs().info(caixaJaAbertoText());
        carregar();
        btbtnVoltarCaixaClick();
        return;
    case Outcome::Fechado:
        m_ctx.dialogs().info(caixaIndisponivelText(m_ctx.dados().pCaixaAberto == u"S"_s));
        carregar();
        btbtnVoltarCaixaClick();
        return;
    case Outcome::SaldoAlterado:
        // Nada gravado: o painel fica, com o saldo de agora.
        carregar();
        regraDoTipo();
        m_ctx.dialogs().info(saldoAlteradoText());
        return;
    case Outcome::Saved:
        break;
    }

    if (origem == 6) {
        if (print::PrintSink* sink = m_ctx.printSink()) {
            DocumentPrinter printer(m_ctx, *sink);
            printer.ImprimeOutraSaida({descricao, valor});
        }
    }
    carregar();
    btbtnVoltarCaixaClick();
}

void CaixaPage::btbtnImprimeCaixaClick()
{
    guarded([this] { ImprimirCaixaCupom(); });
}

void CaixaPage::ImprimirCaixaCupom()
{
    print::PrintSink* sink = m_ctx.printSink();
    const bool simplificado = m_ctx.dialogs().confirm(simplificadoText(), u"Tavolim"_s, false);
    if (!sink)
        return;
    DocumentPrinter printer(m_ctx, *sink);
    if (simplificado) {
        printer.ImprimirCaixaResumido(m_ctx.dados().pIDCaixa);
        return;
    }
    QList<docs::CashMovement> linhas;
    for (const CaixaRow& r : m_model->rows())
        linhas.append({r.data, r.descricao, r.credito, r.debito, r.ticketId, r.tipoOrigem});
    printer.ImprimirCaixaDetalhado(linhas);
}
