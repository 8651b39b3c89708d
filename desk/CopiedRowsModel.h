#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// Modelo de grade sobre linhas já copiadas do banco (nada de cursor vivo):
// os títulos das colunas vêm prontos; a subclasse só diz o que cada célula mostra.
template <class Row>
class CopiedRowsModel : public QAbstractTableModel {
public:
    CopiedRowsModel(QStringList titles, QObject* parent) : QAbstractTableModel(parent), m_titles(std::move(titles)) {}

    void setRows(QList<Row> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    const QList<Row>& rows() const { return m_rows; }
    const Row& at(int row) const { return m_rows.at(row); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_titles.size());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_titles.size())
            return m_titles.at(section);
        return {};
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        return cell(m_rows.at(index.row()), index.row(), index.column(), role);
    }

protected:
    virtual QVariant cell(const Row& row, int rowNumber, int column, int role) const = 0;

private:
    QList<Row> m_rows;
    QStringList m_titles;
};
