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
// Exclusão recusada porque outras linhas usam o registro: "%1" é o `what` da referência.
inline const QString kExclusaoEmUso = QStringLiteral("Não foi possível excluir este registro: ele está em uso em %1.");
}  // namespace reg::texts

// Janela de cadastro: uma página de campos de uma linha da tabela, a barra de
// botões (Salvar, Limpar, Excluir, Anterior, Próximo, Pesquisar, Sair) e a
// navegação na ordem do cadastro.
//
// Um registro por vez: a janela lê só a linha que mostra (pela chave) e guarda
// da navegação só a posição (chave e valor da ordem da última linha a que ela
// chegou); Anterior e Próximo leem a linha vizinha dessa posição. Nada da
// tabela inteira é copiado.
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
    // Chave da linha em que a navegação está (vazia: navegação vazia).
    std::optional<qint64> browseKey() const;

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
    // Volta a navegação à primeira linha e a mostra (nenhuma: limpa o formulário).
    void CarregaDados();
    // Mostra a linha da chave e põe a navegação nela. Chave vazia não lê nada;
    // chave sem linha não muda nada. Verdadeiro quando mostrou.
    bool CarregaDados(std::optional<qint64> key);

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
    struct Position {
        qint64 key = 0;
        QVariant order;
    };
    void reloadLookups();
    void showRow(const db::Row& row);
    void clearForm();
    // A navegação na primeira linha, sem mostrá-la.
    void rewind();
    void step(bool forward);
    bool requiredOk();
    void focusField(QWidget* editor);
    reg::Values collectValues(bool inserting) const;

    AppContext& m_ctx;
    const reg::RegisterSpec& m_spec;
    reg::RecordGateway m_gateway;
    int m_modulo;
    QTabWidget* m_pages;
    QWidget* m_page;
    reg::FieldEditors m_editors;
    std::optional<Position> m_at;
    std::optional<qint64> m_key;
    bool m_shown = false;
    bool m_pickerMode = false;
    QHash<QObject*, std::function<bool()>> m_leaveChecks;
    std::unique_ptr<DialogSearchPicker> m_defaultPicker;
    SearchPicker* m_picker;
};
