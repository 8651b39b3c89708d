#pragma once

#include "core/SearchSpec.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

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

using Kind = std::variant<Text, Flag, IndexCombo, Lookup, MoneyField, Int, Audit>;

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

// O que a pesquisa faz com a chave escolhida: leva a navegação até a linha, ou
// recarrega a navegação só com essa linha.
enum class SearchMode { Locate, ReloadOne };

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
    SearchMode search = SearchMode::Locate;
    SearchSpec (*searchPreset)() = nullptr;
    std::vector<Field> fields;
    std::vector<Stamp> stamps;
    QString keyEdit;       // editor que recebe o foco na limpeza (vazio: o primeiro)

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
