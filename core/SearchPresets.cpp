#include "core/SearchPresets.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace SearchPresets {

namespace {

constexpr int kMoney = 2;      // dinheiro com duas casas
constexpr int kQuantity = 3;   // quantidades com três

struct Col {
    QString field;
    int width;
    int decimals = SearchColumn::kAsText;
};

// Colunas da grade a partir da lista de títulos como o chamador a escreve
// ("ID,Nome, Status"): cada pedaço entre vírgulas é o título, brancos inclusive.
SearchSpec make(const QString& caption, std::vector<SearchTable> tables, const QString& order,
                std::initializer_list<Col> columns, const QString& titles,
                SearchStatus status = SearchStatus::None, bool centerFifth = true)
{
    SearchSpec s;
    s.caption = caption;
    s.tables = std::move(tables);
    s.orderBy = order;
    s.status = status;
    const QStringList t = titles.split(u',');
    int i = 0;
    for (const Col& c : columns) {
        SearchColumn col;
        col.field = c.field;
        col.title = t.value(i);
        col.width = c.width;
        col.decimals = c.decimals;
        col.align = (centerFifth && i == 4) ? SearchAlign::Center : SearchAlign::Left;
        s.columns.push_back(col);
        ++i;
    }
    return s;
}

std::vector<SearchTable> one(const QString& table)
{
    return {{table, {}}};
}

}  // namespace

SearchSpec veiculos()
{
    return make(u"Veículos"_s, one(u"VEICULO"_s), u"PLACA"_s,
                {{u"ID"_s, 70}, {u"PLACA"_s, 100}, {u"MARCA"_s, 200}, {u"MODELO"_s, 200}, {u"COR"_s, 200}},
                u"ID,Placa, Marca, Modelo, Cor"_s);
}

SearchSpec pessoasCadastro()
{
    return make(u"Pessoas"_s, one(u"PESSOA"_s), u"NOME"_s,
                {{u"ID_PESSOA"_s, 70}, {u"NOME"_s, 450}, {u"CRACHA"_s, 120}, {u"CPF"_s, 120},
                 {u"TELEFONE"_s, 120}, {u"CELULAR"_s, 120}, {u"STATUS"_s, 50}},
                u"ID,Nome, Cracha, CPF, Telefone, Celular, Status"_s, SearchStatus::Pessoa4,
                /*centerFifth=*/false);
}

SearchSpec pessoas()
{
    return make(u"Pessoas"_s, one(u"PESSOA"_s), u"NOME"_s,
                {{u"ID_PESSOA"_s, 70}, {u"NOME"_s, 400}, {u"STATUS"_s, 50}}, u"ID,Nome, Status"_s,
                SearchStatus::Ativo10Int);
}

SearchSpec gruposUsuario()
{
    SearchSpec s = make(u"Grupo de Usuários"_s, {{u"GRUPO_USUARIO"_s, u"G"_s}, {u"EMPRESA"_s, u"E"_s}},
                        u"G.NOME_GRUPO_USUARIO"_s,
                        {{u"G.ID_GRUPO_USUARIO"_s, 70}, {u"G.NOME_GRUPO_USUARIO"_s, 450}, {u"E.FANTASIA"_s, 300}},
                        u"ID,Nome do Grupo, Empresa"_s);
    s.joins = {{u"G.ID_EMPRESA"_s, u"E.ID_EMPRESA"_s}};
    return s;
}

SearchSpec usuarios()
{
    SearchSpec s = make(u"Usuários"_s, {{u"USUARIO"_s, u"U"_s}, {u"GRUPO_USUARIO"_s, u"G"_s}},
                        u"U.NOME_USUARIO"_s,
                        {{u"U.ID_USUARIO"_s, 70}, {u"U.NOME_USUARIO"_s, 400}, {u"G.NOME_GRUPO_USUARIO"_s, 300},
                         {u"STATUS"_s, 50}},
                        u"ID,Nome, Grupo, Status"_s, SearchStatus::Ativo10Text);
    s.joins = {{u"U.ID_GRUPO_USUARIO"_s, u"G.ID_GRUPO_USUARIO"_s}};
    s.statusSource = u"U.ATIVO"_s;
    return s;
}

SearchSpec empresas()
{
    return make(u"Empresas"_s, one(u"EMPRESA"_s), u"RAZAO_SOCIAL"_s,
                {{u"ID_EMPRESA"_s, 70}, {u"RAZAO_SOCIAL"_s, 400}, {u"FANTASIA"_s, 400}, {u"CNPJ"_s, 150}},
                u"ID,Razão Sociao, Nome Fantasia, CNPJ"_s);
}

SearchSpec classificacoes()
{
    return make(u"Classificações"_s, one(u"CLASSIFICACAO_PESSOA"_s), u"DESCRICAO"_s,
                {{u"ID"_s, 70}, {u"DESCRICAO"_s, 600}}, u"ID,Descrição"_s);
}

SearchSpec tiposVeiculo()
{
    return make(u"Tipos de Veículo"_s, one(u"TIPOS_VEICULO"_s), u"DESCRICAO"_s,
                {{u"ID_TIPO"_s, 70}, {u"DESCRICAO"_s, 600}}, u"ID,Descrição"_s);
}

SearchSpec tarifas()
{
    return make(u"Tarifas"_s, one(u"TABELA_PRECO"_s), u"DESCRICAO"_s,
                {{u"ID"_s, 70}, {u"DESCRICAO"_s, 600}, {u"STATUS"_s, 50}}, u"ID,Descrição, Status"_s,
                SearchStatus::Ativo10Int);
}

SearchSpec equipamentos()
{
    return make(u"Equipamentos"_s, one(u"EQUIPAMENTO"_s), u"NOME_EQUIPAMENTO"_s,
                {{u"ID_EQUIPAMENTO"_s, 70}, {u"NOME_EQUIPAMENTO"_s, 600}, {u"STATUS"_s, 50}},
                u"ID,Nome, Status"_s, SearchStatus::Ativo10Text);
}

SearchSpec equipamentosRelatorio()
{
    return make(u"Equipamentos"_s, one(u"EQUIPAMENTO"_s), u"NOME_EQUIPAMENTO"_s,
                {{u"ID_EQUIPAMENTO"_s, 70}, {u"NOME_EQUIPAMENTO"_s, 400}, {u"NR_IP"_s, 300}, {u"STATUS"_s, 50}},
                u"ID,Descrição, IP, Status"_s, SearchStatus::Ativo10Text);
}

SearchSpec cameras()
{
    return make(u"Câmeras"_s, one(u"CAMERA"_s), u"DESCRICAO_CAMERA"_s,
                {{u"ID_CAMERA"_s, 70}, {u"DESCRICAO_CAMERA"_s, 600}, {u"STATUS"_s, 50}},
                u"ID,Nome, Status"_s, SearchStatus::Ativo10Text);
}

SearchSpec camerasVinculo()
{
    return make(u"Câmeras"_s, one(u"CAMERA"_s), u"DESCRICAO_CAMERA"_s,
                {{u"ID_CAMERA"_s, 70}, {u"DESCRICAO_CAMERA"_s, 400}, {u"IP_CAMERA"_s, 300}, {u"STATUS"_s, 50}},
                u"ID,Descrição, IP, Status"_s, SearchStatus::Ativo10Text);
}

SearchSpec produtos()
{
    return make(u"Produtos"_s, one(u"PRODUTO"_s), u"DESCRICAO"_s,
                {{u"ID"_s, 70}, {u"DESCRICAO"_s, 400}, {u"VALOR_VENDA"_s, 100, kMoney},
                 {u"ESTOQUE"_s, 100, kQuantity}, {u"STATUS"_s, 60}},
                u"ID,Descrição, Preço, Estoque, Status"_s, SearchStatus::Ativo10Text);
}

SearchSpec produtoRelatorio()
{
    return make(u"Produto"_s, one(u"PRODUTO"_s), u"DESCRICAO"_s,
                {{u"ID"_s, 70}, {u"DESCRICAO"_s, 600}, {u"CODIGO"_s, 150}, {u"STATUS"_s, 50}},
                u"ID,Descrição, Código, Status"_s, SearchStatus::Ativo10Text);
}

SearchSpec servicos()
{
    return make(u"Serviços"_s, one(u"SERVICO"_s), u"DESCRICAO"_s,
                {{u"ID"_s, 70}, {u"DESCRICAO"_s, 450}, {u"VALOR"_s, 100, kMoney}}, u"ID,Descrição, Valor"_s);
}

SearchSpec servicoRelatorio()
{
    return make(u"Serviço"_s, one(u"SERVICO"_s), u"DESCRICAO"_s, {{u"ID"_s, 70}, {u"DESCRICAO"_s, 600}},
                u"ID,Descrição"_s);
}

SearchSpec convenios()
{
    return make(u"Convênios"_s, one(u"CONVENIO"_s), u"DESCRICAO"_s,
                {{u"ID"_s, 70}, {u"DESCRICAO"_s, 450}, {u"VALOR"_s, 100, kMoney}}, u"ID,Descrição, Valor"_s);
}

SearchSpec tiposVeiculoSelecao()
{
    return make(u"Tipos de Veículo"_s, one(u"TIPOS_VEICULO"_s), u"DESCRICAO"_s,
                {{u"ID_TIPO"_s, 35}, {u"DESCRICAO"_s, 560}}, u"ID,Descrição"_s);
}

std::vector<std::pair<QString, SearchSpec>> all()
{
    return {
        {u"veiculos"_s, veiculos()},
        {u"pessoasCadastro"_s, pessoasCadastro()},
        {u"pessoas"_s, pessoas()},
        {u"gruposUsuario"_s, gruposUsuario()},
        {u"usuarios"_s, usuarios()},
        {u"empresas"_s, empresas()},
        {u"classificacoes"_s, classificacoes()},
        {u"tiposVeiculo"_s, tiposVeiculo()},
        {u"tarifas"_s, tarifas()},
        {u"equipamentos"_s, equipamentos()},
        {u"equipamentosRelatorio"_s, equipamentosRelatorio()},
        {u"cameras"_s, cameras()},
        {u"camerasVinculo"_s, camerasVinculo()},
        {u"produtos"_s, produtos()},
        {u"produtoRelatorio"_s, produtoRelatorio()},
        {u"servicos"_s, servicos()},
        {u"servicoRelatorio"_s, servicoRelatorio()},
        {u"convenios"_s, convenios()},
        {u"tiposVeiculoSelecao"_s, tiposVeiculoSelecao()},
    };
}

}  // namespace SearchPresets
