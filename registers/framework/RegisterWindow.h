#pragma once

#include "platform/db/Db.h"
#include "registers/framework/FormBuilder.h"
#include "registers/framework/RecordGateway.h"
#include "registers/framework/RegisterSpec.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppContext;
class DialogSearchPicker;
class QPushButton;
class QTabWidget;
class SearchPicker;

// Textos comuns a todos os cadastros.
namespace reg::texts {
inline const QString kConfirmaExclusao = QStringLiteral("Confirma a exclusão?");
inline const QString kTituloConfirmacao = QStringLiteral("QuilvexSoftware");
inline const QString kExclusaoRecusada = QStringLiteral("Não foi possível excluir este registro.");
inline const QString kRegistroNaoEncontrado =
    QStringLiteral("Registro não encontrado! Ele pode ter sido excluído por outra estação. Tecle <ENTER>.");
}  // namespace reg::texts

// Janela de cadastro: uma página de campos de uma linha da tabela, a barra de
// botões (Salvar, Limpar, Excluir, Anterior, Próximo, Pesquisar, Sair) e a
// navegação (as linhas da tabela copiadas, na ordem do cadastro).
//
// Estado: registro novo (sem chave: Salvar insere, Excluir não faz nada) ou
// registro existente (a chave da linha mostrada: Salvar altera, Excluir
// exclui). Abrir, Limpar e salvar levam ao registro novo; mostrar uma linha,
// ao existente; editar os campos não muda o estado.
//
// Salvar: a verificação de saída do editor com o foco (como o clique faria) ->
// campos obrigatórios -> prepareSave -> direito "Incluir"/"Alterar" do módulo
// -> uma transação com a linha e os filhos (writeChildren) -> afterSave. Em
// erro tudo é desfeito e o formulário fica como estava, novo ou existente.
class RegisterWindow : public QWidget {
    Q_OBJECT
public:
    // `modulo`: o número do módulo dos direitos desta janela (o do menu que a
    // abriu, ou o que a janela que a cria passar).
    // A descrição vive mais que a janela (as dos cadastros são estáticas).
    RegisterWindow(AppContext& ctx, const reg::RegisterSpec& spec, int modulo, QWidget* parent = nullptr);
    ~RegisterWindow() override;

    const reg::RegisterSpec& spec() const { return m_spec; }
    const reg::RecordGateway& gateway() const { return m_gateway; }
    int modulo() const { return m_modulo; }

    // Chave da linha mostrada; vazia = registro novo.
    std::optional<qint64> key() const { return m_key; }
    int browseCount() const { return int(m_rows.size()); }
    int browseIndex() const { return m_pos; }

    // O editor do campo (objectName), ou nulo.
    QWidget* editor(QStringView name) const;
    const reg::FieldEditors& editors() const { return m_editors; }

    // Pesquisa usada por Pesquisar (padrão: a pesquisa rápida).
    void setSearchPicker(SearchPicker* picker);

    // Uso como diálogo de outra janela: sem Anterior, Próximo, Pesquisar e
    // Excluir; depois de gravar a janela se fecha em vez de recarregar.
    void setPickerMode(bool picker);
    bool pickerMode() const { return m_pickerMode; }

    QPushButton* btbtnSalvar = nullptr;
    QPushButton* btbtnLimpar = nullptr;
    QPushButton* btbtnExcluir = nullptr;
    QPushButton* btbtnAnterior = nullptr;
    QPushButton* btbtnProximo = nullptr;
    QPushButton* btbtnPesquisar = nullptr;
    QPushButton* btbtnSair = nullptr;

    // Abertura (no primeiro showEvent): listas, navegação e limpeza.
    void FormShow();
    // Relê a navegação e mostra a primeira linha (nenhuma: limpa o formulário).
    void CarregaDados();
    void CarregaDados(qint64 only);   // modo ReloadOne: só a linha dessa chave

public Q_SLOTS:
    void btbtnSalvarClick();
    void btbtnLimparClick();
    void btbtnAnteriorClick();
    void btbtnProximoClick();
    void btbtnPesquisarClick();
    void btbtnExcluirClick();
    void btbtnSairClick();

public:
    // O corpo de Salvar, sem a caixa de erro: verdadeiro quando gravou.
    bool salvar();

protected:
    // --- ganchos dos cadastros ---
    // Depois de copiar a linha para os editores.
    virtual void loadExtras(const db::Row& row) {}
    // Depois de limpar os editores, antes do foco.
    virtual void clearExtras() {}
    // Depois da obrigatoriedade, antes dos direitos; falso interrompe (a
    // mensagem é do gancho).
    virtual bool prepareSave() { return true; }
    // Dentro da transação da gravação, depois da linha.
    virtual void writeChildren(db::Transaction& tx, qint64 key, bool inserted) {}
    // Depois da confirmação. Padrão: recarrega e limpa, ou fecha no modo diálogo.
    virtual void afterSave(qint64 key, bool inserted);
    // Dentro da transação da exclusão. Padrão: DELETE da linha.
    virtual void deleteRow(db::Transaction& tx, qint64 key);

    // Verificação de saída de um editor: roda quando ele perde o foco
    // para outro controle da janela e quando Salvar é clicado com ele em foco.
    // Falso = recusou (já mostrou a mensagem e devolveu o foco).
    void addLeaveCheck(QWidget* editor, std::function<bool()> check);

    AppContext& ctx() const { return m_ctx; }
    QTabWidget* pageControl() const { return m_pages; }
    QWidget* page() const { return m_page; }
    void closeWindow();

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reloadLookups();
    void showCurrent();
    void clearForm();
    void setBrowse(db::Rows rows);
    bool requiredOk();
    reg::Values collectValues(bool inserting) const;

    AppContext& m_ctx;
    const reg::RegisterSpec& m_spec;
    reg::RecordGateway m_gateway;
    int m_modulo;
    QTabWidget* m_pages;
    QWidget* m_page;
    reg::FieldEditors m_editors;
    db::Rows m_rows;
    int m_pos = -1;
    std::optional<qint64> m_key;
    bool m_shown = false;
    bool m_pickerMode = false;
    QHash<QObject*, std::function<bool()>> m_leaveChecks;
    std::unique_ptr<DialogSearchPicker> m_defaultPicker;
    SearchPicker* m_picker;
};
