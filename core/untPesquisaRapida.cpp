#include "core/untPesquisaRapida.h"

#include "common/Money.h"
#include "core/AppContext.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/GridColumns.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/widgets/UpperCaseValidator.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QCloseEvent>
#include <QCollator>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace search {

namespace {

constexpr int kGridColumns = kMaxColumns;   // a grade tem sempre sete colunas

QString cellText(const QVariant& v, const SearchColumn& c)
{
    if (v.isNull())
        return {};
    int decimals = c.decimals;
    if (decimals == SearchColumn::kFloat)
        decimals = c.title.startsWith(u"R$"_s) ? 2 : 3;
    if (decimals >= 0) {
        try {
            return Money::fromDb(v, 4).toBR(decimals);
        } catch (...) {
            return v.toString();   // formato que não se aplica: o texto como veio
        }
    }
    return displayText(v);
}

Qt::Alignment alignment(SearchAlign a)
{
    switch (a) {
    case SearchAlign::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case SearchAlign::Center: return Qt::AlignCenter;
    case SearchAlign::Left: break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace

// As linhas lidas, copiadas uma vez: valores (para ordenar) e textos (para
// mostrar, estreitar e localizar).
class RowsTable : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void load(const std::vector<SearchColumn>& columns, const db::Rows& rows, int statusColumn)
    {
        beginResetModel();
        m_columns = columns;
        m_statusColumn = statusColumn;
        m_values.clear();
        m_texts.clear();
        m_values.reserve(rows.size());
        m_texts.reserve(rows.size());
        const int n = int(columns.size());
        for (const db::Row& r : rows) {
            QVariantList values;
            QStringList texts;
            for (int c = 0; c < n && c < r.size(); ++c) {
                QVariant v = r[c];
                const SearchColumn& col = columns[size_t(c)];
                // Números com casas ordenam como números, também os que o
                // driver entrega como texto decimal.
                if (col.decimals != SearchColumn::kAsText && !v.isNull() && v.typeId() == QMetaType::QString) {
                    bool ok = false;
                    const double d = v.toString().toDouble(&ok);
                    if (ok)
                        v = d;
                }
                texts << cellText(r[c], col);
                values << v;
            }
            m_values.push_back(std::move(values));
            m_texts.push_back(std::move(texts));
        }
        m_titles = QStringList();
        for (int c = 0; c < kGridColumns; ++c)
            m_titles << (c < n ? columns[size_t(c)].title : QString());
        endResetModel();
    }

    void setTitle(int column, const QString& title)
    {
        m_titles[column] = title;
        Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
    }
    QString title(int column) const { return m_titles.value(column); }
    QStringList titles() const { return m_titles; }

    void setMarkInactive(bool on)
    {
        m_markInactive = on;
        if (!m_texts.empty())
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, kGridColumns - 1), {Qt::ForegroundRole});
    }

    int columnsInUse() const { return int(m_columns.size()); }
    int statusColumn() const { return m_statusColumn; }
    const QString& text(int row, int column) const { return m_texts[size_t(row)][column]; }
    bool isNull(int row, int column) const { return m_values[size_t(row)][column].isNull(); }
    const QVariant& value(int row, int column) const { return m_values[size_t(row)][column]; }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_texts.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : kGridColumns;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.column() >= columnsInUse())
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return text(index.row(), index.column());
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(alignment(m_columns[size_t(index.column())].align));
        case Qt::ForegroundRole:
            if (m_markInactive && m_statusColumn >= 0 && text(index.row(), m_statusColumn) == u"Inativo")
                return QBrush(Qt::red);
            return {};
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Horizontal)
            return m_titles.value(section);
        return QString();   // indicador de linha, sem números
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    std::vector<SearchColumn> m_columns;
    std::vector<QVariantList> m_values;
    std::vector<QStringList> m_texts;
    QStringList m_titles;
    int m_statusColumn = -1;
    bool m_markInactive = false;
};

// Estreitamento (texto ou situação, um substitui o outro) e ordem de várias
// colunas, sobre as linhas já copiadas.
class RowsFilter : public QSortFilterProxyModel {
public:
    enum class Mode { All, Text, Status };

    explicit RowsFilter(RowsTable* table, QObject* parent) : QSortFilterProxyModel(parent), m_table(table)
    {
        setSourceModel(table);
        m_collator.setCaseSensitivity(Qt::CaseInsensitive);
        m_collator.setNumericMode(false);
    }

    void setNone() { apply(Mode::All, {}); }
    // Equivale a "coluna LIKE '%texto%'" nas colunas 2 em diante (% e _
    // continuam curingas), sem distinção de maiúsculas.
    void setText(const QString& text) { apply(Mode::Text, QString(u'%' + text + u'%').toCaseFolded()); }
    void setStatus(const QString& status) { apply(Mode::Status, status); }

    void setSortColumns(const QList<int>& columns)
    {
        m_sort = columns;
        if (m_sort.isEmpty()) {
            sort(-1);
        } else {
            sort(0);
            invalidate();
        }
    }

    int sourceRow(int row) const { return mapToSource(index(row, 0)).row(); }

protected:
    bool filterAcceptsRow(int row, const QModelIndex&) const override
    {
        switch (m_mode) {
        case Mode::All:
            return true;
        case Mode::Status: {
            const int c = m_table->statusColumn();
            return c >= 0 && m_table->text(row, c).compare(m_value, Qt::CaseInsensitive) == 0;
        }
        case Mode::Text:
            for (int c = 1; c < m_table->columnsInUse(); ++c)
                if (!m_table->isNull(row, c) && likeMatch(m_table->text(row, c).toCaseFolded(), m_value))
                    return true;
            return false;
        }
        return true;
    }

    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        for (int c : m_sort) {
            const int cmp = compare(m_table->value(left.row(), c), m_table->value(right.row(), c));
            if (cmp != 0)
                return cmp < 0;
        }
        return false;
    }

private:
    void apply(Mode mode, const QString& value)
    {
        m_mode = mode;
        m_value = value;
        invalidateFilter();
    }

    int compare(const QVariant& a, const QVariant& b) const
    {
        if (a.isNull() || b.isNull())
            return int(!a.isNull()) - int(!b.isNull());   // vazios primeiro
        if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
            return m_collator.compare(a.toString(), b.toString());
        const QPartialOrdering o = QVariant::compare(a, b);
        if (o == QPartialOrdering::Less)
            return -1;
        if (o == QPartialOrdering::Greater)
            return 1;
        return 0;
    }

    RowsTable* m_table;
    Mode m_mode = Mode::All;
    QString m_value;
    QList<int> m_sort;
    QCollator m_collator{QLocale(QLocale::Portuguese, QLocale::Brazil)};
};

}  // namespace search

using search::RowsFilter;
using search::RowsTable;

TfrmPesquisaRapida::TfrmPesquisaRapida(AppContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_ctx(ctx)
{
    setObjectName(u"frmPesquisaRapida"_s);
    setWindowTitle(u"Pesquisa rápida de "_s);
    setFixedSize(1003, 600);

    auto* grpPesquisa = new QGroupBox(u"&Pesquisar por"_s, this);
    grpPesquisa->setObjectName(u"grpbxPesquisa"_s);
    edtTextoPesquisa = new QLineEdit(grpPesquisa);
    edtTextoPesquisa->setObjectName(u"edtTextoPesquisa"_s);
    edtTextoPesquisa->setMaxLength(50);
    edtTextoPesquisa->setValidator(new UpperCaseValidator(edtTextoPesquisa));
    auto* pesquisaLayout = new QHBoxLayout(grpPesquisa);
    pesquisaLayout->addWidget(edtTextoPesquisa);

    rdgrpExibirSomente = new RadioGroup(u"Exibir somente..."_s, {u"Todos"_s, u"Ativo"_s, u"Inativo"_s},
                                        Qt::Horizontal, this);
    rdgrpExibirSomente->setObjectName(u"rdgrpExibirSomente"_s);
    rdgrpExibirSomente->setItemIndex(1);
    rdgrpExibirSomente->setVisible(false);

    m_table = new RowsTable(this);
    m_filter = new RowsFilter(m_table, this);
    dbgrdDados = new QTableView(this);
    dbgrdDados->setObjectName(u"dbgrdDados"_s);
    dbgrdDados->setModel(m_filter);
    dbgrdDados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrdDados->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrdDados->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgrdDados->setSortingEnabled(false);   // a ordem é nossa (Ctrl + clique)
    dbgrdDados->setTabKeyNavigation(false);
    dbgrdDados->horizontalHeader()->setSectionsClickable(true);
    dbgrdDados->horizontalHeader()->setHighlightSections(false);
    dbgrdDados->horizontalHeader()->setStretchLastSection(false);
    dbgrdDados->verticalHeader()->setDefaultSectionSize(20);
    dbgrdDados->verticalHeader()->setFixedWidth(12);

    btbtnSelecionar = new QPushButton(u"Selecionar"_s, this);
    btbtnSelecionar->setObjectName(u"btbtnSelecionar"_s);
    btbtnFechar = new QPushButton(u"&Fechar"_s, this);
    btbtnFechar->setObjectName(u"btbtnFechar"_s);
    for (QPushButton* b : {btbtnSelecionar, btbtnFechar}) {
        b->setAutoDefault(false);   // Enter é tratado pelas regras do diálogo
        b->setDefault(false);
    }

    auto* top = new QHBoxLayout;
    top->addWidget(grpPesquisa, 1);
    top->addWidget(rdgrpExibirSomente);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btbtnSelecionar);
    bottom->addWidget(btbtnFechar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(dbgrdDados, 1);
    layout->addLayout(bottom);

    connect(edtTextoPesquisa, &QLineEdit::textChanged, this, &TfrmPesquisaRapida::edtTextoPesquisaChange);
    connect(rdgrpExibirSomente, &RadioGroup::clicked, this, &TfrmPesquisaRapida::Filtro);
    connect(dbgrdDados->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfrmPesquisaRapida::dbgrdDadosTitleClick);
    connect(dbgrdDados, &QTableView::doubleClicked, this, &TfrmPesquisaRapida::btbtnSelecionarClick);
    connect(btbtnSelecionar, &QPushButton::clicked, this, &TfrmPesquisaRapida::btbtnSelecionarClick);
    connect(btbtnFechar, &QPushButton::clicked, this, &TfrmPesquisaRapida::btbtnFecharClick);

    // As teclas passam pelo diálogo antes dos controles.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

TfrmPesquisaRapida::~TfrmPesquisaRapida() = default;

void TfrmPesquisaRapida::ShowPesquisa(const SearchSpec& spec)
{
    // Nomes conferidos antes de qualquer SQL; um erro do SELECT chega a quem chamou.
    const SearchQuery query = search::buildQuery(spec);
    setWindowTitle(u"Pesquisa rápida de "_s + spec.caption);
    const db::Rows rows = m_ctx.db().select(query.sql, query.binds);

    vQtdColuna = int(spec.columns.size());
    const bool withStatus = spec.status != SearchStatus::None;
    m_table->load(spec.columns, rows, withStatus ? vQtdColuna - 1 : -1);
    m_titles = m_table->titles();
    m_sort.clear();
    m_filter->setSortColumns({});
    m_filter->setNone();

    rdgrpExibirSomente->setVisible(withStatus);
    m_table->setMarkInactive(withStatus);
    Filtro();

    for (int c = 0; c < search::kGridColumns; ++c) {
        dbgrdDados->setColumnHidden(c, c >= vQtdColuna);
        if (c < vQtdColuna)
            gridcolumns::ajustaColuna(dbgrdDados, c, spec.columns[size_t(c)].width);
        else
            dbgrdDados->setColumnWidth(c, 0);
    }
}

int TfrmPesquisaRapida::linhasVisiveis() const
{
    return m_filter->rowCount();
}

QString TfrmPesquisaRapida::textoVisivel(int row, int column) const
{
    if (row < 0 || row >= m_filter->rowCount() || column < 0 || column >= vQtdColuna)
        return {};
    return m_table->text(m_filter->sourceRow(row), column);
}

void TfrmPesquisaRapida::edtTextoPesquisaChange()
{
    m_filter->setText(edtTextoPesquisa->text());
}

void TfrmPesquisaRapida::Filtro()
{
    if (!rdgrpExibirSomente->isVisibleTo(this))
        return;
    switch (rdgrpExibirSomente->itemIndex()) {
    case 1: m_filter->setStatus(u"Ativo"_s); break;
    case 2: m_filter->setStatus(u"Inativo"_s); break;
    default: m_filter->setNone(); break;
    }
}

void TfrmPesquisaRapida::dbgrdDadosTitleClick(int column)
{
    if (column < 0 || column >= vQtdColuna)
        return;
    if (m_plainTitles.size() < search::kGridColumns)
        m_plainTitles = m_table->titles();
    if (!m_ctrlHeld) {
        for (int c = 0; c < search::kGridColumns; ++c)
            m_table->setTitle(c, m_plainTitles.at(c));
        m_table->setTitle(column, m_plainTitles.at(column) + u" (1)"_s);
        m_sort = {column};
    } else if (m_table->title(column) == m_plainTitles.at(column)) {
        m_sort.append(column);
        m_table->setTitle(column, m_table->title(column) + u"  ("_s + QString::number(m_sort.size()) + u')');
    }
    m_filter->setSortColumns(m_sort);
    edtTextoPesquisa->setFocus();
}

void TfrmPesquisaRapida::btbtnSelecionarClick()
{
    chooseCurrent();
}

void TfrmPesquisaRapida::btbtnFecharClick()
{
    done(QDialog::Rejected);
}

void TfrmPesquisaRapida::chooseCurrent()
{
    if (m_filter->rowCount() > 0) {
        const QModelIndex current = dbgrdDados->currentIndex();
        const int row = m_filter->sourceRow(current.isValid() ? current.row() : 0);
        m_chosen.clear();
        for (int c = 0; c < vQtdColuna; ++c)
            m_chosen << m_table->text(row, c);
        QString* targets[] = {&pRetornoID, &pRetornoID1, &pRetornoID2, &pRetornoID3};
        for (int c = 0; c < 4 && c < vQtdColuna; ++c)
            *targets[c] = m_chosen.at(c);
    }
    done(QDialog::Accepted);
}

void TfrmPesquisaRapida::setCurrentRow(int row, int column)
{
    if (row < 0 || row >= m_filter->rowCount())
        return;
    const QModelIndex index = m_filter->index(row, column);
    dbgrdDados->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
    dbgrdDados->scrollTo(index);
}

void TfrmPesquisaRapida::locateFromGrid()
{
    const QString text = edtTextoPesquisa->text();
    const QModelIndex current = dbgrdDados->currentIndex();
    const int column = current.isValid() ? current.column() : 1;
    if (column >= vQtdColuna)
        return;
    for (int r = 0; r < m_filter->rowCount(); ++r) {
        if (m_table->text(m_filter->sourceRow(r), column).startsWith(text, Qt::CaseInsensitive)) {
            setCurrentRow(r, column);
            return;
        }
    }
}

void TfrmPesquisaRapida::FormShow()
{
    const int column = vPosicaoGrid >= 1 ? vPosicaoGrid - 1 : 1;
    if (m_filter->rowCount() > 0)
        setCurrentRow(0, std::clamp(column, 0, std::max(vQtdColuna, 1) - 1));
    pRetornoID.clear();
    edtTextoPesquisa->setFocus();
    m_plainTitles = m_table->titles();
    m_sort.clear();
}

void TfrmPesquisaRapida::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    FormShow();
}

void TfrmPesquisaRapida::closeEvent(QCloseEvent* event)
{
    // Só "Selecionar" e "Fechar" fecham (não há botão de fechar na moldura).
    event->ignore();
}

void TfrmPesquisaRapida::reject()
{
    focusNextPrevChild(false);
}

bool TfrmPesquisaRapida::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == dbgrdDados->horizontalHeader()->viewport())
            m_ctrlHeld = static_cast<QMouseEvent*>(event)->modifiers().testFlag(Qt::ControlModifier);
        return false;
    }
    if (event->type() == QEvent::KeyRelease) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Control)
            m_ctrlHeld = false;
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Control) {
        m_ctrlHeld = true;
        return false;
    }
    if (key->key() == Qt::Key_Escape) {
        focusNextPrevChild(false);
        return true;
    }
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == edtTextoPesquisa && enter) {
        dbgrdDados->setFocus();
        return true;
    }
    if (watched == dbgrdDados) {
        if (enter) {
            const QModelIndex current = dbgrdDados->currentIndex();
            if (current.isValid())
                setCurrentRow(current.row(), 0);
            chooseCurrent();
            return true;
        }
        const QString text = key->text();
        if (!text.isEmpty() && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) {
            if (!(text.size() == 1 && text.at(0).isDigit()))
                locateFromGrid();
            return true;   // a grade não edita nem faz a sua própria busca
        }
    }
    return false;
}

std::optional<SearchChoice> DialogSearchPicker::pick(const SearchSpec& spec, QWidget* owner)
{
    TfrmPesquisaRapida dlg(m_ctx, owner);
    dlg.ShowPesquisa(spec);
    m_ctx.dialogs().execModal(dlg);
    if (dlg.pRetornoID.isEmpty())
        return std::nullopt;
    return SearchChoice{dlg.pRetornoID, dlg.valoresEscolhidos()};
}
