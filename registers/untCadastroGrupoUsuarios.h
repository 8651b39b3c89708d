#pragma once

#include "registers/framework/RegisterWindow.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStyledItemDelegate>

#include <vector>

class QLineEdit;
class QTableView;

// Uma linha de direitos do grupo (NIVEL_ACESSO_GRUPO_USUARIO). `idNivel`
// negativo: linha que só existe na grade, inserida por Salvar.
struct NivelAcesso {
    int idNivel = 0;
    QString descricao;
    QString liberado = QStringLiteral("N");
    QString inclui = QStringLiteral("N");
    QString altera = QStringLiteral("N");
    QString exclui = QStringLiteral("N");
    int idGrupo = 0;
    int idModulo = 0;

    // A marcação da coluna ("LIBERADO", "INCLUI", "ALTERA", "EXCLUI"), ou nula.
    QString* flag(QStringView field);
    const QString* flag(QStringView field) const { return const_cast<NivelAcesso*>(this)->flag(field); }
};

// As linhas de direitos na grade: Descrição, Liberado, Inclui, Altera, Exclui.
// Nada se edita na célula; as marcações mudam só pelos cliques da janela.
class NivelAcessoModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Campo de cada coluna, na ordem da grade.
    static const QStringList& fields();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const std::vector<NivelAcesso>& rows() const { return m_rows; }
    void setRows(std::vector<NivelAcesso> rows);
    void append(NivelAcesso row);
    // Troca "S" por "N" e qualquer outro valor por "S"; falso fora das colunas de marcação.
    bool toggle(int row, int column);

private:
    std::vector<NivelAcesso> m_rows;
};

// Desenha as colunas de marcação como caixas de marcação.
class NivelAcessoDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Cadastro de grupos de usuários (GRUPO_USUARIO) com os direitos por módulo
// do menu. Salvar grava o grupo e todas as linhas de direitos numa transação
// só; um grupo com usuários não pode ser excluído (o banco recusa) e os
// direitos de um grupo excluído vão com ele.
class TfrmCadastroGrupoUsuarios : public RegisterWindow {
    Q_OBJECT
public:
    static const reg::RegisterSpec& registerSpec();
    TfrmCadastroGrupoUsuarios(AppContext& ctx, int modulo, QWidget* parent = nullptr);

    // Acrescenta, com todas as marcações "N", uma linha para cada módulo da
    // tabela de módulos (na ordem do menu) que o grupo ainda não tem.
    void SetUsuarioMenuAccess();

    const std::vector<NivelAcesso>& niveis() const { return m_niveis->rows(); }
    bool gridReadOnly() const { return m_gridReadOnly; }

    QLineEdit* edtNome;
    QTableView* dbgrdNivelAcesso;

public Q_SLOTS:
    void dbgrdNivelAcessoCellClick(const QModelIndex& index);
    void dbgrdNivelAcessoColEnter();
    void dbgrdNivelAcessoTitleClick(int column);

protected:
    void loadExtras(const db::Row& row) override;
    void clearExtras() override;
    void writeChildren(db::Transaction& tx, qint64 key, bool inserted) override;
    void deleteRow(db::Transaction& tx, qint64 key) override;

private:
    NivelAcessoModel* m_niveis;
    bool m_gridReadOnly = true;
};
