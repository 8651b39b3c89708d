#pragma once

#include "platform/db/Db.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

// O que uma janela pede às pesquisas (pesquisa rápida e lista de seleção): as
// peças de um SELECT em forma de dados, nunca SQL pronto. Cada nome passa pela
// regra de identificadores e as tabelas ainda pela lista das tabelas do
// sistema antes de qualquer SQL ser montado; os valores vão como parâmetros.

// Coluna calculada STATUS, a partir da coluna ATIVO da tabela.
enum class SearchStatus {
    None,         // sem coluna de situação (caixa "Exibir somente..." escondida)
    Ativo10Int,   // ATIVO inteiro: 1 "Ativo", outro valor "Inativo"
    Ativo10Text,  // ATIVO texto: '1' "Ativo", outro valor "Inativo"
    Pessoa4,      // PESSOA.ATIVO: 0 "Bloqueado", 1 "Ativo", 2 "Livre", outro "Desligado"
};

enum class SearchAlign { Left = 0, Right = 1, Center = 2 };

struct SearchTable {
    QString name;    // tabela do sistema ("USUARIO")
    QString alias;   // opcional ("U")
};

// Igualdade entre duas colunas ("G.ID_EMPRESA" = "E.ID_EMPRESA").
struct SearchJoin {
    QString left;
    QString right;
};

// Filtro fixo do chamador: coluna = valor (o valor vai como parâmetro).
struct SearchWhere {
    QString column;
    QVariant value;
};

struct SearchColumn {
    // Sem casas fixas: o valor como texto. kFloat: número com "#,0.00" quando o
    // título começa com "R$", senão "#,0.000".
    static constexpr int kAsText = -1;
    static constexpr int kFloat = -2;

    QString field;   // "NOME" ou "U.NOME_USUARIO"; "STATUS" = a coluna calculada
    QString title;   // como escrito (um branco depois da vírgula fica no título)
    int width = 0;   // pixels
    SearchAlign align = SearchAlign::Left;
    int decimals = kAsText;   // ou 0..4 casas fixas
};

struct SearchSpec {
    QString caption;                    // vai depois de "Pesquisa rápida de "
    std::vector<SearchTable> tables;
    std::vector<SearchJoin> joins;
    std::vector<SearchColumn> columns;  // 2 a 7, a chave primeiro; STATUS por último
    SearchStatus status = SearchStatus::None;
    QString statusSource = QStringLiteral("ATIVO");   // coluna que dá o STATUS ("U.ATIVO")
    QString orderBy;                    // coluna da ordem ("NOME")
    std::vector<SearchWhere> where;
};

// SELECT montado e conferido.
struct SearchQuery {
    QString sql;
    db::Binds binds;
    QStringList fields;   // nome de cada coluna do resultado, na ordem da grade
};

namespace search {

inline constexpr int kMinColumns = 2;
inline constexpr int kMaxColumns = 7;

// As tabelas do banco do sistema: as únicas que uma pesquisa pode ler.
const QStringList& knownTables();
bool isKnownTable(QStringView name);

// Monta o SELECT. Um nome fora da regra, uma tabela fora da lista, um apelido
// não declarado ou uma especificação incoerente lançam db::Error(Identifier)
// sem que nenhum SQL seja executado.
SearchQuery buildQuery(const SearchSpec& spec);

// Valor lido como texto de grade: datas "dd/MM/yyyy[ HH:mm:ss]", números com
// vírgula decimal, o resto como veio.
QString displayText(const QVariant& value);

// O LIKE do SQL, na memória: '%' qualquer sequência, '_' um caractere; o
// resto literal (aspas, ponto e vírgula, palavras do SQL são só texto).
bool likeMatch(QStringView text, QStringView pattern);

}  // namespace search
