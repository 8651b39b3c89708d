#pragma once

#include "core/SearchSpec.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <variant>
#include <vector>

// Descrição de uma janela de cadastro em forma de dados: a tabela, a chave, a
// ordem da navegação e os campos na ordem da tela. Uma lista só dá o leiaute,
// a ordem de tabulação, a carga, a limpeza, os valores gravados e as colunas
// do UPDATE e do INSERT.
//
//   const reg::RegisterSpec spec{
//       .className = u"TfrmCadastroClassificacoes"_s, ..., .table = u"CLASSIFICACAO_PESSOA"_s,
//       .fields = {{.name = u"edtNome"_s, .label = u"Descrição"_s, .column = u"DESCRICAO"_s,
//                   .kind = reg::Text{.maxLen = 50, .upper = true}, .required = u"..."_s}}};
namespace reg {

// Em quais comandos a coluna do campo entra.
enum class Write { Both, InsertOnly, UpdateOnly, Never };

// Caixa de texto; o valor vai como digitado, sem aparar. `maxLen` é a largura
// da coluna (sempre informada: o servidor recusa texto mais longo no meio da
// gravação).
struct Text {
    int maxLen = 0;
    bool upper = false;        // o que se digita vira maiúscula
    bool digitsOnly = false;
    bool password = false;     // caracteres mascarados
};

// Caixa de marcação: grava `on` marcada, `off` desmarcada; carrega marcada
// quando o valor lido, como texto, é o de `on`.
struct Flag {
    QString caption;
    QVariant on = 1;
    QVariant off = 0;
    bool clearedChecked = true;   // como a limpeza a deixa
};

// Lista fixa: grava o índice do item escolhido.
struct IndexCombo {
    QStringList items;
    int cleared = 0;              // item escolhido pela limpeza
};

// Lista de outra tabela: mostra `display`, grava `key`, ordenada por `order`.
// A limpeza recarrega a lista e escolhe o primeiro item. Sem item escolhido
// grava de volta o valor carregado (NULL quando não havia).
struct Lookup {
    QString table;
    QString key;
    QString display;
    QString order;
};

// Texto de várias linhas (Enter quebra a linha); `maxLen` como em Text.
struct Memo {
    int maxLen = 0;
    bool upper = false;
};

// Lista fixa de textos: grava o texto escolhido. A limpeza escolhe o item
// vazio do topo; um valor guardado fora da lista é mostrado e gravado de volta.
struct TextList {
    QStringList items;
};

// Dinheiro (NumberEdit): `decimals` casas na caixa, `scale` casas da coluna.
struct MoneyField {
    int decimals = 2;
    int scale = 2;
};

// Número inteiro (NumberEdit sem casas). Obrigatório = maior que zero.
struct Int {};

// Linha de auditoria só para ver: nome do usuário, " - ", data e hora.
struct Audit {
    QString userColumn;   // "CRIACAO_USU_ID"
    QString dateColumn;   // "CRIACAO_DATA"
};

using Kind = std::variant<Text, Flag, IndexCombo, Lookup, MoneyField, Int, Audit, Memo, TextList>;

struct Field {
    QString name;          // objectName do editor ("edtPlaca")
    QString label;         // legenda sobre o editor (vazia: nenhuma)
    QString column;        // coluna lida e gravada (vazia para as de auditoria)
    Kind kind;
    Write write = Write::Both;
    QString required;      // mensagem quando vazio; vazia = não obrigatório
    bool readOnly = false;
    bool tabStop = true;
    QString group;         // título da moldura que agrupa campos seguidos
    bool sameRow = false;  // na mesma linha do campo anterior
    int width = 0;         // largura do editor em pixels (0: ocupa a linha)

    bool writes(bool inserting) const
    {
        if (column.isEmpty() || std::holds_alternative<Audit>(kind))
            return false;
        switch (write) {
        case Write::Both: return true;
        case Write::InsertOnly: return inserting;
        case Write::UpdateOnly: return !inserting;
        case Write::Never: return false;
        }
        return false;
    }
};

// Coluna gravada com o instante da gravação, sem editor (DT_INSTALACAO).
struct Stamp {
    QString column;
    Write write = Write::Both;
};

// Como a janela abre: formulário vazio com a navegação na primeira linha, ou
// a limpeza seguida da carga (o formulário mostra a primeira linha).
enum class OpenMode { EmptyForm, FirstRecord };

// O que fica na tela depois de Excluir: a primeira linha da navegação (tanto
// depois da exclusão quanto da recusa), ou o formulário vazio depois da
// exclusão e o mesmo registro depois da recusa.
enum class AfterDelete { FirstRecord, EmptyForm };

// Junção da navegação: só entram as linhas desta tabela cujo `column` tem par
// em `key` de `table` (o grupo cuja empresa não existe não aparece).
struct Join {
    QString table;
    QString key;
    QString column;
};

// Linhas de outra tabela que guardam a chave deste cadastro em `column`:
// enquanto houver alguma a exclusão é recusada. `what` nomeia essas linhas na
// mensagem ("pessoas").
struct Reference {
    QString table;
    QString column;
    QString what;
};

struct RegisterSpec {
    QString className;     // "TfrmCadastroVeiculos"
    QString caption;       // título da janela
    QString pageCaption;   // título da página dos campos
    int module = 0;        // número do módulo no menu
    QSize size;            // tamanho externo
    QString table;
    QString key;           // coluna da chave (gerada pelo gatilho de inserção)
    QString order;         // ordem da navegação
    bool audit = false;    // CRIACAO_* na inserção, ALTERACAO_* na alteração
    OpenMode open = OpenMode::EmptyForm;
    bool navigation = true;   // botões Anterior e Próximo
    SearchSpec (*searchPreset)() = nullptr;
    std::vector<Field> fields;
    std::vector<Stamp> stamps;
    QString keyEdit;       // editor que recebe o foco na limpeza (vazio: o primeiro)
    std::optional<Join> join;
    std::vector<Reference> references;
    AfterDelete afterDelete = AfterDelete::FirstRecord;
    // Campo obrigatório vazio: a página do campo à frente e o foco nele (sem
    // isto o foco fica onde está).
    bool focusRequired = false;

    const Field* field(QStringView name) const
    {
        for (const Field& f : fields)
            if (f.name == name)
                return &f;
        return nullptr;
    }
    QString keyEditName() const { return keyEdit.isEmpty() && !fields.empty() ? fields.front().name : keyEdit; }
};

}  // namespace reg
