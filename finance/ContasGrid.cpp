#include "finance/ContasGrid.h"

#include "finance/ContasWindow.h"
#include "platform/widgets/DataEdit.h"

#include <QHeaderView>

using namespace Qt::Literals::StringLiterals;

namespace {

QString dataTexto(const std::optional<QDate>& d)
{
    return d && d->isValid() ? DataEdit::format(*d) : QString();
}

bool aDireita(ColunaConta c)
{
    return c == ColunaConta::Id || c == ColunaConta::Valor || c == ColunaConta::ValorPago;
}

}  // namespace

ContasModel::ContasModel(std::vector<ColunaConta> colunas, QObject* parent)
    : QAbstractTableModel(parent), m_colunas(std::move(colunas))
{
}

void ContasModel::setContas(const std::vector<Conta>* contas)
{
    beginResetModel();
    m_contas = contas;
    endResetModel();
}

int ContasModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_contas ? 0 : int(m_contas->size());
}

int ContasModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_colunas.size());
}

QString ContasModel::cabecalho(ColunaConta c)
{
    switch (c) {
    case ColunaConta::Id: return u"Nº"_s;
    case ColunaConta::Descricao: return u"Serviço/Produto"_s;
    case ColunaConta::Vencimento: return u"Vencimento"_s;
    case ColunaConta::Valor: return u"Valor"_s;
    case ColunaConta::Observacao: return u"Observação"_s;
    case ColunaConta::Baixado: return u"Baixado"_s;
    case ColunaConta::DataPag: return u"Data Pag."_s;
    case ColunaConta::ValorPago: return u"Valor Pago"_s;
    case ColunaConta::FormaPag: return u"Forma Pag."_s;
    }
    return {};
}

QString ContasModel::texto(const Conta& c, ColunaConta coluna)
{
    switch (coluna) {
    case ColunaConta::Id: return QString::number(c.id);
    case ColunaConta::Descricao: return c.descricao;
    case ColunaConta::Vencimento: return dataTexto(c.vencimento);
    case ColunaConta::Valor: return c.valor.toBR(2);
    case ColunaConta::Observacao: return c.observacao;
    case ColunaConta::Baixado: return {};
    case ColunaConta::DataPag: return dataTexto(c.pagtoData);
    case ColunaConta::ValorPago: return c.pagtoValor ? c.pagtoValor->toBR(2) : QString();
    case ColunaConta::FormaPag: return ContasWindow::formaPagamento(c.pagtoTipo);
    }
    return {};
}

QVariant ContasModel::data(const QModelIndex& index, int role) const
{
    if (!m_contas || !index.isValid() || index.row() >= int(m_contas->size())
        || index.column() >= int(m_colunas.size()))
        return {};
    const Conta& c = (*m_contas)[size_t(index.row())];
    const ColunaConta coluna = m_colunas[size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return texto(c, coluna);
    case Qt::CheckStateRole:
        if (coluna == ColunaConta::Baixado)
            return c.quitado == 1 ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (coluna == ColunaConta::Baixado)
            return int(Qt::AlignCenter);
        return int((aDireita(coluna) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ContasModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < int(m_colunas.size()))
        return cabecalho(m_colunas[size_t(section)]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ContasModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

ContasGrid::ContasGrid(std::vector<ColunaConta> colunas, QWidget* parent)
    : QTableView(parent), m_model(new ContasModel(colunas, this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setVisible(false);
    // Altura fixa das linhas: com dezenas de milhares de contas a grade não
    // mede linha por linha.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    for (int i = 0; i < int(colunas.size()); ++i)
        if (colunas[size_t(i)] == ColunaConta::Observacao)
            horizontalHeader()->setSectionResizeMode(i, QHeaderView::Stretch);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid())
            Q_EMIT cellDoubleClicked(i.row(), i.column());
    });
}

int ContasGrid::rowCount() const
{
    return m_model->rowCount();
}

int ContasGrid::columnCount() const
{
    return m_model->columnCount();
}

int ContasGrid::currentRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void ContasGrid::setCurrentCell(int row, int column)
{
    setCurrentIndex(m_model->index(row, column));
}

QString ContasGrid::texto(int row, int column) const
{
    return m_model->data(m_model->index(row, column)).toString();
}

Qt::CheckState ContasGrid::marca(int row, int column) const
{
    return Qt::CheckState(m_model->data(m_model->index(row, column), Qt::CheckStateRole).toInt());
}
