#include "finance/untControleContaReceber.h"

#include <QEvent>

#include "common/Clock.h"
#include "common/untBiblioteca.h"
#include "core/AppContext.h"
#include "core/SlotGuard.h"
#include "core/untDados.h"
#include "core/MultaJuros.h"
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
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kInformeDados = u"Informe os dados corretamente."_s;
const QString kTitulo = u"QuilvexSoftware"_s;
const QString kContaPerdida = u"Conta já baixada ou alterada por outra estação! Tecle <ENTER>."_s;
const QString kCaixaFechado = u"Caixa ainda não foi aberto! Tecle <ENTER>."_s;
const QString kEstornoRecusado = u"Não foi possível excluir este registro."_s;
const QString kVenda = u"VENDA CONTA RECEBER"_s;
const QString kEstorno = u"ESTORNO CONTA RECEBER"_s;

const QStringList kFormas = {u"Dinheiro"_s, u"Cheque"_s, u"Cartão Crédito"_s,
                             u"Cartão Débito"_s, u"Transf. Bancária"_s, u"Outros"_s};

enum Coluna { colId, colDescricao, colVencimento, colValor, colObs, colBaixado, colDataPag, colValorPago, colCount };

QString dataTexto(const std::optional<QDate>& d)
{
    return d && d->isValid() ? DataEdit::format(*d) : QString();
}

std::optional<int> intOuNada(const db::Row& row, QStringView coluna)
{
    const QVariant v = row.value(coluna);
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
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

// NumberEdit guarda décimos de milésimo; a quantidade tem três casas.
Quantity paraQuantidade(Money m) { return Quantity::fromThousandths(m.raw() / 10); }
Money deQuantidade(Quantity q) { return Money::fromRaw(q.thousandths() * 10); }

// Movimento de estoque de uma conta de produto (DATA = hora do servidor).
void movimentaEstoque(db::Transaction& tx, int produto, int pessoa, Quantity quantidade, Money unitario,
                      const QString& obs, const QVariant& usuario, const QDateTime& agora)
{
    tx.exec(u"INSERT INTO PRODUTO_ESTOQUE (ID, DATA, QUANTIDADE, VALOR_UNITARIO, PRODUTO_ID, PESSOA_ID,"
            " CRIACAO_USU_ID, CRIACAO_DATA, OBS) VALUES (0, CURRENT_TIMESTAMP, :Q, :VU, :PRODUTO, :PESSOA,"
            " :USU, :AGORA, :OBS)"_s,
            {{u"Q"_s, quantidade.toDouble()}, {u"VU"_s, unitario.bind4()}, {u"PRODUTO"_s, produto},
             {u"PESSOA"_s, pessoa}, {u"USU"_s, usuario}, {u"AGORA"_s, agora}, {u"OBS"_s, obs}});
}

// Devolve ao estoque o que a conta (lida do banco: PRODUTO_ID, QUANTIDADE,
// VALOR_UNITARIO, PESSOA_ID) tinha vendido; nada para uma conta de serviço.
void devolveEstoque(db::Transaction& tx, const db::Row& conta, const QVariant& usuario, const QDateTime& agora)
{
    const std::optional<int> produto = intOuNada(conta, u"PRODUTO_ID");
    if (!produto)
        return;
    const Quantity q = conta.value(u"QUANTIDADE").isNull() ? Quantity::fromInt(1)
                                                            : Quantity::fromDb(conta.value(u"QUANTIDADE"));
    movimentaEstoque(tx, *produto, conta.toInt(u"PESSOA_ID"), q, Money::fromDb(conta.value(u"VALOR_UNITARIO"), 2),
                     kEstorno, usuario, agora);
}

}  // namespace

TfrmControleContaReceber::TfrmControleContaReceber(AppContext& ctx, QWidget* parent)
    : QWidget(parent), m_ctx(ctx)
{
    setObjectName(u"frmControleContaReceber"_s);
    if (m_ctx.dados().ModuloAtualAberto > 0)
        m_modulo = m_ctx.dados().ModuloAtualAberto;
    setToolTip(QString::number(m_modulo));
    setWindowTitle(u"Controle de Contas a Receber"_s);
    buildUi();
    EnterAsTab::install(this);
    move(0, 0);
    resize(1120, 665);
}

void TfrmControleContaReceber::buildUi()
{
    auto* filtro = new QWidget(this);
    cmbbxPessoa = new QComboBox(filtro);
    cmbbxPessoa->setObjectName(u"cmbbxPessoa"_s);
    cmbbxPessoa->setMinimumWidth(300);
    const auto dateEdit = [filtro](const QString& name) {
        auto* e = new QDateEdit(filtro);
        e->setObjectName(name);
        e->setDisplayFormat(u"dd/MM/yyyy"_s);
        e->setCalendarPopup(true);
        return e;
    };
    dtedtDataInicial = dateEdit(u"dtedtDataInicial"_s);
    dtedtDataFinal = dateEdit(u"dtedtDataFinal"_s);
    btbtnFiltrar = botao(filtro, u"btbtnFiltrar"_s, u"Filtrar"_s);
    auto* filtroLayout = new QHBoxLayout(filtro);
    filtroLayout->addWidget(new QLabel(u"Pessoa"_s, filtro));
    filtroLayout->addWidget(cmbbxPessoa);
    filtroLayout->addWidget(new QLabel(u"Início"_s, filtro));
    filtroLayout->addWidget(dtedtDataInicial);
    filtroLayout->addWidget(new QLabel(u"Fim"_s, filtro));
    filtroLayout->addWidget(dtedtDataFinal);
    filtroLayout->addWidget(btbtnFiltrar);
    filtroLayout->addStretch();

    dbgrdDados = new QTableWidget(0, colCount, this);
    dbgrdDados->setObjectName(u"dbgrdDados"_s);
    dbgrdDados->setHorizontalHeaderLabels({u"Nº"_s, u"Serviço/Produto"_s, u"Vencimento"_s, u"Valor"_s,
                                           u"Observação"_s, u"Baixado"_s, u"Data Pag."_s, u"Valor Pago"_s});
    dbgrdDados->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrdDados->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dbgrdDados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrdDados->verticalHeader()->setVisible(false);
    dbgrdDados->horizontalHeader()->setSectionResizeMode(colObs, QHeaderView::Stretch);

    auto* lateral = new QWidget(this);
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
    lblSituacao = new QLabel(lateral);
    lblSituacao->setObjectName(u"lblSituacao"_s);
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
    lateralLayout->addWidget(new QLabel(u"Situação"_s, lateral), r++, 0, 1, 2);
    lateralLayout->addWidget(lblSituacao, r++, 0, 1, 2);
    lateralLayout->setRowStretch(r++, 1);
    lateralLayout->addWidget(btbtnSair, r, 0, 1, 2);

    auto* outer = new QGridLayout(this);
    outer->addWidget(filtro, 0, 0);
    outer->addWidget(dbgrdDados, 1, 0);
    outer->addWidget(lateral, 0, 1, 2, 1);
    outer->setColumnStretch(0, 1);

    pnlConta = new QGroupBox(u"Contas"_s, this);
    pnlConta->setObjectName(u"pnlConta"_s);
    pnlConta->setAutoFillBackground(true);
    cmbbxTipo = new QComboBox(pnlConta);
    cmbbxTipo->setObjectName(u"cmbbxTipo"_s);
    cmbbxTipo->addItems({u"Serviço"_s, u"Produto"_s});
    cmbbxServicoProduto = new QComboBox(pnlConta);
    cmbbxServicoProduto->setObjectName(u"cmbbxServicoProduto"_s);
    dtedtDataVencimento = new DataEdit(pnlConta);
    dtedtDataVencimento->setObjectName(u"dtedtDataVencimento"_s);
    const auto numero = [](QWidget* parent, const QString& name, int casas) {
        auto* e = new NumberEdit(parent);
        e->setObjectName(name);
        e->setDecimals(casas);
        e->setAllowNegative(false);
        return e;
    };
    edtValor = numero(pnlConta, u"edtValor"_s, 2);
    edtQuantidade = numero(pnlConta, u"edtQuantidade"_s, 3);
    edtObs = new QLineEdit(pnlConta);
    edtObs->setObjectName(u"edtObs"_s);
    edtObs->setMaxLength(100);   // OBSERVACAO VARCHAR(100)
    edtUltAlteracao = new QLineEdit(pnlConta);
    edtUltAlteracao->setObjectName(u"edtUltAlteracao"_s);
    edtUltAlteracao->setReadOnly(true);
    btbtnGravar = botao(pnlConta, u"btbtnGravar"_s, u"Gravar"_s);
    btbtnCancelar = botao(pnlConta, u"btbtnCancelar"_s, u"Cancelar"_s);

    grpbxRecebimento = new QGroupBox(u"Recebimento"_s, pnlConta);
    grpbxRecebimento->setObjectName(u"grpbxRecebimento"_s);
    dtedtDataPagamento = new DataEdit(grpbxRecebimento);
    dtedtDataPagamento->setObjectName(u"dtedtDataPagamento"_s);
    edtValorPago = numero(grpbxRecebimento, u"edtValorPago"_s, 2);
    cmbbxFormaPag = new QComboBox(grpbxRecebimento);
    cmbbxFormaPag->setObjectName(u"cmbbxFormaPag"_s);
    cmbbxFormaPag->addItems(kFormas);
    edtMulta = numero(grpbxRecebimento, u"edtMulta"_s, 2);
    edtMulta->setReadOnly(true);
    btbtnBaixarConta = botao(grpbxRecebimento, u"btbtnBaixarConta"_s, u"Baixar"_s);
    auto* recebimento = new QFormLayout(grpbxRecebimento);
    recebimento->addRow(u"Data pagamento"_s, dtedtDataPagamento);
    recebimento->addRow(u"Valor Pago"_s, edtValorPago);
    recebimento->addRow(u"Forma de Pagamento"_s, cmbbxFormaPag);
    recebimento->addRow(u"Multa/Juros"_s, edtMulta);
    recebimento->addRow(btbtnBaixarConta);

    auto* conta = new QGridLayout(pnlConta);
    auto* campos = new QFormLayout;
    campos->addRow(u"Tipo"_s, cmbbxTipo);
    campos->addRow(u"Serviço"_s, cmbbxServicoProduto);
    campos->addRow(u"Data"_s, dtedtDataVencimento);
    campos->addRow(u"Valor"_s, edtValor);
    campos->addRow(u"Quant."_s, edtQuantidade);
    campos->addRow(u"Observação"_s, edtObs);
    campos->addRow(u"Ult. Alteração"_s, edtUltAlteracao);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btbtnGravar);
    botoes->addWidget(btbtnCancelar);
    campos->addRow(botoes);
    conta->addLayout(campos, 0, 0);
    conta->addWidget(grpbxRecebimento, 0, 1);
    pnlConta->setGeometry(120, 90, 760, 300);
    pnlConta->raise();
    pnlConta->hide();

    const auto liga = [this](QPushButton* b, void (TfrmControleContaReceber::*slot)()) {
        connect(b, &QPushButton::clicked, this, [this, slot] { guarded([this, slot] { (this->*slot)(); }); });
    };
    liga(btbtnFiltrar, &TfrmControleContaReceber::btbtnFiltrarClick);
    liga(btbtnIncluir, &TfrmControleContaReceber::btbtnIncluirClick);
    liga(btbtnAlterar, &TfrmControleContaReceber::btbtnAlterarClick);
    liga(btbtnExcluir, &TfrmControleContaReceber::btbtnExcluirClick);
    liga(btbtnSair, &TfrmControleContaReceber::btbtnSairClick);
    liga(btbtnGravar, &TfrmControleContaReceber::btbtnGravarClick);
    liga(btbtnCancelar, &TfrmControleContaReceber::btbtnCancelarClick);
    liga(btbtnBaixarConta, &TfrmControleContaReceber::btbtnBaixarContaClick);
    connect(dbgrdDados, &QTableWidget::cellDoubleClicked, this,
            [this] { guarded([this] { btbtnAlterarClick(); }); });
    connect(cmbbxTipo, &QComboBox::activated, this, [this] { guarded([this] { cmbbxTipoChange(); }); });
    connect(dtedtDataPagamento, &QLineEdit::editingFinished, this,
            [this] { guarded([this] { dtedtDataPagamentoExit(); }); });
}

void TfrmControleContaReceber::guarded(const std::function<void()>& f)
{
    guardSlot(m_ctx.dialogs(), f);
}

void TfrmControleContaReceber::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_mostrada)
        return;
    m_mostrada = true;
    guarded([this] { FormShow(); });
}

bool TfrmControleContaReceber::event(QEvent* e)
{
    if (e->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent*>(e)->propertyName() == "vIDPessoa") {
        vIDPessoa = property("vIDPessoa").toString();
        guardSlot(m_ctx.dialogs(), [this] { FormShow(); });
        return true;
    }
    return QWidget::event(e);
}

void TfrmControleContaReceber::FormShow()
{
    pnlConta->hide();
    const QDateTime agora = m_ctx.clock().now();
    dtedtDataInicial->setDate(FirstDayOfMonth(agora).date().addMonths(-12));
    dtedtDataFinal->setDate(LastDayOfMonth(agora).date());
    const bool fixa = !vIDPessoa.trimmed().isEmpty();
    const db::Rows pessoas = m_ctx.db().select(
        fixa ? u"Select ID_PESSOA, NOME FROM PESSOA ORDER BY NOME"_s
             : u"Select ID_PESSOA, NOME FROM PESSOA where ATIVO = 1 ORDER BY NOME"_s);
    cmbbxPessoa->clear();
    for (const db::Row& p : pessoas)
        cmbbxPessoa->addItem(p.text(u"NOME"), p.toInt(u"ID_PESSOA"));
    if (fixa) {
        cmbbxPessoa->setCurrentIndex(cmbbxPessoa->findData(vIDPessoa.trimmed().toInt()));
        cmbbxPessoa->setEnabled(false);
    } else {
        cmbbxPessoa->setCurrentIndex(pessoas.empty() ? -1 : 0);
    }
    btbtnFiltrarClick();
}

QString TfrmControleContaReceber::formaPagamento(int pagtoTipo)
{
    return pagtoTipo >= 0 && pagtoTipo < kFormas.size() ? kFormas.at(pagtoTipo) : QString();
}

const ContaReceber* TfrmControleContaReceber::contaAtual() const
{
    const int row = dbgrdDados->currentRow();
    return row >= 0 && row < int(m_contas.size()) ? &m_contas[row] : nullptr;
}

std::optional<int> TfrmControleContaReceber::pessoaId() const
{
    const QVariant v = cmbbxPessoa->currentData();
    return v.isValid() ? std::optional<int>(v.toInt()) : std::nullopt;
}

Quantity TfrmControleContaReceber::quantidade() const
{
    return paraQuantidade(edtQuantidade->value());
}

void TfrmControleContaReceber::btbtnFiltrarClick()
{
    listar();
}

void TfrmControleContaReceber::listar()
{
    m_contas.clear();
    const std::optional<int> pessoa = pessoaId();
    if (pessoa) {
        const QString colunas =
            u"C.ID, C.VENCIMENTO, C.SERVICO_ID, C.PRODUTO_ID, C.VALOR, C.OBSERVACAO, C.QUITADO,"
            " CAST(X.DESCRICAO AS VARCHAR(100)) AS DESCRICAO, P.PAGTO_VALOR, P.PAGTO_DATA, C.PESSOA_ID,"
            " C.QUANTIDADE, C.ALTERACAO_USU_ID, C.ALTERACAO_DATA, P.PAGTO_TIPO, C.VALOR_UNITARIO"
            " FROM CONTA_RECEBER C"_s;
        const QString resto = u" LEFT JOIN CONTA_RECEBER_PAGTO P ON P.CONTA_RECEBER_ID = C.ID"
                              " WHERE C.PESSOA_ID = :PESSOA_ID AND C.VENCIMENTO BETWEEN :DATA_INI AND :DATA_FIM"_s;
        const db::Rows rows = m_ctx.db().select(
            u"SELECT "_s + colunas + u" JOIN SERVICO X ON X.ID = C.SERVICO_ID"_s + resto + u" UNION ALL SELECT "_s
                + colunas + u" JOIN PRODUTO X ON X.ID = C.PRODUTO_ID"_s + resto + u" ORDER BY 2, 1"_s,
            {{u"PESSOA_ID"_s, *pessoa}, {u"DATA_INI"_s, dtedtDataInicial->date()},
             {u"DATA_FIM"_s, dtedtDataFinal->date()}});
        m_contas.reserve(rows.size());
        for (const db::Row& r : rows) {
            ContaReceber c;
            c.id = r.toInt(u"ID");
            c.servicoId = intOuNada(r, u"SERVICO_ID");
            c.produtoId = intOuNada(r, u"PRODUTO_ID");
            c.pessoaId = r.toInt(u"PESSOA_ID");
            c.vencimento = r.value(u"VENCIMENTO").toDate();
            c.valor = Money::fromDb(r.value(u"VALOR"), 2);
            if (!r.value(u"VALOR_UNITARIO").isNull())
                c.valorUnitario = Money::fromDb(r.value(u"VALOR_UNITARIO"), 2);
            if (!r.value(u"QUANTIDADE").isNull())
                c.quantidade = Quantity::fromDb(r.value(u"QUANTIDADE"));
            c.observacao = r.text(u"OBSERVACAO");
            c.quitado = r.toInt(u"QUITADO");
            c.descricao = r.text(u"DESCRICAO");
            c.pagtoValor = Money::fromDb(r.value(u"PAGTO_VALOR"), 2);
            const QDate pd = r.value(u"PAGTO_DATA").toDate();
            if (pd.isValid())
                c.pagtoData = pd;
            c.pagtoTipo = r.toInt(u"PAGTO_TIPO");
            c.alteracaoUsuId = r.text(u"ALTERACAO_USU_ID");
            c.alteracaoData = r.value(u"ALTERACAO_DATA").toDateTime();
            m_contas.push_back(std::move(c));
        }
    }

    edtTotal->clear();
    edtValorTotal->clear();
    edtValorAtrasado->clear();
    edtAtrasado->setText(u"0"_s);
    bool bloqueado = false;

    const QDate hoje = m_ctx.clock().today();
    Money total, atrasado;
    int nAtrasado = 0;
    dbgrdDados->clearContents();
    dbgrdDados->setRowCount(int(m_contas.size()));
    const Qt::Alignment direita = Qt::AlignRight | Qt::AlignVCenter;
    for (int i = 0; i < int(m_contas.size()); ++i) {
        const ContaReceber& c = m_contas[i];
        total += c.valor;
        if (c.quitado == 0 && hoje > c.vencimento) {
            ++nAtrasado;
            atrasado += c.valor;
            if (c.servicoId && !bloqueado) {
                const std::optional<db::Row> ps = m_ctx.db().selectOne(
                    u"SELECT BLOQUEAR_TOLERANCIA, BLOQUEAR_ACESSO FROM PESSOA_SERVICO"
                    " WHERE PESSOA_ID = :PESSOA AND SERVICO_ID = :SERVICO"_s,
                    {{u"PESSOA"_s, *pessoa}, {u"SERVICO"_s, *c.servicoId}});
                if (ps && ps->toInt(u"BLOQUEAR_ACESSO") == 1
                    && hoje > c.vencimento.addDays(ps->toInt(u"BLOQUEAR_TOLERANCIA")))
                    bloqueado = true;
            }
        }
        dbgrdDados->setItem(i, colId, celula(QString::number(c.id), direita));
        dbgrdDados->setItem(i, colDescricao, celula(c.descricao));
        dbgrdDados->setItem(i, colVencimento, celula(dataTexto(c.vencimento)));
        dbgrdDados->setItem(i, colValor, celula(c.valor.toBR(2), direita));
        dbgrdDados->setItem(i, colObs, celula(c.observacao));
        auto* baixado = celula(QString(), Qt::AlignCenter);
        baixado->setCheckState(c.quitado == 1 ? Qt::Checked : Qt::Unchecked);
        dbgrdDados->setItem(i, colBaixado, baixado);
        dbgrdDados->setItem(i, colDataPag, celula(dataTexto(c.pagtoData)));
        dbgrdDados->setItem(i, colValorPago, celula(c.pagtoValor.toBR(2), direita));
    }
    edtValorTotal->setText(total.toBR(2));
    edtAtrasado->setText(QString::number(nAtrasado));
    edtValorAtrasado->setText(atrasado.toBR(2));
    edtTotal->setText(QString::number(m_contas.size()));
    lblSituacao->setText(bloqueado ? u"BLOQUEADO"_s : u"LIBERADO"_s);
    lblSituacao->setStyleSheet(bloqueado ? u"color: red;"_s : u"color: blue;"_s);
    if (!m_contas.empty())
        dbgrdDados->setCurrentCell(0, colId);
}

void TfrmControleContaReceber::cmbbxTipoChange()
{
    const bool servico = cmbbxTipo->currentIndex() == 0;
    const db::Rows itens = m_ctx.db().select(
        servico ? u"Select ID, DESCRICAO, VALOR AS VALOR FROM SERVICO ORDER BY DESCRICAO"_s
                : u"Select ID, DESCRICAO, VALOR_VENDA AS VALOR FROM PRODUTO WHERE ATIVO = '1' ORDER BY DESCRICAO"_s);
    cmbbxServicoProduto->clear();
    for (const db::Row& it : itens)
        cmbbxServicoProduto->addItem(it.text(u"DESCRICAO"), it.toInt(u"ID"));
    edtQuantidade->setValue(Money::fromCents(100));
    edtQuantidade->setReadOnly(servico);
    if (!itens.empty()) {
        cmbbxServicoProduto->setCurrentIndex(0);
        edtValor->setValue(Money::fromDb(itens.front().value(u"VALOR"), 2));
    } else {
        edtValor->clear();
    }
}

void TfrmControleContaReceber::btbtnIncluirClick()
{
    pnlConta->show();
    pnlConta->raise();
    m_contaId.reset();
    cmbbxTipo->setCurrentIndex(0);
    cmbbxTipoChange();
    grpbxRecebimento->hide();
    dtedtDataVencimento->setValue(m_ctx.clock().today());
    btbtnGravar->setEnabled(true);
    cmbbxServicoProduto->setFocus();
}

void TfrmControleContaReceber::btbtnAlterarClick()
{
    const ContaReceber* linha = contaAtual();
    if (!linha)
        return;
    const ContaReceber c = *linha;
    pnlConta->show();
    pnlConta->raise();
    m_contaId = c.id;
    cmbbxTipo->setCurrentIndex(c.servicoId ? 0 : 1);
    cmbbxTipoChange();
    cmbbxServicoProduto->setCurrentIndex(cmbbxServicoProduto->findData(c.servicoId ? *c.servicoId : *c.produtoId));
    dtedtDataVencimento->setValue(c.vencimento);
    edtObs->setText(c.observacao);
    // Valor unitário e quantidade guardados; nas geradas (sem eles) o VALOR e 1.
    const Quantity qtd = c.quantidade && !c.quantidade->isZero() ? *c.quantidade : Quantity::fromInt(1);
    edtValor->setValue(c.valorUnitario ? *c.valorUnitario : c.valor);
    edtQuantidade->setValue(deQuantidade(c.servicoId ? Quantity::fromInt(1) : qtd));
    edtUltAlteracao->setText(m_ctx.dados().BuscaUsuario(c.alteracaoUsuId) + u" - "_s +
                             c.alteracaoData.toString(u"dd/MM/yyyy HH:mm:ss"_s));
    grpbxRecebimento->show();
    if (c.quitado == 1) {
        dtedtDataPagamento->setValue(c.pagtoData);
        edtValorPago->setValue(c.pagtoValor);
        edtMulta->setValue(c.pagtoValor - c.valor);
        cmbbxFormaPag->setCurrentIndex(c.pagtoTipo >= 0 && c.pagtoTipo < kFormas.size() ? c.pagtoTipo : -1);
        btbtnGravar->setEnabled(false);
        btbtnBaixarConta->setText(u"Estornar"_s);
    } else {
        btbtnGravar->setEnabled(true);
        btbtnBaixarConta->setText(u"Baixar"_s);
        dtedtDataPagamento->setValue(m_ctx.clock().today());
        cmbbxFormaPag->setCurrentIndex(0);
        CalculaTotalPagar();
    }
    cmbbxServicoProduto->setFocus();
}

void TfrmControleContaReceber::btbtnCancelarClick()
{
    pnlConta->hide();
    edtValor->clear();
    edtQuantidade->clear();
    edtMulta->clear();
    edtValorPago->clear();
    edtObs->clear();
    edtUltAlteracao->clear();
    cmbbxFormaPag->setCurrentIndex(0);
    m_contaId.reset();
}

Money TfrmControleContaReceber::CalculaJuros(Money pValor, int pDias, int pServico)
{
    if (pDias <= 0)
        return Money();
    const std::optional<db::Row> servico = m_ctx.db().selectOne(
        u"SELECT COBRAR_MULTA_JUROS FROM SERVICO WHERE ID = :ID"_s, {{u"ID"_s, pServico}});
    if (!servico || servico->toInt(u"COBRAR_MULTA_JUROS") != 1)
        return Money();
    const std::optional<db::Row> config = m_ctx.db().selectOne(u"SELECT MULTA, JUROS FROM CONFIGURACAO"_s);
    if (!config)
        return Money();
    return calculaMultaJuros(pValor, pDias, true, Money::fromDb(config->value(u"MULTA"), 4),
                                  Money::fromDb(config->value(u"JUROS"), 4));
}

void TfrmControleContaReceber::dtedtDataPagamentoExit()
{
    if (m_contaId && btbtnBaixarConta->text() == u"Baixar")
        CalculaTotalPagar();
}

void TfrmControleContaReceber::CalculaTotalPagar()
{
    const Money bruto = (edtValor->value() * quantidade()).roundedToCents();
    Money multa;
    const QVariant item = cmbbxServicoProduto->currentData();
    const std::optional<QDate> pagamento = dtedtDataPagamento->value();
    const std::optional<QDate> vencimento = dtedtDataVencimento->value();
    if (cmbbxTipo->currentIndex() == 0 && item.isValid() && pagamento && vencimento)
        multa = CalculaJuros(bruto, int(vencimento->daysTo(*pagamento)), item.toInt());
    edtMulta->setValue(multa);
    edtValorPago->setValue(bruto + multa);
}

void TfrmControleContaReceber::btbtnGravarClick()
{
    const std::optional<QDate> vencimento = dtedtDataVencimento->value();
    const Money unitario = edtValor->value().roundedToCents();
    const Quantity qtd = quantidade();
    const QVariant item = cmbbxServicoProduto->currentData();
    const std::optional<int> pessoa = pessoaId();
    if (!vencimento || unitario <= Money() || cmbbxServicoProduto->count() == 0 || !item.isValid()
        || qtd <= Quantity() || !pessoa) {
        m_ctx.dialogs().info(kInformeDados);
        return;
    }
    const bool servico = cmbbxTipo->currentIndex() == 0;
    const int itemId = item.toInt();
    const Money valor = (unitario * qtd).roundedToCents();
    const QVariant usuario = usuarioOuNulo(m_ctx.dados().pCodUsuario);
    const QDateTime agora = m_ctx.clock().now();
    const db::Binds colunas{
        {u"SERVICO_ID"_s, servico ? QVariant(itemId) : db::null<int>()},
        {u"PRODUTO_ID"_s, servico ? db::null<int>() : QVariant(itemId)},
        {u"PESSOA_ID"_s, *pessoa}, {u"VENCIMENTO"_s, *vencimento}, {u"VALOR"_s, valor.bind2()},
        {u"OBSERVACAO"_s, edtObs->text()}, {u"VALOR_UNITARIO"_s, unitario.bind2()},
        {u"QUANTIDADE"_s, qtd.toDouble()}, {u"USU"_s, usuario}, {u"DATA"_s, agora}};
    const std::optional<int> id = m_contaId;
    try {
        // Conta e movimentos de estoque numa transação só; o produto e a
        // quantidade antigos vêm do banco, não da lista.
        m_ctx.db().action([&](db::Transaction& tx) {
            if (id) {
                const db::Rows antes = tx.select(
                    u"SELECT PRODUTO_ID, QUANTIDADE, VALOR_UNITARIO, PESSOA_ID FROM CONTA_RECEBER"
                    " WHERE ID = :ID AND QUITADO = 0 WITH LOCK"_s, {{u"ID"_s, *id}});
                if (antes.empty())
                    throw db::Error(db::ErrorKind::Lost, u"CONTA_RECEBER"_s);
                db::Binds b = colunas;
                b.push_back({u"ID"_s, *id});
                tx.execExpectOne(u"UPDATE CONTA_RECEBER SET SERVICO_ID = :SERVICO_ID, PRODUTO_ID = :PRODUTO_ID,"
                                 " PESSOA_ID = :PESSOA_ID, VENCIMENTO = :VENCIMENTO, VALOR = :VALOR,"
                                 " OBSERVACAO = :OBSERVACAO, VALOR_UNITARIO = :VALOR_UNITARIO,"
                                 " QUANTIDADE = :QUANTIDADE, ALTERACAO_USU_ID = :USU, ALTERACAO_DATA = :DATA"
                                 " WHERE ID = :ID AND QUITADO = 0"_s, b);
                devolveEstoque(tx, antes.front(), usuario, agora);
            } else {
                tx.insertReturning(u"INSERT INTO CONTA_RECEBER (ID, SERVICO_ID, PRODUTO_ID, PESSOA_ID, VENCIMENTO,"
                                   " VALOR, OBSERVACAO, QUITADO, VALOR_UNITARIO, QUANTIDADE, ALTERACAO_USU_ID,"
                                   " ALTERACAO_DATA) VALUES (0, :SERVICO_ID, :PRODUTO_ID, :PESSOA_ID, :VENCIMENTO,"
                                   " :VALOR, :OBSERVACAO, 0, :VALOR_UNITARIO, :QUANTIDADE, :USU, :DATA) RETURNING ID"_s,
                                   colunas);
            }
            if (!servico)
                movimentaEstoque(tx, itemId, *pessoa, -qtd, unitario, kVenda, usuario, agora);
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

bool TfrmControleContaReceber::caixaAberto()
{
    const std::optional<db::Row> caixa = m_ctx.db().selectOne(
        u"SELECT FIRST 1 ID_INICIA FROM INICIA_CAIXA WHERE FECHADO = 'N' ORDER BY ID_INICIA"_s);
    if (!caixa) {
        m_ctx.dialogs().info(kCaixaFechado);
        return false;
    }
    return true;
}

void TfrmControleContaReceber::btbtnBaixarContaClick()
{
    if (!m_contaId || !caixaAberto())
        return;
    if (btbtnBaixarConta->text() == u"Estornar")
        estornar();
    else
        baixar();
}

void TfrmControleContaReceber::contaPerdida()
{
    m_ctx.dialogs().info(kContaPerdida);
    btbtnCancelarClick();
    listar();
}

void TfrmControleContaReceber::baixar()
{
    const std::optional<QDate> data = dtedtDataPagamento->value();
    const Money valorPago = edtValorPago->value().roundedToCents();
    if (!data || valorPago <= Money()) {
        m_ctx.dialogs().info(kInformeDados);
        return;
    }
    const int id = *m_contaId;
    try {
        m_ctx.db().action([&](db::Transaction& tx) {
            tx.execExpectOne(u"UPDATE CONTA_RECEBER SET QUITADO = 1 WHERE ID = :ID AND QUITADO = 0"_s,
                             {{u"ID"_s, id}});
            tx.exec(u"INSERT INTO CONTA_RECEBER_PAGTO (ID, CONTA_RECEBER_ID, PAGTO_DATA, PAGTO_VALOR, PAGTO_TIPO,"
                    " ALTERACAO_USU_ID, ALTERACAO_DATA) VALUES (0, :CONTA, :DATA, :VALOR, :TIPO, :USU, :AGORA)"_s,
                    {{u"CONTA"_s, id}, {u"DATA"_s, *data}, {u"VALOR"_s, valorPago.bind2()},
                     {u"TIPO"_s, cmbbxFormaPag->currentIndex()},
                     {u"USU"_s, usuarioOuNulo(m_ctx.dados().pCodUsuario)}, {u"AGORA"_s, m_ctx.clock().now()}});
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

void TfrmControleContaReceber::estornar()
{
    if (!m_ctx.dialogs().confirm(u"Tem certeza que deseja estonar esta conta?"_s, kTitulo, false))
        return;
    if (!m_ctx.dados().AcessoUsuario(QString::number(m_modulo), u"Alterar"_s))
        return;
    const int id = *m_contaId;
    try {
        m_ctx.db().action([&](db::Transaction& tx) {
            tx.execExpectOne(u"UPDATE CONTA_RECEBER SET QUITADO = 0 WHERE ID = :ID AND QUITADO = 1"_s,
                             {{u"ID"_s, id}});
            tx.exec(u"DELETE FROM CONTA_RECEBER_PAGTO WHERE CONTA_RECEBER_ID = :ID"_s, {{u"ID"_s, id}});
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

void TfrmControleContaReceber::btbtnExcluirClick()
{
    const ContaReceber* c = contaAtual();
    if (!c || c->quitado != 0)
        return;
    const int id = c->id;
    if (!m_ctx.dialogs().confirm(u"Tem certeza que deseja excluir esta conta?"_s, kTitulo, false))
        return;
    const QVariant usuario = usuarioOuNulo(m_ctx.dados().pCodUsuario);
    const QDateTime agora = m_ctx.clock().now();
    try {
        m_ctx.db().action([&](db::Transaction& tx) {
            const db::Rows antes = tx.select(
                u"SELECT PRODUTO_ID, QUANTIDADE, VALOR_UNITARIO, PESSOA_ID FROM CONTA_RECEBER"
                " WHERE ID = :ID AND QUITADO = 0"_s, {{u"ID"_s, id}});
            tx.execExpectOne(u"DELETE FROM CONTA_RECEBER WHERE ID = :ID AND QUITADO = 0"_s, {{u"ID"_s, id}});
            // Uma conta de produto excluída devolve a quantidade ao estoque.
            devolveEstoque(tx, antes.front(), usuario, agora);
        });
    } catch (const db::Error& e) {
        if (e.kind() != db::ErrorKind::Lost)
            throw;
        m_ctx.dialogs().info(kContaPerdida);
    }
    listar();
}

void TfrmControleContaReceber::btbtnSairClick()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}
