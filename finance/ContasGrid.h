#pragma once

#include <QAbstractTableModel>
#include <QTableView>

#include <vector>

struct Conta;
enum class ColunaConta;

// As contas da lista como modelo: cada célula sai da conta na hora em que a
// grade a pede (só as linhas à vista), sem um item por célula.
class ContasModel : public QAbstractTableModel {
    Q_OBJECT
public:
    ContasModel(std::vector<ColunaConta> colunas, QObject* parent = nullptr);

    // As contas mostradas; o vetor é de quem chama e deve durar até a próxima troca.
    void setContas(const std::vector<Conta>* contas);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    static QString cabecalho(ColunaConta coluna);
    // O texto da célula como a grade mostra (vazio na coluna "Baixado").
    static QString texto(const Conta& c, ColunaConta coluna);

private:
    std::vector<ColunaConta> m_colunas;
    const std::vector<Conta>* m_contas = nullptr;
};

// A grade das contas (dbgrdDados): seleção de linhas inteiras, várias de uma
// vez, sem edição; o duplo clique numa célula avisa linha e coluna.
class ContasGrid : public QTableView {
    Q_OBJECT
public:
    ContasGrid(std::vector<ColunaConta> colunas, QWidget* parent = nullptr);

    ContasModel* contas() const { return m_model; }
    int rowCount() const;
    int columnCount() const;
    int currentRow() const;
    void setCurrentCell(int row, int column);
    // O texto e a marca ("Baixado") de uma célula, como a grade mostra.
    QString texto(int row, int column) const;
    Qt::CheckState marca(int row, int column) const;

Q_SIGNALS:
    void cellDoubleClicked(int row, int column);

private:
    ContasModel* m_model = nullptr;
};
