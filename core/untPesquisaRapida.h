#pragma once

#include "core/SearchSpec.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class AppContext;
class QLineEdit;
class QPushButton;
class QTableView;
class RadioGroup;

namespace search {
class RowsTable;
class RowsFilter;
}

// Pesquisa rápida: lista as linhas de uma tabela (ou junção) numa grade,
// estreita enquanto o usuário digita, ordena pelos títulos clicados (Ctrl
// acrescenta colunas à ordem), limita a ativos ou inativos e devolve as
// colunas da linha escolhida como texto.
//
// O SELECT vem de um SearchSpec e roda uma vez, em ShowPesquisa; todas as
// linhas são copiadas para o modelo do diálogo. O que o usuário digita só filtra
// na memória: nunca chega ao SQL.
//
//   TfrmPesquisaRapida dlg(ctx, this);
//   dlg.ShowPesquisa(SearchPresets::usuarios());   // db::Error chega a quem chamou
//   ctx.dialogs().execModal(dlg);
//   if (!dlg.pRetornoID.isEmpty()) ...
class TfrmPesquisaRapida : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPesquisaRapida(AppContext& ctx, QWidget* parent = nullptr);
    ~TfrmPesquisaRapida() override;

    // Título, SELECT e grade. Não mostra o diálogo.
    void ShowPesquisa(const SearchSpec& spec);

    // Coluna (1 a 7) com o foco ao abrir; 0 ou menos = a segunda.
    int vPosicaoGrid = 0;

    // Linha escolhida: colunas 1 a 4 como texto; pRetornoID vazio = nada escolhido.
    QString pRetornoID;
    QString pRetornoID1;
    QString pRetornoID2;
    QString pRetornoID3;
    // Todas as colunas da linha escolhida, na ordem da grade (vazia = nada).
    QStringList valoresEscolhidos() const { return m_chosen; }

    // Linhas mostradas agora (depois de estreitar), na ordem da grade.
    int linhasVisiveis() const;
    QString textoVisivel(int row, int column) const;

public Q_SLOTS:
    void edtTextoPesquisaChange();
    void Filtro();
    void dbgrdDadosTitleClick(int column);
    void btbtnSelecionarClick();
    void btbtnFecharClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    // Esc não fecha: o foco volta ao controle anterior.
    void reject() override;

private:
    void FormShow();
    void locateFromGrid();
    void chooseCurrent();
    void setCurrentRow(int row, int column);

    AppContext& m_ctx;
    QLineEdit* edtTextoPesquisa;
    QTableView* dbgrdDados;
    RadioGroup* rdgrpExibirSomente;
    QPushButton* btbtnSelecionar;
    QPushButton* btbtnFechar;
    search::RowsTable* m_table;
    search::RowsFilter* m_filter;

    int vQtdColuna = 0;
    QStringList m_titles;        // títulos como ShowPesquisa os pôs
    QStringList m_plainTitles;   // gravados ao mostrar
    QList<int> m_sort;           // colunas da ordem atual
    bool m_ctrlHeld = false;
    QStringList m_chosen;
};

// A pesquisa rápida como costura: as janelas pedem uma escolha, os testes
// respondem sem diálogo.
struct SearchChoice {
    QString id;          // coluna 1 (a chave)
    QStringList values;  // todas as colunas da linha
    QString value(int column) const { return values.value(column); }
};

class SearchPicker {
public:
    virtual ~SearchPicker() = default;
    // Nada quando o usuário fechou sem escolher. Erros do SELECT: db::Error.
    virtual std::optional<SearchChoice> pick(const SearchSpec& spec, QWidget* owner) = 0;
};

// Produção: abre TfrmPesquisaRapida pelo Dialogs do contexto.
class DialogSearchPicker : public SearchPicker {
public:
    explicit DialogSearchPicker(AppContext& ctx) : m_ctx(ctx) {}
    std::optional<SearchChoice> pick(const SearchSpec& spec, QWidget* owner) override;

private:
    AppContext& m_ctx;
};
