#include "core/untSelecionaRegistros.h"

#include "core/AppContext.h"
#include "platform/widgets/GridColumns.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace search {

// As linhas da lista (a tabela em memória ID / DESCRICAO / SIT).
class CheckRows : public QAbstractTableModel {
public:
    using Registro = TfrmSelecionaRegistros::Registro;
    using QAbstractTableModel::QAbstractTableModel;

    std::vector<Registro> rows;

    void append(std::vector<Registro> more)
    {
        if (more.empty())
            return;
        beginInsertRows({}, int(rows.size()), int(rows.size() + more.size()) - 1);
        for (Registro& r : more)
            rows.push_back(std::move(r));
        endInsertRows();
    }

    void setSit(int row, const QString& sit)
    {
        rows[size_t(row)].SIT = sit;
        Q_EMIT dataChanged(index(row, 0), index(row, 0));
    }

    void setAll(const QString& sit)
    {
        for (Registro& r : rows)
            r.SIT = sit;
        if (!rows.empty())
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0));
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const Registro& r = rows[size_t(index.row())];
        if (index.column() == 0 && role == Qt::CheckStateRole)
            return r.SIT == u"S" ? Qt::Checked : Qt::Unchecked;
        if (index.column() == 1 && role == Qt::DisplayRole)
            return r.DESCRICAO;
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Vertical)
            return QString();
        return section == 0 ? u"Selec."_s : u"Descrição"_s;
    }

    // Sem ItemIsUserCheckable: a marca muda só pelo clique tratado na janela.
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }
};

namespace {

// Caixa de marcação desenhada no centro da célula "Selec.".
class CheckDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem base(option);
        initStyleOption(&base, index);
        base.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &base, painter, option.widget);

        QStyleOptionButton box;
        const int side = std::min(option.rect.height(), option.rect.width()) - 4;
        box.rect = QRect(0, 0, side, side);
        box.rect.moveCenter(option.rect.center());
        box.state = QStyle::State_Enabled
                    | (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On
                                                                              : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, option.widget);
    }
};

}  // namespace
}  // namespace search

TfrmSelecionaRegistros::TfrmSelecionaRegistros(AppContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint), m_ctx(ctx)
{
    setObjectName(u"frmSelecionaRegistros"_s);
    setWindowTitle(u"Seleciona Registros"_s);
    setFixedSize(642, 508);

    m_rows = new search::CheckRows(this);

    chckbxSelecionarTodos = new QCheckBox(u"Selecionar Todos"_s, this);
    chckbxSelecionarTodos->setObjectName(u"chckbxSelecionarTodos"_s);

    dbgrdDados = new QTableView(this);
    dbgrdDados->setObjectName(u"dbgrdDados"_s);
    dbgrdDados->setModel(m_rows);
    dbgrdDados->setItemDelegateForColumn(0, new search::CheckDelegate(dbgrdDados));
    dbgrdDados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrdDados->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrdDados->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgrdDados->setSortingEnabled(false);
    dbgrdDados->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    dbgrdDados->horizontalHeader()->setStretchLastSection(false);
    dbgrdDados->verticalHeader()->setDefaultSectionSize(20);
    dbgrdDados->verticalHeader()->setFixedWidth(12);
    gridcolumns::ajustaColuna(dbgrdDados, 0, 35);
    dbgrdDados->setColumnWidth(1, 560);

    btbtnSelecionar = new QPushButton(u"Selecionar"_s, this);
    btbtnSelecionar->setObjectName(u"btbtnSelecionar"_s);
    btbtnSelecionar->setDefault(true);   // Enter aperta "Selecionar"
    btbtnFechar = new QPushButton(u"&Fechar"_s, this);
    btbtnFechar->setObjectName(u"btbtnFechar"_s);
    btbtnFechar->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btbtnSelecionar);
    buttons->addWidget(btbtnFechar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(chckbxSelecionarTodos);
    layout->addWidget(dbgrdDados, 1);
    layout->addLayout(buttons);

    connect(chckbxSelecionarTodos, &QCheckBox::clicked, this,
            &TfrmSelecionaRegistros::chckbxSelecionarTodosClick);
    connect(dbgrdDados, &QTableView::clicked, this, &TfrmSelecionaRegistros::dbgrdDadosCellClick);
    connect(btbtnSelecionar, &QPushButton::clicked, this, &TfrmSelecionaRegistros::btbtnSelecionarClick);
    connect(btbtnFechar, &QPushButton::clicked, this, &TfrmSelecionaRegistros::btbtnFecharClick);
}

TfrmSelecionaRegistros::~TfrmSelecionaRegistros() = default;

void TfrmSelecionaRegistros::CarregaRegistros(const SearchSpec& spec)
{
    const SearchQuery query = search::buildQuery(spec);
    const db::Rows rows = m_ctx.db().select(query.sql, query.binds);
    std::vector<Registro> more;
    more.reserve(rows.size());
    for (const db::Row& r : rows)
        more.push_back({search::displayText(r[0]), search::displayText(r[1]), u"N"_s});
    m_rows->append(std::move(more));
    acompanharTodos();
}

const std::vector<TfrmSelecionaRegistros::Registro>& TfrmSelecionaRegistros::registros() const
{
    return m_rows->rows;
}

QStringList TfrmSelecionaRegistros::idsMarcados() const
{
    QStringList ids;
    for (const Registro& r : m_rows->rows)
        if (r.SIT == u"S")
            ids << r.ID;
    return ids;
}

bool TfrmSelecionaRegistros::todosSelecionados() const
{
    return chckbxSelecionarTodos->isChecked();
}

void TfrmSelecionaRegistros::alternar(int row)
{
    if (row < 0 || row >= m_rows->rowCount())
        return;
    m_rows->setSit(row, m_rows->rows[size_t(row)].SIT == u"S" ? u"N"_s : u"S"_s);
    acompanharTodos();
}

void TfrmSelecionaRegistros::dbgrdDadosCellClick(const QModelIndex& index)
{
    if (index.isValid() && index.column() == 0)
        alternar(index.row());
}

void TfrmSelecionaRegistros::chckbxSelecionarTodosClick()
{
    m_rows->setAll(chckbxSelecionarTodos->isChecked() ? u"S"_s : u"N"_s);
    if (m_rows->rowCount() > 0)
        dbgrdDados->setCurrentIndex(m_rows->index(0, 0));
}

// A caixa diz a verdade sobre as linhas: marcada só com todas marcadas.
void TfrmSelecionaRegistros::acompanharTodos()
{
    const auto& rows = m_rows->rows;
    const bool all = !rows.empty()
                     && std::all_of(rows.begin(), rows.end(), [](const Registro& r) { return r.SIT == u"S"; });
    chckbxSelecionarTodos->setChecked(all);
}

void TfrmSelecionaRegistros::btbtnSelecionarClick()
{
    accept();
}

void TfrmSelecionaRegistros::btbtnFecharClick()
{
    reject();
}
