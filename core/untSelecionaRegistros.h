#pragma once

#include "core/SearchSpec.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <vector>

class AppContext;
class QCheckBox;
class QPushButton;
class QTableView;

namespace search {
class CheckRows;
}

// Lista de seleção: pares chave/descrição com uma marca por linha e a caixa
// "Selecionar Todos". A caixa acompanha as marcas (desmarcar uma linha a
// desmarca; marcar todas a marca), e quem chama lê as linhas marcadas.
//
//   TfrmSelecionaRegistros dlg(ctx, this);
//   dlg.CarregaRegistros(SearchPresets::tiposVeiculoSelecao());
//   if (ctx.dialogs().execModal(dlg) == QDialog::Accepted)
//       ids = dlg.idsMarcados();
class TfrmSelecionaRegistros : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelecionaRegistros(AppContext& ctx, QWidget* parent = nullptr);
    ~TfrmSelecionaRegistros() override;

    // Acrescenta as linhas do SELECT (1ª coluna a chave, 2ª a descrição), todas
    // desmarcadas; as que já estavam ficam. Nomes conferidos antes do SQL.
    void CarregaRegistros(const SearchSpec& spec);

    struct Registro {
        QString ID;
        QString DESCRICAO;
        QString SIT;   // "S" marcado, "N" não
    };
    const std::vector<Registro>& registros() const;

    // Chaves das linhas marcadas, na ordem da lista.
    QStringList idsMarcados() const;
    bool todosSelecionados() const;

    // Marca ou desmarca uma linha (o clique na coluna "Selec.").
    void alternar(int row);

public Q_SLOTS:
    void chckbxSelecionarTodosClick();
    void btbtnSelecionarClick();
    void btbtnFecharClick();

private:
    void dbgrdDadosCellClick(const QModelIndex& index);
    void acompanharTodos();

    AppContext& m_ctx;
    search::CheckRows* m_rows;
    QTableView* dbgrdDados;
    QCheckBox* chckbxSelecionarTodos;
    QPushButton* btbtnSelecionar;
    QPushButton* btbtnFechar;
};
