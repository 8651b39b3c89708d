#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>

class AppContext;
class QGroupBox;
class QModelIndex;
class QPushButton;
class QTableView;

// Um equipamento ativo da lista de liberação, com a marca de seleção (só em
// memória, nunca gravada).
struct LiberarRow {
    int id = 0;                       // ID_EQUIPAMENTO
    QString nome;                     // NOME_EQUIPAMENTO (editável só em memória)
    QVariant entSai;                  // ENT_SAI como está no banco (pode ser nulo)
    bool marcado = false;
};

class LiberarModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColSelec, ColEquipamento, ColCount };

    explicit LiberarModel(QObject* parent = nullptr);

    void setRows(QList<LiberarRow> rows);
    const QList<LiberarRow>& rows() const { return m_rows; }
    // Inverte a marca da linha.
    void toggle(int row);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<LiberarRow> m_rows;
};

// Página "Liberar" do guichê (tbshtLiberar), painel "Liberação de Cancelas":
// o operador marca equipamentos e "Liberar" põe na fila LIBERACOES_MANUAIS uma
// liberação por equipamento marcado, todas numa transação. O monitor das
// catracas executa a fila; o guichê só enfileira.
class LiberarPage : public QWidget {
    Q_OBJECT
public:
    explicit LiberarPage(AppContext& ctx, QWidget* parent = nullptr);

    LiberarModel* equipamentoModel() const { return m_model; }

    static QString confirmaText();
    static QString enviadaText();

public Q_SLOTS:
    // A página passa a ser mostrada (bloco "Liberar"): recarrega os
    // equipamentos ativos, todos desmarcados.
    void tbshtLiberarShow();
    void dbgrdLiberarCellClick(const QModelIndex& index);
    void btbtnLiberarClick();          // "Liberar"

private:
    void guarded(const std::function<void()>& f);
    void carregar();
    void liberar();

    AppContext& m_ctx;
    LiberarModel* m_model = nullptr;
    QGroupBox* pnlLiberar = nullptr;
    QTableView* dbgrdLiberar = nullptr;
    QPushButton* btbtnLiberar = nullptr;
};
