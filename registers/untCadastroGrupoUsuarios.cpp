#include "registers/untCadastroGrupoUsuarios.h"

#include "core/AppContext.h"
#include "core/ModuleTable.h"
#include "core/SearchPresets.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

const QStringList kTitulos{u"Descrição"_s, u"Liberado"_s, u"Inclui"_s, u"Altera"_s, u"Exclui"_s};

bool isFlagColumn(int column)
{
    return column >= 1 && column < int(kTitulos.size());
}

}  // namespace

// --- linha de direitos ---

QString* NivelAcesso::flag(QStringView field)
{
    const QString f = field.toString().toUpper();
    if (f == u"LIBERADO")
        return &liberado;
    if (f == u"INCLUI")
        return &inclui;
    if (f == u"ALTERA")
        return &altera;
    if (f == u"EXCLUI")
        return &exclui;
    return nullptr;
}

// --- modelo da grade ---

const QStringList& NivelAcessoModel::fields()
{
    static const QStringList f{u"DESCRICAO"_s, u"LIBERADO"_s, u"INCLUI"_s, u"ALTERA"_s, u"EXCLUI"_s};
    return f;
}

int NivelAcessoModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int NivelAcessoModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(fields().size());
}

QVariant NivelAcessoModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const NivelAcesso& n = m_rows[size_t(index.row())];
    if (index.column() == 0)
        return role == Qt::DisplayRole || role == Qt::ToolTipRole ? QVariant(n.descricao) : QVariant();
    if (role == Qt::UserRole)
        return *n.flag(fields().at(index.column()));
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

QVariant NivelAcessoModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(kTitulos.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return kTitulos.at(section);
    if (role == Qt::TextAlignmentRole && isFlagColumn(section))
        return int(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags NivelAcessoModel::flags(const QModelIndex& index) const
{
    // Sem edição nem marcação pela própria grade: o clique da janela já troca a marcação.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void NivelAcessoModel::setRows(std::vector<NivelAcesso> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void NivelAcessoModel::append(NivelAcesso row)
{
    const int at = rowCount();
    beginInsertRows({}, at, at);
    m_rows.push_back(std::move(row));
    endInsertRows();
}

bool NivelAcessoModel::toggle(int row, int column)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return false;
    QString* flag = m_rows[size_t(row)].flag(fields().at(column));
    if (!flag)
        return false;
    *flag = *flag == u"S" ? u"N"_s : u"S"_s;
    const QModelIndex i = index(row, column);
    Q_EMIT dataChanged(i, i);
    return true;
}

void NivelAcessoDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!isFlagColumn(index.column())) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    cell.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);   // o fundo

    const QRect inner = option.rect.adjusted(2, 2, -2, -2);
    const QSize indicator(style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget),
                          style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, widget));
    QStyleOptionButton box;
    box.rect = QStyle::alignedRect(option.direction, Qt::AlignCenter, indicator.boundedTo(inner.size()), inner);
    box.state = QStyle::State_Enabled | (index.data(Qt::UserRole).toString() == u"S" ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
}

// --- janela ---

const reg::RegisterSpec& TfrmCadastroGrupoUsuarios::registerSpec()
{
    static const reg::RegisterSpec spec{
        .className = u"TfrmCadastroGrupoUsuarios"_s,
        .caption = u"Cadastro Grupo de Usuários"_s,
        .pageCaption = u"Grupo de Usuários"_s,
        .module = 9,
        .size = {990, 670},
        .table = u"GRUPO_USUARIO"_s,
        .key = u"ID_GRUPO_USUARIO"_s,
        .order = u"NOME_GRUPO_USUARIO"_s,
        .open = reg::OpenMode::FirstRecord,
        .searchPreset = &SearchPresets::gruposUsuario,
        .fields = {
            // A empresa não é conferida: a lista sempre tem uma escolhida.
            {.name = u"edtNome"_s, .label = u"Nome Grupo"_s, .column = u"NOME_GRUPO_USUARIO"_s,
             .kind = reg::Text{.maxLen = 100, .upper = true}, .required = u"Informe nome do grupo e a empresa."_s},
            {.name = u"cmbbxEmpresa"_s, .label = u"Empresa"_s, .column = u"ID_EMPRESA"_s,
             .kind = reg::Lookup{.table = u"EMPRESA"_s, .key = u"ID_EMPRESA"_s, .display = u"FANTASIA"_s,
                                 .order = u"FANTASIA"_s},
             .sameRow = true},
        },
        .keyEdit = u"edtNome"_s,
        // O grupo cuja empresa não existe fica fora da navegação.
        .join = reg::Join{.table = u"EMPRESA"_s, .key = u"ID_EMPRESA"_s, .column = u"ID_EMPRESA"_s},
    };
    return spec;
}

TfrmCadastroGrupoUsuarios::TfrmCadastroGrupoUsuarios(AppContext& ctx, int modulo, QWidget* parent)
    : RegisterWindow(ctx, registerSpec(), modulo, parent),
      edtNome(qobject_cast<QLineEdit*>(editor(u"edtNome"))),
      m_niveis(new NivelAcessoModel(this))
{
    auto* frame = new QGroupBox(u"Níveis de Acesso"_s, page());
    frame->setObjectName(u"grpbxNiveisdeAcesso"_s);
    dbgrdNivelAcesso = new QTableView(frame);
    dbgrdNivelAcesso->setObjectName(u"dbgrdNivelAcesso"_s);
    dbgrdNivelAcesso->setModel(m_niveis);
    dbgrdNivelAcesso->setItemDelegate(new NivelAcessoDelegate(dbgrdNivelAcesso));
    dbgrdNivelAcesso->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrdNivelAcesso->setSortingEnabled(false);
    dbgrdNivelAcesso->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgrdNivelAcesso->setSelectionBehavior(QAbstractItemView::SelectItems);
    dbgrdNivelAcesso->verticalHeader()->hide();
    QHeaderView* titles = dbgrdNivelAcesso->horizontalHeader();
    titles->setSectionsClickable(true);
    titles->setHighlightSections(false);
    titles->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < m_niveis->columnCount(); ++c) {
        titles->setSectionResizeMode(c, QHeaderView::Fixed);
        titles->resizeSection(c, 90);
    }
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(dbgrdNivelAcesso);

    // A grade ocupa o espaço livre que o molde deixa embaixo dos campos.
    auto* rows = qobject_cast<QVBoxLayout*>(page()->layout());
    delete rows->takeAt(rows->count() - 1);
    rows->addWidget(frame, 1);

    connect(dbgrdNivelAcesso, &QTableView::clicked, this, &TfrmCadastroGrupoUsuarios::dbgrdNivelAcessoCellClick);
    connect(dbgrdNivelAcesso->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
            &TfrmCadastroGrupoUsuarios::dbgrdNivelAcessoColEnter);
    connect(titles, &QHeaderView::sectionClicked, this, &TfrmCadastroGrupoUsuarios::dbgrdNivelAcessoTitleClick);
}

void TfrmCadastroGrupoUsuarios::SetUsuarioMenuAccess()
{
    // Só o sinal da chave provisória importa: negativa = ainda não gravada.
    int provisoria = -1;
    for (const ModuleEntry& m : ModuleTable::entries()) {
        if (!m.descricao.isEmpty()) {
            // As linhas acrescentadas levam o grupo 0: o segundo item do
            // módulo 23 (Convênio e Câmeras) também ganha a sua.
            const bool tem = key() && std::any_of(niveis().begin(), niveis().end(), [&](const NivelAcesso& n) {
                                 return n.idModulo == m.modulo && n.idGrupo == *key();
                             });
            if (!tem)
                m_niveis->append({.idNivel = provisoria, .descricao = m.descricao, .idModulo = m.modulo});
        }
        --provisoria;
    }
}

void TfrmCadastroGrupoUsuarios::loadExtras(const db::Row& row)
{
    const db::Rows stored = ctx().db().select(
        u"SELECT ID_NIVEL, DESCRICAO, LIBERADO, INCLUI, ALTERA, EXCLUI, ID_GRUPO_USUARIO, ID_MODULO"
        " FROM NIVEL_ACESSO_GRUPO_USUARIO WHERE ID_GRUPO_USUARIO = :ID_GRUPO_USUARIO"
        " ORDER BY ID_MODULO, ID_NIVEL"_s,
        {{u"ID_GRUPO_USUARIO"_s, row.value(u"ID_GRUPO_USUARIO")}});
    std::vector<NivelAcesso> niveis;
    niveis.reserve(stored.size());
    for (const db::Row& r : stored)
        niveis.push_back({r.toInt(u"ID_NIVEL"), r.text(u"DESCRICAO"), r.text(u"LIBERADO"), r.text(u"INCLUI"),
                          r.text(u"ALTERA"), r.text(u"EXCLUI"), r.toInt(u"ID_GRUPO_USUARIO"), r.toInt(u"ID_MODULO")});
    m_niveis->setRows(std::move(niveis));
    SetUsuarioMenuAccess();
}

void TfrmCadastroGrupoUsuarios::clearExtras()
{
    m_niveis->setRows({});
    SetUsuarioMenuAccess();
}

void TfrmCadastroGrupoUsuarios::dbgrdNivelAcessoCellClick(const QModelIndex& index)
{
    if (index.isValid())
        m_niveis->toggle(index.row(), index.column());
}

void TfrmCadastroGrupoUsuarios::dbgrdNivelAcessoColEnter()
{
    // A descrição não muda; as marcações só pelos cliques.
    m_gridReadOnly = dbgrdNivelAcesso->currentIndex().column() <= 0;
}

void TfrmCadastroGrupoUsuarios::dbgrdNivelAcessoTitleClick(int column)
{
    if (!isFlagColumn(column))
        return;
    // Cada linha invertida, não todas iguais.
    for (int r = 0; r < m_niveis->rowCount(); ++r)
        m_niveis->toggle(r, column);
    if (m_niveis->rowCount() > 0)
        dbgrdNivelAcesso->setCurrentIndex(m_niveis->index(0, column));
}

void TfrmCadastroGrupoUsuarios::writeChildren(db::Transaction& tx, qint64 key, bool)
{
    for (const NivelAcesso& n : niveis()) {
        db::Binds binds{{u"DESCRICAO"_s, n.descricao}, {u"LIBERADO"_s, n.liberado},   {u"INCLUI"_s, n.inclui},
                        {u"EXCLUI"_s, n.exclui},       {u"ALTERA"_s, n.altera},       {u"ID_GRUPO_USUARIO"_s, key},
                        {u"ID_MODULO"_s, n.idModulo}};
        if (n.idNivel >= 0) {
            binds.emplace_back(u"ID_NIVEL"_s, n.idNivel);
            tx.execExpectOne(u"UPDATE NIVEL_ACESSO_GRUPO_USUARIO SET DESCRICAO = :DESCRICAO, LIBERADO = :LIBERADO,"
                             " INCLUI = :INCLUI, EXCLUI = :EXCLUI, ALTERA = :ALTERA,"
                             " ID_GRUPO_USUARIO = :ID_GRUPO_USUARIO, ID_MODULO = :ID_MODULO"
                             " WHERE ID_NIVEL = :ID_NIVEL"_s,
                             binds);
        } else {
            tx.exec(u"INSERT INTO NIVEL_ACESSO_GRUPO_USUARIO (ID_NIVEL, DESCRICAO, LIBERADO, INCLUI, EXCLUI, ALTERA,"
                    " ID_GRUPO_USUARIO, ID_MODULO) VALUES (0, :DESCRICAO, :LIBERADO, :INCLUI, :EXCLUI, :ALTERA,"
                    " :ID_GRUPO_USUARIO, :ID_MODULO)"_s,
                    binds);
        }
    }
}

void TfrmCadastroGrupoUsuarios::deleteRow(db::Transaction& tx, qint64 key)
{
    // O banco recusa o grupo que ainda tem usuários; então nada é apagado.
    const db::Binds id{{u"ID_GRUPO_USUARIO"_s, key}};
    tx.exec(u"DELETE FROM GRUPO_USUARIO WHERE ID_GRUPO_USUARIO = :ID_GRUPO_USUARIO"_s, id);
    tx.exec(u"DELETE FROM NIVEL_ACESSO_GRUPO_USUARIO WHERE ID_GRUPO_USUARIO = :ID_GRUPO_USUARIO"_s, id);
}
