#pragma once

#include "desk/DeskGrid.h"
#include "platform/widgets/GridColumns.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

// Uma grade de consulta do guichê: linha inteira selecionada, uma por vez,
// sem edição nem cabeçalho de linhas, última coluna esticada, Ctrl+Delete
// engolido.
inline QTableView* novaGradeVenda(const QString& nome, QAbstractItemModel* model, QWidget* parent)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(nome);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    gridcolumns::ajustaTitulos(grid);
    CtrlDeleteGuard::install(grid);
    return grid;
}

// Caixa só para mostrar um valor calculado: sem edição e fora da ordem do foco.
template <class Edit>
Edit* somenteLeitura(Edit* edit)
{
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}
