#include "desk/LiberarPage.h"

#include "common/Clock.h"
#include "core/AppContext.h"
#include "core/SlotGuard.h"
#include "core/untDados.h"
#include "desk/DeskGrid.h"
#include "platform/db/Db.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/GridColumns.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// A coluna "Selec.": o fundo da grade e uma caixa de marcação centrada na
// célula (2 pixels para dentro), marcada quando a linha está selecionada.
class SelecDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() != LiberarModel::ColSelec) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        painter->fillRect(option.rect, option.palette.base());
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        const QRect area = option.rect.adjusted(2, 2, -2, -2);
        const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget);
        const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, widget);
        QStyleOptionButton box;
        box.rect = QRect(0, 0, qMin(w, area.width()), qMin(h, area.height()));
        box.rect.moveCenter(area.center());
        box.state = QStyle::State_Enabled;
        box.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
    }
};

} // namespace

// --- modelo ---

LiberarModel::LiberarModel(QObject* parent) : QAbstractTableModel(parent) {}

void LiberarModel::setRows(QList<LiberarRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void LiberarModel::toggle(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].marcado = !m_rows[row].marcado;
    const QModelIndex i = index(row, ColSelec);
    Q_EMIT dataChanged(i, i, {Qt::CheckStateRole, Qt::DisplayRole});
}

int LiberarModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int LiberarModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColCount;
}

QVariant LiberarModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == ColSelec)
        return u"Selec."_s;
    if (section == ColEquipamento)
        return u"Equipamento"_s;
    return {};
}

QVariant LiberarModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const LiberarRow& r = m_rows.at(index.row());
    if (index.column() == ColSelec) {
        if (role == Qt::CheckStateRole)
            return r.marcado ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }
    if (index.column() == ColEquipamento && (role == Qt::DisplayRole || role == Qt::EditRole))
        return r.nome;
    return {};
}

// O nome pode ser editado na grade; fica só em memória.
bool LiberarModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != ColEquipamento || role != Qt::EditRole)
        return false;
    m_rows[index.row()].nome = value.toString();
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

// A marca não é ItemIsUserCheckable: só o clique da página a inverte (uma vez).
Qt::ItemFlags LiberarModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == ColEquipamento)
        f |= Qt::ItemIsEditable;
    return f;
}

// --- página ---

QString LiberarPage::confirmaText() { return u"Confirma a liberação dos equipamentos selecionados?"_s; }
QString LiberarPage::enviadaText() { return u"Liberação enviada! Tecle <ENTER>."_s; }

LiberarPage::LiberarPage(AppContext& ctx, QWidget* parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(u"tbshtLiberar"_s);
    auto* v = new QVBoxLayout(this);
    pnlLiberar = new QGroupBox(u"Liberação de Cancelas"_s, this);
    pnlLiberar->setObjectName(u"pnlLiberar"_s);
    auto* painel = new QVBoxLayout(pnlLiberar);

    m_model = new LiberarModel(this);
    dbgrdLiberar = new QTableView(pnlLiberar);
    dbgrdLiberar->setObjectName(u"dbgrdLiberar"_s);
    dbgrdLiberar->setModel(m_model);
    dbgrdLiberar->setItemDelegate(new SelecDelegate(dbgrdLiberar));
    dbgrdLiberar->setSelectionBehavior(QAbstractItemView::SelectItems);
    dbgrdLiberar->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgrdLiberar->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                  | QAbstractItemView::AnyKeyPressed);
    dbgrdLiberar->verticalHeader()->hide();
    dbgrdLiberar->horizontalHeader()->setSectionResizeMode(LiberarModel::ColSelec, QHeaderView::Fixed);
    gridcolumns::ajustaColuna(dbgrdLiberar, LiberarModel::ColSelec, 38);
    dbgrdLiberar->horizontalHeader()->setStretchLastSection(true);
    CtrlDeleteGuard::install(dbgrdLiberar);
    painel->addWidget(dbgrdLiberar, 1);

    auto* acoes = new QHBoxLayout;
    btbtnLiberar = new QPushButton(u"Liberar"_s, pnlLiberar);
    btbtnLiberar->setObjectName(u"btbtnLiberar"_s);
    acoes->addWidget(btbtnLiberar);
    acoes->addStretch();
    painel->addLayout(acoes);
    v->addWidget(pnlLiberar, 1);

    connect(dbgrdLiberar, &QTableView::clicked, this, &LiberarPage::dbgrdLiberarCellClick);
    connect(btbtnLiberar, &QPushButton::clicked, this, &LiberarPage::btbtnLiberarClick);
}

void LiberarPage::guarded(const std::function<void()>& f)
{
    guardSlot(m_ctx.dialogs(), f);
}

void LiberarPage::tbshtLiberarShow()
{
    guarded([this] { carregar(); });
}

void LiberarPage::carregar()
{
    const db::Rows rows = m_ctx.db().select(
        u"SELECT ID_EQUIPAMENTO, NOME_EQUIPAMENTO, ENT_SAI FROM EQUIPAMENTO WHERE ATIVO = '1'"
        u" ORDER BY NOME_EQUIPAMENTO, ID_EQUIPAMENTO"_s);
    QList<LiberarRow> list;
    list.reserve(int(rows.size()));
    for (const db::Row& r : rows)
        list.append({r.toInt(u"ID_EQUIPAMENTO"), r.text(u"NOME_EQUIPAMENTO"), r.value(u"ENT_SAI"), false});
    m_model->setRows(std::move(list));
    if (m_model->rowCount() > 0)
        dbgrdLiberar->setCurrentIndex(m_model->index(0, LiberarModel::ColSelec));
}

void LiberarPage::dbgrdLiberarCellClick(const QModelIndex& index)
{
    if (index.isValid() && index.column() == LiberarModel::ColSelec)
        m_model->toggle(index.row());
}

void LiberarPage::btbtnLiberarClick()
{
    guarded([this] { liberar(); });
}

// Uma liberação por equipamento marcado, na ordem da lista, cada uma com a sua
// hora; todas ou nenhuma. A mensagem segue todo "Sim", mesmo sem marca.
void LiberarPage::liberar()
{
    if (!m_ctx.dialogs().confirm(confirmaText(), u"Tavolim"_s, false))
        return;
    QList<LiberarRow> marcados;
    for (const LiberarRow& r : m_model->rows())
        if (r.marcado)
            marcados.append(r);
    if (!marcados.isEmpty()) {
        bool ok = false;
        const int logado = m_ctx.dados().pCodUsuario.toInt(&ok);
        const QVariant usuario = ok ? QVariant(logado) : db::null<int>();
        m_ctx.db().action([&](db::Transaction& tx) {
            for (const LiberarRow& r : marcados)
                tx.exec(u"INSERT INTO LIBERACOES_MANUAIS (ID, DATA, EQUIPAMENTO_ID, TIPO_LIBERACAO, USUARIO_ID,"
                        u" PESSOA_ID) VALUES (0, :DATA, :EQUIP, :TIPO, :USU, 0)"_s,
                        {{u"DATA"_s, m_ctx.clock().now()}, {u"EQUIP"_s, r.id},
                         {u"TIPO"_s, r.entSai.isNull() ? db::null<int>() : QVariant(r.entSai.toInt())},
                         {u"USU"_s, usuario}});
        });
    }
    m_ctx.dialogs().info(enviadaText());
}
