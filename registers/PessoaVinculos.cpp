#include "registers/PessoaVinculos.h"

#include "core/AppContext.h"
#include "core/SlotGuard.h"
#include "platform/widgets/Dialogs.h"
#include "registers/PainelResponsavel.h"
#include "platform/widgets/GridColumns.h"
#include "registers/framework/RegisterWindow.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

// --- grade ---

VinculosModel::VinculosModel(std::vector<Column> columns, std::function<int()> count, Cell cell, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)), m_count(std::move(count)), m_cell(std::move(cell))
{
}

void VinculosModel::refresh()
{
    beginResetModel();
    endResetModel();
}

int VinculosModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_count();
}

int VinculosModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant VinculosModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return m_columns.at(size_t(section)).title;
    return {};
}

QVariant VinculosModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return {};
    return m_cell(index.row(), index.column());
}

// --- moldura ---

VinculosPessoaDialog::VinculosPessoaDialog(AppContext& ctx, const QString& objectName, const QString& caption,
                                           const QString& okName, const QString& groupTitle, QWidget* parent)
    : QDialog(parent), m_ctx(ctx)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    resize(700, 420);

    pnlResponsavel = criaPainelResponsavel(this);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->installEventFilter(this);

    spdbttnIncluir = new QToolButton(this);
    spdbttnIncluir->setObjectName(u"spdbttnIncluir"_s);
    spdbttnIncluir->setText(u"+"_s);
    spdbttnExcluir = new QToolButton(this);
    spdbttnExcluir->setObjectName(u"spdbttnExcluir"_s);
    spdbttnExcluir->setText(u"-"_s);

    btbtnSair = new QPushButton(u"Voltar"_s, this);
    btbtnSair->setObjectName(u"btbtnSair"_s);
    btbtnSair->setAutoDefault(false);

    pnlInclusao = new QGroupBox(groupTitle, this);
    pnlInclusao->setObjectName(u"pnlInclusao"_s);
    btbtnInclusao = new QPushButton(u"OK"_s, pnlInclusao);
    btbtnInclusao->setObjectName(okName);
    btbtnInclusao->setAutoDefault(false);
    btbtnFechaInclusao = new QPushButton(u"Fechar"_s, pnlInclusao);
    btbtnFechaInclusao->setObjectName(u"btbtnFechaInclusao"_s);
    btbtnFechaInclusao->setAutoDefault(false);

    auto* tools = new QVBoxLayout;
    tools->addWidget(spdbttnIncluir);
    tools->addWidget(spdbttnExcluir);
    tools->addStretch(1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(DBGrid1, 1);
    middle->addLayout(tools);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btbtnSair);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlResponsavel);
    layout->addLayout(middle, 1);
    layout->addWidget(pnlInclusao);
    layout->addLayout(bottom);

    connect(spdbttnExcluir, &QToolButton::clicked, this, &VinculosPessoaDialog::spdbttnExcluirClick);
    connect(btbtnSair, &QPushButton::clicked, this, &VinculosPessoaDialog::btbtnSairClick);
}

void VinculosPessoaDialog::setModel(VinculosModel* model)
{
    m_model = model;
    DBGrid1->setModel(model);
    const auto& columns = model->columns();
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].width > 0)
            gridcolumns::ajustaColuna(DBGrid1, int(i), columns[i].width);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
}

void VinculosPessoaDialog::setResponsavel(const QString& nome, std::optional<qint64> chave)
{
    pnlResponsavel->setText(nome);
    pnlResponsavel->setToolTip(chave ? QString::number(*chave) : QString());
    m_responsavel = chave;
}

int VinculosPessoaDialog::currentRow() const
{
    const QModelIndex current = DBGrid1->currentIndex();
    return current.isValid() && current.row() < rowCount() ? current.row() : -1;
}

void VinculosPessoaDialog::setCurrentRow(int row)
{
    if (row >= 0 && row < rowCount())
        DBGrid1->setCurrentIndex(m_model->index(row, 0));
}

void VinculosPessoaDialog::excluiAtual()
{
    const int row = currentRow();
    if (row < 0)
        return;
    removeRow(row);
    m_model->refresh();
    setCurrentRow(std::min(row, rowCount() - 1));
}

// Sem pergunta.
void VinculosPessoaDialog::spdbttnExcluirClick()
{
    excluiAtual();
}

void VinculosPessoaDialog::btbtnSairClick()
{
    accept();
}

bool VinculosPessoaDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier)) {
            guardSlot(m_ctx.dialogs(), [this] {
                if (currentRow() >= 0 &&
                    m_ctx.dialogs().confirm(reg::texts::kConfirmaExclusao, reg::texts::kTituloConfirmacao, false))
                    excluiAtual();
            });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
