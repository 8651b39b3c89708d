#include "registers/TarifaFaixas.h"

#include "common/untBiblioteca.h"

using namespace Qt::Literals::StringLiterals;

namespace tarifa {

bool horaInformada(const QString& maskText)
{
    for (QChar c : maskText)
        if (c.isDigit())
            return true;
    return false;
}

std::vector<Faixa> gerarFaixas(int inicio, int fim, int intervalo, Money valor)
{
    std::vector<Faixa> out;
    if (intervalo < 1)
        return out;
    int minutoini = inicio;
    int minutofim = 0;
    do {
        minutofim = minutoini + intervalo;
        out.push_back({.id = 0, .de = MinparaHora(minutoini + 1), .ate = MinparaHora(minutofim), .valor = valor});
        minutoini = minutofim;
    } while (minutofim < fim);
    return out;
}

void FaixasPreco::carregar(std::vector<Faixa> faixas)
{
    m_faixas = std::move(faixas);
    m_excluidas.clear();
}

void FaixasPreco::acrescentar(const std::vector<Faixa>& novas)
{
    for (Faixa f : novas) {
        f.id = 0;
        f.alterada = false;
        m_faixas.push_back(std::move(f));
    }
}

void FaixasPreco::alterar(int i, const QString& de, const QString& ate, Money valor)
{
    Faixa& f = m_faixas.at(std::size_t(i));
    f.de = de;
    f.ate = ate;
    f.valor = valor;
    f.alterada = f.id != 0;
}

void FaixasPreco::excluir(int i)
{
    const auto it = m_faixas.begin() + i;
    if (it->id != 0)
        m_excluidas.push_back(it->id);
    m_faixas.erase(it);
}

void FaixasPreco::excluirTodas()
{
    while (!m_faixas.empty())
        excluir(0);
}

void FaixasPreco::gravar(db::Transaction& tx, qint64 tabelaPrecoId) const
{
    for (qint64 id : m_excluidas)
        tx.exec(u"DELETE FROM TABELA_PRECO_ITENS WHERE ID = :ID"_s, {{u"ID"_s, id}});
    for (const Faixa& f : m_faixas) {
        const db::Binds binds{{u"TABELA_PRECO_ID"_s, tabelaPrecoId},
                              {u"DE"_s, f.de},
                              {u"ATE"_s, f.ate},
                              {u"VALOR"_s, f.valor.bind4()}};
        if (f.id == 0) {
            tx.exec(u"INSERT INTO TABELA_PRECO_ITENS (ID, TABELA_PRECO_ID, DE, ATE, VALOR)"
                    " VALUES (0, :TABELA_PRECO_ID, :DE, :ATE, :VALOR)"_s,
                    binds);
        } else if (f.alterada) {
            db::Binds b = binds;
            b.emplace_back(u"ID"_s, f.id);
            tx.execExpectOne(u"UPDATE TABELA_PRECO_ITENS SET TABELA_PRECO_ID = :TABELA_PRECO_ID, DE = :DE,"
                             " ATE = :ATE, VALOR = :VALOR WHERE ID = :ID"_s,
                             b);
        }
    }
}

}  // namespace tarifa
