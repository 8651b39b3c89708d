#include "registers/untEquipamentoCamera.h"

#include "core/AppContext.h"
#include "core/SearchPresets.h"
#include "core/SlotGuard.h"
#include "core/untPesquisaRapida.h"
#include "platform/db/Db.h"
#include "registers/PainelResponsavel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

// --- grade ---

void CamerasVinculadasModel::setRows(CamerasVinculadas rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void CamerasVinculadasModel::append(const CameraVinculada& row)
{
    const int at = int(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows.push_back(row);
    endInsertRows();
}

void CamerasVinculadasModel::removeAt(int row)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

int CamerasVinculadasModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CamerasVinculadasModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant CamerasVinculadasModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList titles{u"ID"_s, u"Descrição"_s, u"IP"_s};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < titles.size())
        return titles.at(section);
    return {};
}

QVariant CamerasVinculadasModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()) || role != Qt::DisplayRole)
        return {};
    const CameraVinculada& r = m_rows.at(size_t(index.row()));
    switch (index.column()) {
    case 0: return r.idCamera;
    case 1: return r.descricaoCamera;
    case 2: return r.ipCamera;
    }
    return {};
}

// --- diálogo ---

TfrmEquipamentoCamera::TfrmEquipamentoCamera(AppContext& ctx, SearchPicker& picker, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_picker(picker), m_model(new CamerasVinculadasModel(this))
{
    setObjectName(u"frmEquipamentoCamera"_s);
    setWindowTitle(u"Câmeras do Equipamento"_s);
    resize(600, 350);

    pnlResponsavel = criaPainelResponsavel(this);

    spdbttnIncluir = new QToolButton(this);
    spdbttnIncluir->setObjectName(u"spdbttnIncluir"_s);
    spdbttnIncluir->setText(u"Incluir"_s);
    spdbttnIncluir->setToolTip(u"Incluir câmera"_s);
    spdbttnExcluir = new QToolButton(this);
    spdbttnExcluir->setObjectName(u"spdbttnExcluir"_s);
    spdbttnExcluir->setText(u"Excluir"_s);
    spdbttnExcluir->setToolTip(u"Excluir câmera"_s);

    dbgrdCamera = new QTableView(this);
    dbgrdCamera->setObjectName(u"dbgrdCamera"_s);
    dbgrdCamera->setModel(m_model);
    dbgrdCamera->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrdCamera->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgrdCamera->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrdCamera->verticalHeader()->hide();
    dbgrdCamera->setColumnWidth(0, 60);
    dbgrdCamera->setColumnWidth(1, 330);
    dbgrdCamera->horizontalHeader()->setStretchLastSection(true);

    btbtnSair = new QPushButton(u"Voltar"_s, this);
    btbtnSair->setObjectName(u"btbtnSair"_s);
    btbtnSair->setAutoDefault(false);

    auto* tools = new QHBoxLayout;
    tools->addWidget(spdbttnIncluir);
    tools->addWidget(spdbttnExcluir);
    tools->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btbtnSair);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlResponsavel);
    layout->addLayout(tools);
    layout->addWidget(dbgrdCamera, 1);
    layout->addLayout(bottom);

    connect(spdbttnIncluir, &QToolButton::clicked, this, &TfrmEquipamentoCamera::spdbttnIncluirClick);
    connect(spdbttnExcluir, &QToolButton::clicked, this, &TfrmEquipamentoCamera::spdbttnExcluirClick);
    connect(btbtnSair, &QPushButton::clicked, this, &TfrmEquipamentoCamera::btbtnSairClick);
}

void TfrmEquipamentoCamera::setEquipamento(const QString& nome, std::optional<qint64> chave)
{
    pnlResponsavel->setText(nome);
    m_equipamento = chave;
}

void TfrmEquipamentoCamera::setCameras(CamerasVinculadas rows)
{
    m_model->setRows(std::move(rows));
    if (m_model->rowCount() > 0)
        dbgrdCamera->setCurrentIndex(m_model->index(0, 0));
}

// A câmera escolhida vai para o fim da lista, mesmo que já esteja nela.
void TfrmEquipamentoCamera::spdbttnIncluirClick()
{
    guardSlot(m_ctx.dialogs(), [this] {
        const std::optional<SearchChoice> choice = m_picker.pick(SearchPresets::camerasVinculo(), this);
        if (!choice)
            return;
        bool ok = false;
        const int id = choice->id.trimmed().toInt(&ok);
        if (!ok)
            return;
        const std::optional<db::Row> camera = m_ctx.db().selectOne(
            u"SELECT ID_CAMERA, DESCRICAO_CAMERA, IP_CAMERA FROM CAMERA WHERE ID_CAMERA = :ID_CAMERA"_s,
            {{u"ID_CAMERA"_s, id}});
        if (!camera)
            return;   // excluída por outra estação depois da pesquisa
        m_model->append({camera->toInt(u"ID_CAMERA"), camera->text(u"DESCRICAO_CAMERA"), camera->text(u"IP_CAMERA")});
        dbgrdCamera->setCurrentIndex(m_model->index(m_model->rowCount() - 1, 0));
    });
}

void TfrmEquipamentoCamera::spdbttnExcluirClick()
{
    const QModelIndex current = dbgrdCamera->currentIndex();
    if (!current.isValid())
        return;
    const int row = current.row();
    m_model->removeAt(row);
    if (m_model->rowCount() > 0)
        dbgrdCamera->setCurrentIndex(m_model->index(std::min(row, m_model->rowCount() - 1), 0));
}

void TfrmEquipamentoCamera::btbtnSairClick()
{
    accept();
}
