#include "finance/untControleContaPagar.h"

#include "common/Clock.h"
#include "common/untBiblioteca.h"
#include "core/AppContext.h"
#include "core/SlotGuard.h"
#include "core/untDados.h"
#include "finance/DataEdit.h"
#include "platform/db/Db.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EnterAsTab.h"
#include "platform/widgets/NumberEdit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kInformeDados = u"Informe os dados corretamente."_s;
const QString kTitulo = u"QuilvexSoftware"_s;
const QString kContaPerdida = u"Conta já baixada ou alterada por outra estação! Tecle <ENTER>."_s;
const QString kNaoEncontrado =
    u"Registro não encontrado! Ele pode ter sido excluído por outra estação. Tecle <ENTER>."_s;
const QString kEstornoRecusado = u"Não foi possível excluir este registro."_s;

const QStringList kFormas = {u"Dinheiro"_s, u"Cheque"_s, u"Cartão Crédito"_s,
                             u"Cartão Débito"_s, u"Transf. Bancária"_s, u"Outros"_s};

enum Coluna { colId, colVencimento, colValor, colObs, colBaixado, colDataPag, colValorPago, colForma, colCount };

QString dataTexto(const std::optional<QDate>& d)
{
    return d && d->isValid() ? DataEdit::format(*d) : QString();
}

std::optional<QDate> dataOuNada(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    const QDate d = v.toDate();
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

QVariant usuarioOuNulo(const QString& text)
{
    bool ok = false;
    const int id = text.trimmed().toInt(&ok);
    return ok ? QVariant(id) : db::null<int>();
}

QTableWidgetItem* celula(const QString& text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(align);
    return item;
}

QPushButton* botao(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

}  // namespace

TfrmControleContaPagar::TfrmControleContaPagar(AppContext& ctx, QWidget* parent)
    : QWidget(parent), m_ctx(ctx)
{
    // FormCreate: o número do módulo do menu que abriu a janela.
    setObjectName(u"frmControleContaPagar"_s);
    if (m_ctx.dados().ModuloAtualAberto > 0)
        m_modulo = m_ctx.dados().ModuloAtualAberto;
    setWindowTitle(u"Controle de Contas a Pagar"_s);
    buildUi();
    EnterAsTab::install(this);
    move(0, 0);
    resize(1120, 665);
}

void TfrmControleContaPagar::buildUi()
{
    pgctrlContas = new QTabWidget(this);
    pgctrlContas->setObjectName(u"pgctrlContas"_s);
    auto* page = new QWidget;
    page->setObjectName(u"tbshtContas"_s);
    pgctrlContas->addTab(page, u"Contas a Pagar"_s);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->addWidget(pgctrlContas);

    // Período.
    auto* periodo = new QGroupBox(u"Período"_s, page);
    periodo->setObjectName(u"grpbxPeriodo"_s);
    cmbbxPeriodo = new QComboBox(periodo);
    cmbbxPeriodo->setObjectName(u"cmbbxPeriodo"_s);
    cmbbxPeriodo->addItems({u"Vencimento"_s, u"Pagamento"_s});
    const auto dateEdit = [periodo](const QString& name) {
        auto* e = new QDateEdit(periodo);
        e->setObjectName(name);
        e->setDisplayFormat(u"dd/MM/yyyy"_s);
        e->setCalendarPopup(true);
        return e;
    };
    dtedtDataInicial = dateEdit(u"dtedtDataInicial"_s);
    dtedtDataFinal = dateEdit(u"dtedtDataFinal"_s);
    btbtnFiltrar = botao(periodo, u"btbtnFiltrar"_s, u"Filtrar"_s);
    auto* periodoLayout = new QHBoxLayout(periodo);
    periodoLayout->addWidget(cmbbxPeriodo);
    periodoLayout->addWidget(new QLabel(u"Início"_s, periodo));
    periodoLayout->addWidget(dtedtDataInicial);
    periodoLayout->addWidget(new QLabel(u"Fim"_s, periodo));
    periodoLayout->addWidget(dtedtDataFinal);
    periodoLayout->addWidget(btbtnFiltrar);
    periodoLayout->addStretch();

    // Lista.
    dbgrdDados = new QTableWidget(0, colCount, page);
    dbgrdDados->setObjectName(u"dbgrdDados"_s);
    dbgrdDados->setHorizontalHeaderLabels({u"Nº"_s, u"Vencimento"_s, u"Valor"_s, u"Observação"_s, u"Baixado"_s,
                                           u"Data Pag."_s, u"Valor Pago"_s, u"Forma Pag."_s});
    dbgrdDados->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrdDados->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dbgrdDados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrdDados->verticalHeader()->setVisible(false);
    dbgrdDados->horizontalHeader()->setSectionResizeMode(colObs, QHeaderView::Stretch);

    // Coluna lateral.
    auto* lateral = new QWidget(page);
    btbtnIncluir = botao(lateral, u"btbtnIncluir"_s, u"Incluir Conta"_s);
    btbtnAlterar = botao(lateral, u"btbtnAlterar"_s, u"Alterar Conta"_s);
    btbtnExcluir = botao(lateral, u"btbtnExcluir"_s, u"Excluir Conta"_s);
    btbtnSair = botao(lateral, u"btbtnSair"_s, u"Sair"_s);
    const auto somente = [lateral](const QString& name) {
        auto* e = new QLineEdit(lateral);
        e->setObjectName(name);
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    edtTotal = somente(u"edtTotal"_s);
    edtValorTotal = somente(u"edtValorTotal"_s);
    edtAtrasado = somente(u"edtAtrasado"_s);
    edtValorAtrasado = somente(u"edtValorAtrasado"_s);
    edtPago = somente(u"edtPago"_s);
    edtTotalPago = somente(u"edtTotalPago"_s);
    auto* lateralLayout = new QGridLayout(lateral);
    int r = 0;
    for (QPushButton* b : {btbtnIncluir, btbtnAlterar, btbtnExcluir})
        lateralLayout->addWidget(b, r++, 0, 1, 2);
    const auto par = [&](const QString& caption, QLineEdit* count, QLineEdit* amount) {
        lateralLayout->addWidget(new QLabel(caption, lateral), r++, 0, 1, 2);
        lateralLayout->addWidget(count, r, 0);
        lateralLayout->addWidget(amount, r++, 1);
    };
    par(u"Total"_s, edtTotal, edtValorTotal);
    par(u"Atrasado"_s, edtAtrasado, edtValorAtrasado);
    par(u"Pago"_s, edtPago, edtTotalPago);
    lateralLayout->setRowStretch(r++, 1);
    lateralLayout->addWidget(btbtnSair, r, 0, 1, 2);

    auto* pageLayout = new QGridLayout(page);
    pageLayout->addWidget(periodo, 0, 0);
    pageLayout->addWidget(dbgrdDados, 1, 0);
    pageLayout->addWidget(lateral, 0, 1, 2, 1);
    pageLayout->setColumnStretch(0, 1);

    // Painel de edição: flutua sobre a lista.
    pnlConta = new QGroupBox(u"Contas"_s, page);
    pnlConta->setObjectName(u"pnlConta"_s);
    pnlConta->setAutoFillBackground(true);
    dtedtDataVencimento = new DataEdit(pnlConta);
    dtedtDataVencimento->setObjectName(u"dtedtDataVencimento"_s);
    const auto valor = [](QWidget* parent, const QString& name) {
        auto* e = new NumberEdit(parent);
        e->setObjectName(name);
        e->setDecimals(2);
        e->setAllowNegative(false);
        return e;
    };
    edtValor = valor(pnlConta, u"edtValor"_s);
    edtObs = new QLineEdit(pnlConta);
    edtObs->setObjectName(u"edtObs"_s);
    edtObs->setMaxLength(100);   // OBSERVACAO VARCHAR(100)
    edtUltAlteracao = new QLineEdit(pnlConta);
    edtUltAlteracao->setObjectName(u"edtUltAlteracao"_s);
    edtUltAlteracao->setReadOnly(true);
    btbtnGravar = botao(pnlConta, u"btbtnGravar"_s, u"Gravar"_s);
    btbtnCancelar = botao(pnlConta, u"btbtnCancelar"_s, u"Cancelar"_s);

    grpbxRecebimento = new QGroupBox(u"Pagamento"_s, pnlConta);
    grpbxRecebimento->setObjectName(u"grpbxRecebimento"_s);
    dtedtDataPagamento = new DataEdit(grpbxRecebimento);
    dtedtDataPagamento->setObjectName(u"dtedtDataPagamento"_s);
    cmbbxFormaPag = new QComboBox(grpbxRecebimento);
    cmbbxFormaPag->setObjectName(u"cmbbxFormaPag"_s);
    cmbbxFormaPag->addItems(kFormas);
    edtValorPago = valor(grpbxRecebimento, u"edtValorPago"_s);
    edtMulta = valor(grpbxRecebimento, u"edtMulta"_s);
    edtMulta->setReadOnly(true);
    btbtnBaixarConta = botao(grpbxRecebimento, u"btbtnBaixarConta"_s, u"Baixar"_s);
    auto* pagamento = new QFormLayout(grpbxRecebimento);
    pagamento->addRow(u"Data pagamento"_s, dtedtDataPagamento);
    pagamento->addRow(u"Forma de Pagamento"_s, cmbbxFormaPag);
    pagamento->addRow(u"Valor Pago"_s, edtValorPago);
    pagamento->addRow(u"Multa/Juros"_s, edtMulta);
    pagamento->addRow(btbtnBaixarConta);

    auto* conta = new QGridLayout(pnlConta);
    auto* campos = new QFormLayout;
    campos->addRow(u"Vencimento"_s, dtedtDataVencimento);
    campos->addRow(u"Valor"_s, edtValor);
    campos->addRow(u"Descrição"_s, edtObs);
    campos->addRow(u"Ult. Alteração"_s, edtUltAlteracao);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btbtnGravar);
    botoes->addWidget(btbtnCancelar);
    campos->addRow(botoes);
    conta->addLayout(campos, 0, 0);
    conta->addWidget(grpbxRecebimento, 0, 1);
    pnlConta->setGeometry(120, 90, 720, 230);
    pnlConta->raise();
    pnlConta->hide();

    const auto liga = [this](QPushButton* b, void (TfrmControleContaPagar::*slot)()) {
        connect(b, &QPushButton::clicked, this, [this, slot] { guarded([this, slot] { (this->*slot)(); }); });
    };
    liga(btbtnFiltrar, &TfrmControleContaPagar::btbtnFiltrarClick);
    liga(btbtnIncluir, &TfrmControleContaPagar::btbtnIncluirClick);
    liga(btbtnAlterar, &TfrmControleContaPagar::btbtnAlterarClick);
    liga(btbtnExcluir, &TfrmControleContaPagar::btbtnExcluirClick);
    liga(btbtnSair, &TfrmControleContaPagar::btbtnSairClick);
    liga(btbtnGravar, &TfrmControleContaPagar::btbtnGravarClick);
    liga(btbtnCancelar, &TfrmControleContaPagar::btbtnCancelarClick);
    liga(btbtnBaixarConta, &TfrmControleContaPagar::btbtnBaixarContaClick);
    connect(dbgrdDados, &QTableWidget::cellDoubleClicked, this,
            [this] { guarded([this] { btbtnAlterarClick(); }); });
    connect(edtMulta, &QLineEdit::textChanged, this, [this] { edtMultaPropertiesChange(); });
}

void TfrmControleContaPagar::guarded(const std::function<void()>& f)
{
    guardSlot(m_ctx.dialogs(), f);
}

void TfrmControleContaPagar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Só a primeira vez: o evento se repete quando a janela MDI é restaurada.
    if (m_mostrada)
        return;
    m_mostrada = true;
    guarded([this] { FormShow(); });
}

void TfrmControleContaPagar::FormShow()
{
    pnlConta->hide();
    const QDateTime agora = m_ctx.clock().now();
    dtedtDataInicial->setDate(FirstDayOfMonth(agora).date().addMonths(-12));
    dtedtDataFinal->setDate(LastDayOfMonth(agora).date());
    cmbbxPeriodo->setCurrentIndex(0);
    btbtnFiltrarClick();
}

QString TfrmControleContaPagar::formaPagamento(int pagtoTipo)
{
    return pagtoTipo >= 0 && pagtoTipo < kFormas.size() ? kFormas.at(pagtoTipo) : QString();
}

const ContaPagar* TfrmControleContaPagar::contaAtual() const
{
    const int row = dbgrdDados->currentRow();
    return row >= 0 && row < int(m_contas.size()) ? &m_contas[row] : nullptr;
}

void TfrmControleContaPagar::btbtnFiltrarClick()
{
    listar();
}

void TfrmControleContaPagar::listar()
{
    // Só uma de duas colunas fixas; as datas vão como parâmetros.
    const QString coluna = cmbbxPeriodo->currentIndex() == 1 ? u"PREVISAO_DATA"_s : u"VENCIMENTO"_s;
    const db::Rows rows = m_ctx.db().select(
        u"SELECT ID, PESSOA_ID, OBSERVACAO, PREVISAO_DATA, PREVISAO_VALOR, PAGTO_TIPO, VALOR_TOTAL,"
        " VENCIMENTO, MULTA, JUROS, DESCONTO, QUITADO, ALTERACAO_USU_ID, ALTERACAO_DATA"
        " FROM CONTA_PAGAR WHERE "_s + coluna + u" BETWEEN :DATA_INI AND :DATA_FIM ORDER BY VENCIMENTO, ID"_s,
        {{u"DATA_INI"_s, dtedtDataInicial->date()}, {u"DATA_FIM"_s, dtedtDataFinal->date()}});

    m_contas.clear();
    m_contas.reserve(rows.size());
    for (const db::Row& row : rows) {
        ContaPagar c;
        c.id = row.toInt(u"ID");
        c.vencimento = row.value(u"VENCIMENTO").toDate();
        c.valor = Money::fromDb(row.value(u"PREVISAO_VALOR"), 2);
        c.observacao = row.text(u"OBSERVACAO");
        c.quitado = row.toInt(u"QUITADO");
        c.dataPagamento = dataOuNada(row.value(u"PREVISAO_DATA"));
        c.valorPago = Money::fromDb(row.value(u"VALOR_TOTAL"), 2);
        c.pagtoTipo = row.toInt(u"PAGTO_TIPO");
        c.multa = Money::fromDb(row.value(u"MULTA"), 2);
        c.alteracaoUsuId = row.text(u"ALTERACAO_USU_ID");
        c.alteracaoData = row.value(u"ALTERACAO_DATA").toDateTime();
        m_contas.push_back(std::move(c));
    }

    edtValorTotal->clear();
    edtValorAtrasado->clear();
    edtTotalPago->clear();
    edtTotal->clear();
    edtAtrasado->setText(u"0"_s);
    edtPago->setText(u"0"_s);

    const QDate hoje = m_ctx.clock().today();
    Money total, atrasado, pago;
    int nAtrasado = 0, nPago = 0;
    dbgrdDados->clearContents();
    dbgrdDados->setRowCount(int(m_contas.size()));
    const Qt::Alignment direita = Qt::AlignRight | Qt::AlignVCenter;
    for (int i = 0; i < int(m_contas.size()); ++i) {
        const ContaPagar& c = m_contas[i];
        total += c.valor;
        if (c.quitado == 0 && hoje > c.vencimento) {
            ++nAtrasado;
            atrasado += c.valor;
        }
        if (c.quitado == 1) {
            ++nPago;
            pago += c.valorPago;
        }
        dbgrdDados->setItem(i, colId, celula(QString::number(c.id), direita));
        dbgrdDados->setItem(i, colVencimento, celula(dataTexto(c.vencimento)));
        dbgrdDados->setItem(i, colValor, celula(c.valor.toBR(2), direita));
        dbgrdDados->setItem(i, colObs, celula(c.observacao));
        auto* baixado = celula(QString(), Qt::AlignCenter);
        baixado->setCheckState(c.quitado == 1 ? Qt::Checked : Qt::Unchecked);
        dbgrdDados->setItem(i, colBaixado, baixado);
        dbgrdDados->setItem(i, colDataPag, celula(dataTexto(c.dataPagamento)));
        dbgrdDados->setItem(i, colValorPago, celula(c.valorPago.toBR(2), direita));
        dbgrdDados->setItem(i, colForma, celula(formaPagamento(c.pagtoTipo)));
    }
    edtValorTotal->setText(total.toBR(2));
    edtAtrasado->setText(QString::number(nAtrasado));
    edtValorAtrasado->setText(atrasado.toBR(2));
    edtPago->setText(QString::number(nPago));
    edtTotalPago->setText(pago.toBR(2));
    edtTotal->setText(QString::number(m_contas.size()));
    if (!m_contas.empty())
        dbgrdDados->setCurrentCell(0, colId);
}

void TfrmControleContaPagar::btbtnIncluirClick()
{
    pnlConta->show();
    pnlConta->raise();
    m_contaId.reset();
    grpbxRecebimento->hide();
    dtedtDataVencimento->setValue(m_ctx.clock().today());
    btbtnGravar->setEnabled(true);
    dtedtDataVencimento->setFocus();
}

void TfrmControleContaPagar::btbtnAlterarClick()
{
    const ContaPagar* c = contaAtual();
    if (!c)
        return;
    pnlConta->show();
    pnlConta->raise();
    grpbxRecebimento->show();
    m_contaId = c->id;
    dtedtDataVencimento->setValue(c->vencimento);
    edtValor->setValue(c->valor);
    edtObs->setText(c->observacao);
    edtUltAlteracao->setText(m_ctx.dados().BuscaUsuario(c->alteracaoUsuId) + u" - "_s +
                             c->alteracaoData.toString(u"dd/MM/yyyy HH:mm:ss"_s));
    const bool aberta = c->quitado != 1;
    const QStyle::StandardPixmap figura = aberta ? QStyle::SP_DialogApplyButton : QStyle::SP_BrowserReload;
    btbtnBaixarConta->setIcon(style()->standardIcon(figura));
    if (aberta) {
        btbtnBaixarConta->setText(u"Baixar"_s);
        dtedtDataPagamento->setValue(m_ctx.clock().today());
        edtValorPago->setValue(c->valor);
        cmbbxFormaPag->setCurrentIndex(0);
        btbtnGravar->setEnabled(true);
    } else {
        dtedtDataPagamento->setValue(c->dataPagamento);
        edtValorPago->setValue(c->valorPago);
        cmbbxFormaPag->setCurrentIndex(c->pagtoTipo >= 0 && c->pagtoTipo < kFormas.size() ? c->pagtoTipo : -1);
        btbtnGravar->setEnabled(false);
        btbtnBaixarConta->setText(u"Estornar"_s);
    }
    dtedtDataVencimento->setFocus();
}

void TfrmControleContaPagar::btbtnGravarClick()
{
    const std::optional<QDate> vencimento = dtedtDataVencimento->value();
    const Money valor = edtValor->value().roundedToCents();
    if (!vencimento || valor <= Money()) {
        m_ctx.dialogs().info(kInformeDados);
        return;
    }
    const QString observacao = edtObs->text();
    const QVariant usuario = usuarioOuNulo(m_ctx.dados().pCodUsuario);
    const QDateTime agora = m_ctx.clock().now();
    try {
        m_ctx.db().action([&](db::Transaction& tx) {
            if (m_contaId) {
                tx.execExpectOne(u"UPDATE CONTA_PAGAR SET OBSERVACAO = :OBSERVACAO, PREVISAO_VALOR = :PREVISAO_VALOR,"
                                 " VENCIMENTO = :VENCIMENTO, ALTERACAO_USU_ID = :USU, ALTERACAO_DATA = :DATA"
                                 " WHERE ID = :ID"_s,
                                 {{u"OBSERVACAO"_s, observacao}, {u"PREVISAO_VALOR"_s, valor.bind2()},
                                  {u"VENCIMENTO"_s, *vencimento}, {u"USU"_s, usuario}, {u"DATA"_s, agora},
                                  {u"ID"_s, *m_contaId}});
            } else {
                tx.insertReturning(u"INSERT INTO CONTA_PAGAR (ID, VENCIMENTO, PREVISAO_VALOR, OBSERVACAO, QUITADO,"
                                   " ALTERACAO_USU_ID, ALTERACAO_DATA)"
                                   " VALUES (0, :VENCIMENTO, :PREVISAO_VALOR, :OBSERVACAO, 0, :USU, :DATA) RETURNING ID"_s,
                                   {{u"VENCIMENTO"_s, *vencimento}, {u"PREVISAO_VALOR"_s, valor.bind2()},
                                    {u"OBSERVACAO"_s, observacao}, {u"USU"_s, usuario}, {u"DATA"_s, agora}});
            }
        });
    } catch (const db::Error& e) {
        if (e.kind() != db::ErrorKind::Lost)
            throw;
        // A conta sumiu (outra estação a excluiu): o painel fica como está.
        m_ctx.dialogs().info(kNaoEncontrado);
        listar();
        return;
    }
    btbtnCancelarClick();
    listar();
}

void TfrmControleContaPagar::btbtnCancelarClick()
{
    pnlConta->hide();
    edtValor->clear();
    edtMulta->clear();
    edtValorPago->clear();
    edtObs->clear();
    edtUltAlteracao->clear();
    cmbbxFormaPag->setCurrentIndex(0);
    m_contaId.reset();
}

void TfrmControleContaPagar::btbtnBaixarContaClick()
{
    if (!m_contaId)
        return;
    if (btbtnBaixarConta->text() == u"Estornar")
        estornar();
    else
        baixar();
}

void TfrmControleContaPagar::contaPerdida()
{
    m_ctx.dialogs().info(kContaPerdida);
    btbtnCancelarClick();
    listar();
}

void TfrmControleContaPagar::baixar()
{
    const std::optional<QDate> dataPagamento = dtedtDataPagamento->value();
    const Money valorPago = edtValorPago->value().roundedToCents();
    if (!dataPagamento || valorPago <= Money()) {
        m_ctx.dialogs().info(kInformeDados);
        return;
    }
    const Money multa = edtMulta->value().roundedToCents();
    try {
        m_ctx.db().action([&](db::Transaction& tx) {
            tx.execExpectOne(u"UPDATE CONTA_PAGAR SET QUITADO = 1, VALOR_TOTAL = :VALOR_TOTAL, PAGTO_TIPO = :PAGTO_TIPO,"
                             " MULTA = :MULTA, ALTERACAO_USU_ID = :USU, ALTERACAO_DATA = :DATA,"
                             " PREVISAO_DATA = :PREVISAO_DATA WHERE ID = :ID AND QUITADO = 0"_s,
                             {{u"VALOR_TOTAL"_s, valorPago.bind2()}, {u"PAGTO_TIPO"_s, cmbbxFormaPag->currentIndex()},
                              {u"MULTA"_s, multa.bind2()},
                              {u"USU"_s, usuarioOuNulo(m_ctx.dados().pCodUsuario)},
                              {u"DATA"_s, m_ctx.clock().now()}, {u"PREVISAO_DATA"_s, *dataPagamento},
                              {u"ID"_s, *m_contaId}});
        });
    } catch (const db::Error& e) {
        if (e.kind() != db::ErrorKind::Lost)
            throw;
        contaPerdida();
        return;
    }
    btbtnCancelarClick();
    listar();
}

void TfrmControleContaPagar::estornar()
{
    if (!m_ctx.dialogs().confirm(u"Tem certeza que deseja estonar esta conta?"_s, kTitulo, false))
        return;
    if (!m_ctx.dados().AcessoUsuario(QString::number(m_modulo), u"Alterar"_s))
        return;
    try {
        // As colunas de alteração ficam como estavam.
        m_ctx.db().action([&](db::Transaction& tx) {
            tx.execExpectOne(u"UPDATE CONTA_PAGAR SET QUITADO = 0, VALOR_TOTAL = 0, PAGTO_TIPO = -1, MULTA = 0,"
                             " PREVISAO_DATA = NULL WHERE ID = :ID AND QUITADO = 1"_s,
                             {{u"ID"_s, *m_contaId}});
        });
    } catch (const db::Error& e) {
        if (e.kind() == db::ErrorKind::Lost) {
            contaPerdida();
            return;
        }
        m_ctx.dialogs().info(kEstornoRecusado);
    }
    btbtnCancelarClick();
    listar();
}

void TfrmControleContaPagar::btbtnExcluirClick()
{
    const ContaPagar* c = contaAtual();
    if (!c || c->quitado != 0)
        return;
    const int id = c->id;
    if (!m_ctx.dialogs().confirm(u"Tem certeza que deseja excluir esta conta?"_s, kTitulo, false))
        return;
    try {
        m_ctx.db().action([&](db::Transaction& tx) {
            tx.execExpectOne(u"DELETE FROM CONTA_PAGAR WHERE ID = :ID AND QUITADO = 0"_s, {{u"ID"_s, id}});
        });
    } catch (const db::Error& e) {
        if (e.kind() != db::ErrorKind::Lost)
            throw;
        m_ctx.dialogs().info(kContaPerdida);
    }
    listar();
}

void TfrmControleContaPagar::edtMultaPropertiesChange()
{
    const ContaPagar* c = contaAtual();
    const Money base = c ? c->valor : Money();
    edtValorPago->setValue(base + edtMulta->value());
}

void TfrmControleContaPagar::btbtnSairClick()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}
