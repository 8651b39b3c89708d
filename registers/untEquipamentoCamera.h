#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QString>

#include <optional>
#include <vector>

class AppContext;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;
class SearchPicker;

// Uma câmera ligada a um equipamento, como a lista na memória a guarda.
struct CameraVinculada {
    int idCamera = 0;
    QString descricaoCamera;
    QString ipCamera;

    bool operator==(const CameraVinculada&) const = default;
};
using CamerasVinculadas = std::vector<CameraVinculada>;

// Grade das câmeras: "ID", "Descrição", "IP".
class CamerasVinculadasModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CamerasVinculadasModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setRows(CamerasVinculadas rows);
    const CamerasVinculadas& rows() const { return m_rows; }
    void append(const CameraVinculada& row);
    void removeAt(int row);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    CamerasVinculadas m_rows;
};

// Diálogo modal das câmeras de um equipamento: edita uma cópia da lista;
// quem o abre copia a lista de volta depois. Nada vai ao banco aqui.
class TfrmEquipamentoCamera : public QDialog {
    Q_OBJECT
public:
    TfrmEquipamentoCamera(AppContext& ctx, SearchPicker& picker, QWidget* parent = nullptr);

    // O equipamento no painel do topo (nome e chave; sem chave: ainda não gravado).
    void setEquipamento(const QString& nome, std::optional<qint64> chave);
    std::optional<qint64> equipamento() const { return m_equipamento; }

    void setCameras(CamerasVinculadas rows);
    const CamerasVinculadas& cameras() const { return m_model->rows(); }

    QLabel* pnlResponsavel;
    QTableView* dbgrdCamera;
    QToolButton* spdbttnIncluir;
    QToolButton* spdbttnExcluir;
    QPushButton* btbtnSair;

public Q_SLOTS:
    void spdbttnIncluirClick();
    void spdbttnExcluirClick();
    void btbtnSairClick();

private:
    AppContext& m_ctx;
    SearchPicker& m_picker;
    CamerasVinculadasModel* m_model;
    std::optional<qint64> m_equipamento;
};
