#pragma once

#include "common/Money.h"
#include "platform/db/Db.h"

#include <QString>

#include <optional>
#include <vector>

// Faixas de preço de uma tarifa (TABELA_PRECO_ITENS): o gerador de faixas de
// mesmo tamanho e preço e a lista na memória que só chega ao banco quando a
// tarifa é gravada. DE e ATE contam horas e minutos de permanência ("hh:mm").
namespace tarifa {

struct Faixa {
    qint64 id = 0;        // 0: ainda não gravada
    QString de;
    QString ate;
    Money valor;
    bool alterada = false;   // gravada e mudada depois da carga

    bool operator==(const Faixa& o) const { return id == o.id && de == o.de && ate == o.ate && valor == o.valor; }
};

// Textos das caixas de hora da faixa: vazia é a máscara sem dígito ("  :  ").
bool horaInformada(const QString& maskText);

// Faixas consecutivas de `intervalo` minutos, cada uma começando um minuto
// depois do fim da anterior (a primeira, um minuto depois de `inicio`), até a
// que termina em `fim` ou depois. Sempre ao menos uma. `intervalo` >= 1.
//   gerarFaixas(0, 60, 25, v) = 00:01-00:25, 00:26-00:50, 00:51-01:15
std::vector<Faixa> gerarFaixas(int inicio, int fim, int intervalo, Money valor);

// Lista das faixas de uma tarifa, com as exclusões das já gravadas guardadas
// para a gravação. Nada vai ao banco antes de `gravar`.
class FaixasPreco {
public:
    // Substitui a lista pelas faixas lidas (esquece as mudanças guardadas).
    void carregar(std::vector<Faixa> faixas);
    void limpar() { carregar({}); }

    const std::vector<Faixa>& faixas() const { return m_faixas; }
    int count() const { return int(m_faixas.size()); }
    bool isEmpty() const { return m_faixas.empty(); }
    const Faixa& at(int i) const { return m_faixas.at(std::size_t(i)); }
    // Chaves das faixas gravadas que a gravação vai excluir.
    const std::vector<qint64>& excluidas() const { return m_excluidas; }

    // Acrescenta no fim, como novas (chave 0).
    void acrescentar(const std::vector<Faixa>& novas);
    // Muda DE, ATE e VALOR da faixa `i` (a chave fica).
    void alterar(int i, const QString& de, const QString& ate, Money valor);
    void excluir(int i);
    void excluirTodas();

    // Exclusões, alterações e inclusões em TABELA_PRECO_ITENS sob a tarifa
    // `tabelaPrecoId`, na transação de quem grava. A lista não muda: quem
    // chama recarrega depois da confirmação (um erro deixa tudo como estava).
    void gravar(db::Transaction& tx, qint64 tabelaPrecoId) const;

private:
    std::vector<Faixa> m_faixas;
    std::vector<qint64> m_excluidas;
};

}  // namespace tarifa
