#include "registers/untControleEstoqueProdutos.h"

#include "common/Clock.h"
#include "common/Money.h"
#include "core/AppContext.h"
#include "core/ReportDataset.h"
#include "core/ReportMenu.h"
#include "core/ReportPresenter.h"
#include "core/SlotGuard.h"
#include "core/untDados.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EnterAsTab.h"
#include "platform/widgets/NumberEdit.h"
#include "registers/framework/FormBuilder.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kModelo = u"EstoqueProduto.fr3"_s;

QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// Chave como parâmetro: NULL tipado quando o texto não é número.
QVariant keyParam(const QString& text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? QVariant(v) : db::null<qint64>();
}

}  // namespace

TfrmControleEstoqueProdutos::TfrmControleEstoqueProdutos(AppContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_ctx(ctx)
{
    setObjectName(u"frmControleEstoqueProdutos"_s);
    setWindowTitle(u"Controle de Estoque"_s);
    setModal(true);
    setFixedSize(702, 442);

    pnlDescricao = new QLabel(this);
    pnlDescricao->setObjectName(u"pnlDescricao"_s);
    pnlDescricao->setAlignment(Qt::AlignCenter);
    pnlDescricao->setFrameShape(QFrame::Panel);
    pnlDescricao->setFrameShadow(QFrame::Raised);
    pnlDescricao->setMinimumHeight(32);

    dbgrdDados = new QTableView(this);
    dbgrdDados->setObjectName(u"dbgrdDados"_s);
    m_model = new QStandardItemModel(0, 3, dbgrdDados);
    m_model->setHorizontalHeaderLabels({u"Data"_s, u"Observação"_s, u"Quantidade"_s});
    dbgrdDados->setModel(m_model);
    dbgrdDados->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrdDados->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgrdDados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrdDados->verticalHeader()->hide();
    dbgrdDados->setColumnWidth(0, 140);
    dbgrdDados->setColumnWidth(1, 331);
    dbgrdDados->setColumnWidth(2, 110);

    pnlInclusao = new QGroupBox(u"Inclusão de Estoque"_s, this);
    pnlInclusao->setObjectName(u"pnlInclusao"_s);
    edtQuantidade = new NumberEdit(pnlInclusao);
    edtQuantidade->setObjectName(u"edtQuantidade"_s);
    edtQuantidade->setDecimals(3);
    edtQuantidade->setDisplayDecimals(3);
    edtQuantidade->setAllowNegative(true);
    edtObs = new QLineEdit(pnlInclusao);
    edtObs->setObjectName(u"edtObs"_s);
    edtObs->setMaxLength(50);
    btbtnOk = button(u"btbtnOk"_s, u"Ok"_s, pnlInclusao);
    btbtnCancelar = button(u"btbtnCancelar"_s, u"Fechar"_s, pnlInclusao);
    auto* inclusao = new QHBoxLayout(pnlInclusao);
    const auto labelled = [&](const QString& name, const QString& caption, QWidget* editor, int stretch) {
        auto* cell = new QVBoxLayout;
        auto* label = new QLabel(caption, pnlInclusao);
        label->setObjectName(name);
        label->setBuddy(editor);
        cell->addWidget(label);
        cell->addWidget(editor);
        inclusao->addLayout(cell, stretch);
    };
    labelled(u"lblQuantidade"_s, u"Quantidade"_s, edtQuantidade, 1);
    labelled(u"lblObs"_s, u"Observação"_s, edtObs, 3);
    inclusao->addWidget(btbtnOk, 0, Qt::AlignBottom);
    inclusao->addWidget(btbtnCancelar, 0, Qt::AlignBottom);

    auto* botoes = new QHBoxLayout;
    btbtnSalvar = button(u"btbtnSalvar"_s, u"Incluir"_s, this);
    btbtnImprimir = button(u"btbtnImprimir"_s, u"Imprimir"_s, this);
    btbtnSair = button(u"btbtnSair"_s, u"Sair"_s, this);
    botoes->addWidget(btbtnSalvar);
    botoes->addWidget(btbtnImprimir);
    botoes->addStretch(1);
    botoes->addWidget(btbtnSair);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlDescricao);
    layout->addLayout(botoes);
    layout->addWidget(dbgrdDados, 1);
    layout->addWidget(pnlInclusao);
    pnlInclusao->hide();

    connect(btbtnSalvar, &QPushButton::clicked, this, &TfrmControleEstoqueProdutos::btbtnSalvarClick);
    connect(btbtnOk, &QPushButton::clicked, this, &TfrmControleEstoqueProdutos::btbtnOkClick);
    connect(btbtnCancelar, &QPushButton::clicked, this, &TfrmControleEstoqueProdutos::btbtnCancelarClick);
    connect(btbtnSair, &QPushButton::clicked, this, &TfrmControleEstoqueProdutos::btbtnSairClick);
    connect(btbtnImprimir, &QPushButton::clicked, this, &TfrmControleEstoqueProdutos::btbtnImprimirClick);

    // "Editar Relatório" no clique direito de "Imprimir"; nenhum direito conferido.
    PopupMenu1 = reportmenu::cria(this, u"PopupMenu1"_s, m_ctx);
    EditarRelatrio1 = reportmenu::itemEditar(PopupMenu1, u"EditarRelatrio1"_s, u"Editar Relatório"_s, m_ctx);
    reportmenu::noBotao(btbtnImprimir, PopupMenu1);
    connect(EditarRelatrio1, &QAction::triggered, this, &TfrmControleEstoqueProdutos::EditarRelatrio1Click);
    EnterAsTab::install(this);

    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmControleEstoqueProdutos::FormShow()
{
    guardSlot(m_ctx.dialogs(), [this] {
        carregaMovimentos();
        limpaInclusao();
    });
}

void TfrmControleEstoqueProdutos::carregaMovimentos()
{
    db::Result lido = m_ctx.db().selectWithColumns(
        u"SELECT * FROM PRODUTO_ESTOQUE WHERE PRODUTO_ID = :ID ORDER BY DATA DESC, ID DESC"_s,
        {{u"ID"_s, keyParam(pIDProduto)}});
    m_rows = std::move(lido.rows);
    m_colunas = std::move(lido.columns);
    m_model->removeRows(0, m_model->rowCount());
    for (const db::Row& r : m_rows) {
        auto* quantidade = new QStandardItem(Quantity::fromDb(r.value(u"QUANTIDADE")).toBR());
        quantidade->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_model->appendRow({new QStandardItem(reg::dateTimeText(r.value(u"DATA"))), new QStandardItem(r.text(u"OBS")),
                            quantidade});
    }
}

void TfrmControleEstoqueProdutos::limpaInclusao()
{
    edtQuantidade->clear();
    edtObs->clear();
    pnlInclusao->hide();
}

void TfrmControleEstoqueProdutos::btbtnSalvarClick()
{
    pnlInclusao->show();
    edtQuantidade->setFocus();
}

void TfrmControleEstoqueProdutos::btbtnOkClick()
{
    guardSlot(m_ctx.dialogs(), [this] {
        const Money quantidade = edtQuantidade->value();
        if (quantidade.isZero()) {
            m_ctx.dialogs().info(u"Informe a quantidade corretamente."_s);
            return;
        }
        bool ok = false;
        const int usuario = m_ctx.dados().pCodUsuario.trimmed().toInt(&ok);
        const QDateTime agora = m_ctx.clock().now();
        m_ctx.db().action([&](db::Transaction& tx) {
            tx.exec(u"INSERT INTO PRODUTO_ESTOQUE (ID, DATA, QUANTIDADE, VALOR_UNITARIO, OBS, PRODUTO_ID,"
                    " CRIACAO_USU_ID, CRIACAO_DATA) VALUES (0, :DATA, :QUANTIDADE, 0, :OBS, :PRODUTO_ID,"
                    " :CRIACAO_USU_ID, :CRIACAO_DATA)"_s,
                    {{u"DATA"_s, agora},
                     {u"QUANTIDADE"_s, quantidade.bind4()},
                     {u"OBS"_s, edtObs->text().isNull() ? u""_s : edtObs->text()},
                     {u"PRODUTO_ID"_s, keyParam(pIDProduto)},
                     {u"CRIACAO_USU_ID"_s, ok ? QVariant(usuario) : db::null<int>()},
                     {u"CRIACAO_DATA"_s, agora}});
        });
        limpaInclusao();
        carregaMovimentos();
    });
}

void TfrmControleEstoqueProdutos::btbtnCancelarClick()
{
    limpaInclusao();
}

report::ReportInput TfrmControleEstoqueProdutos::entradaRelatorio() const
{
    report::ReportInput input;
    input.setDataset(reportdata::toDataset(u"frxDBEstoqueProduto"_s, db::Result{m_colunas, m_rows}));
    input.setVariable(u"PRODUTO"_s, u"Produto : "_s + pIDProduto + u" - "_s + pnlDescricao->text());
    return input;
}

void TfrmControleEstoqueProdutos::btbtnImprimirClick()
{
    guardSlot(m_ctx.dialogs(), [this] {
        if (ReportPresenter* presenter = m_ctx.reports())
            presenter->preview(this, kModelo, entradaRelatorio());
    });
}

void TfrmControleEstoqueProdutos::EditarRelatrio1Click()
{
    guardSlot(m_ctx.dialogs(), [this] {
        if (reportmenu::podeEditar(m_ctx))
            m_ctx.reports()->design(this, kModelo, entradaRelatorio());
    });
}

void TfrmControleEstoqueProdutos::btbtnSairClick()
{
    accept();
}
