#pragma once

#include "core/SearchSpec.h"

#include <QString>

#include <utility>
#include <vector>

// As pesquisas que as janelas abrem, uma função por chamada. Títulos como
// escritos (o branco depois da vírgula fica no começo do título); nas de
// cinco ou mais colunas a quinta é centralizada, salvo o cadastro de pessoas.
namespace SearchPresets {

SearchSpec veiculos();                // cadastro de veículos
SearchSpec pessoasCadastro();         // cadastro de pessoas (situação em quatro valores)
SearchSpec pessoas();                 // mensalidades do balcão; relatórios de acesso e de contas
SearchSpec gruposUsuario();           // cadastro de grupos de usuários
SearchSpec usuarios();                // cadastro de usuários; relatórios de caixa, contas e tickets
SearchSpec empresas();                // cadastro de empresas
SearchSpec classificacoes();          // cadastro de classificações
SearchSpec tiposVeiculo();            // cadastro de tipos de veículo; relatório de tickets
SearchSpec tarifas();                 // cadastro de tarifas
SearchSpec equipamentos();            // cadastro de equipamentos
SearchSpec equipamentosRelatorio();   // relatórios de acesso e de tickets
SearchSpec cameras();                 // cadastro de câmeras
SearchSpec camerasVinculo();          // câmeras de um equipamento (incluir)
SearchSpec produtos();                // cadastro de produtos
SearchSpec produtoRelatorio();        // relatórios de contas e de estoque
SearchSpec servicos();                // cadastro de serviços
SearchSpec servicoRelatorio();        // relatório de contas
SearchSpec convenios();               // cadastro de convênios

// Lista de seleção dos tipos de veículo de uma tarifa (chave, descrição).
SearchSpec tiposVeiculoSelecao();

// Todas as pesquisas acima, com o nome da função.
std::vector<std::pair<QString, SearchSpec>> all();

}  // namespace SearchPresets
