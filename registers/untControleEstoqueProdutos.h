#pragma once

#include "platform/db/Db.h"
#include "platform/report/ReportData.h"

#include <QDialog>
#include <QString>

class AppContext;
class NumberEdit;
class QAction;
class QMenu;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

// Movimentos de estoque de um produto: a lista (mais novos primeiro) e a
// inclusão de entradas (quantidade positiva) e retiradas (negativa). O banco
// calcula PRODUTO.ESTOQUE a partir das linhas de PRODUTO_ESTOQUE.
//
//   TfrmControleEstoqueProdutos estoque(ctx, this);
//   estoque.pnlDescricao->setText(descricao);
//   estoque.pIDProduto = QString::number(id);
//   estoque.FormShow();
//   ctx.dialogs().execModal(estoque);
class TfrmControleEstoqueProdutos : public QDialog {
    Q_OBJECT
public:
    TfrmControleEstoqueProdutos(AppContext& ctx, QWidget* parent = nullptr);

    // Chave do produto cujos movimentos a janela mostra (quem abre acerta).
    QString pIDProduto;

    QLabel* pnlDescricao;
    QPushButton* btbtnSalvar;
    QPushButton* btbtnImprimir;
    QPushButton* btbtnSair;
    QMenu* PopupMenu1;
    QAction* EditarRelatrio1;
    QTableView* dbgrdDados;
    QGroupBox* pnlInclusao;
    NumberEdit* edtQuantidade;
    QLineEdit* edtObs;
    QPushButton* btbtnOk;
    QPushButton* btbtnCancelar;

    // Carrega os movimentos, esvazia as caixas e esconde a inclusão.
    void FormShow();
    // Os movimentos mostrados, na ordem da lista.
    const db::Rows& movimentos() const { return m_rows; }
    // O que o modelo EstoqueProduto.fr3 recebe: frxDBEstoqueProduto (os
    // movimentos da lista, todas as colunas) e PRODUTO.
    report::ReportInput entradaRelatorio() const;

public Q_SLOTS:
    void btbtnSalvarClick();
    void btbtnOkClick();
    void btbtnCancelarClick();
    void btbtnImprimirClick();
    void EditarRelatrio1Click();
    void btbtnSairClick();

private:
    void carregaMovimentos();
    void limpaInclusao();

    AppContext& m_ctx;
    QStandardItemModel* m_model;
    db::Rows m_rows;
    std::vector<db::Column> m_colunas;   // tipos das colunas lidas, para o relatório
};
