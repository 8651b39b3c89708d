#include "core/untDados.h"

#include "common/Clock.h"
#include "common/Money.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Os serviços das pessoas ativas.
const QString kSourceSql =
    u"SELECT S.PESSOA_ID, S.SERVICO_ID FROM PESSOA_SERVICO S"
    " JOIN PESSOA P ON P.ID_PESSOA = S.PESSOA_ID"
    " WHERE P.ATIVO = 1"
    " ORDER BY S.PESSOA_ID, S.SERVICO_ID"_s;

// Trava o serviço da pessoa até o fim da transação: duas estações gerando o
// mesmo mês passam uma depois da outra pelo teste de duplicidade.
const QString kLockSql =
    u"SELECT DIA_VENCIMENTO, VALOR FROM PESSOA_SERVICO"
    " WHERE PESSOA_ID = :P AND SERVICO_ID = :S WITH LOCK"_s;

const QString kDuplicateSql =
    u"SELECT ID FROM CONTA_RECEBER"
    " WHERE PESSOA_ID = :P AND SERVICO_ID = :S"
    " AND VENCIMENTO BETWEEN :DATA_INI AND :DATA_FIM"_s;

const QString kInsertSql =
    u"INSERT INTO CONTA_RECEBER (ID, SERVICO_ID, PESSOA_ID, VENCIMENTO, VALOR, QUITADO,"
    " ALTERACAO_USU_ID, ALTERACAO_DATA)"
    " VALUES (0, :S, :P, :VENCIMENTO, :VALOR, 0, :USU, :DATA)"_s;

// Vencimento no mês que começa em `primeiroDia`: o dia do serviço, limitado ao
// último dia do mês (um dia vazio ou menor que 1 vence no dia 1).
QDate vencimentoNoMes(const QDate& primeiroDia, int diaVencimento)
{
    return primeiroDia.addDays(std::clamp(diaVencimento, 1, primeiroDia.daysInMonth()) - 1);
}

}  // namespace

void TDados::GerarContaReceber(int pTipo, int pQtdMes)
{
    GerarContaReceber(pTipo, pQtdMes, {});
}

bool TDados::GerarContaReceber(int pTipo, int pQtdMes, const ProgressoGeracao& progresso)
{
    // Meses a gerar, contados do mês de hoje: 0 só o atual; 1 os pQtdMes seguintes.
    int primeiro = 0;
    int ultimo = -1;
    if (pTipo == 0) {
        ultimo = 0;
    } else if (pTipo == 1) {
        primeiro = 1;
        ultimo = pQtdMes;
    }
    if (ultimo < primeiro)
        return true;

    const QDate hoje = m_clock.today();
    const QDate mesAtual(hoje.year(), hoje.month(), 1);
    bool usuarioOk = false;
    const int usuario = pCodUsuario.trimmed().toInt(&usuarioOk);
    const QVariant usuarioBind = usuarioOk ? QVariant(usuario) : db::null<int>();

    // Os serviços vêm ordenados pela pessoa: cada pessoa é um trecho seguido.
    const db::Rows servicos = m_db.select(kSourceSql);
    std::vector<std::pair<size_t, size_t>> pessoas;   // [início, fim) de cada pessoa
    for (size_t i = 0; i < servicos.size(); ++i) {
        if (pessoas.empty() || servicos[i].toInt(u"PESSOA_ID") != servicos[pessoas.back().first].toInt(u"PESSOA_ID"))
            pessoas.emplace_back(i, i);
        pessoas.back().second = i + 1;
    }
    const int total = int(pessoas.size());

    for (int p = 0; p < total; ++p) {
        if (progresso && !progresso(p, total))
            return false;
        // Uma transação por pessoa: interrompida ou com erro, cada pessoa fica
        // com todas as contas da geração ou com nenhuma, e a próxima geração
        // completa o que faltou (o teste de duplicidade).
        m_db.action([&](db::Transaction& tx) {
            for (size_t i = pessoas[size_t(p)].first; i < pessoas[size_t(p)].second; ++i) {
                const db::Row& servico = servicos[i];
                const db::Binds chave{{u"P"_s, servico.toInt(u"PESSOA_ID")},
                                      {u"S"_s, servico.toInt(u"SERVICO_ID")}};
                const db::Rows travado = tx.select(kLockSql, chave);
                if (travado.empty())
                    continue;   // o serviço saiu da pessoa depois da leitura
                const db::Row& atual = travado.front();
                for (int x = primeiro; x <= ultimo; ++x) {
                    const QDate inicioMes = mesAtual.addMonths(x);
                    const QDate fimMes = inicioMes.addDays(inicioMes.daysInMonth() - 1);
                    db::Binds mes = chave;
                    mes.emplace_back(u"DATA_INI"_s, inicioMes);
                    mes.emplace_back(u"DATA_FIM"_s, fimMes);
                    if (!tx.select(kDuplicateSql, mes).empty())
                        continue;
                    db::Binds conta = chave;
                    conta.emplace_back(u"VENCIMENTO"_s,
                                       vencimentoNoMes(inicioMes, atual.toInt(u"DIA_VENCIMENTO")));
                    conta.emplace_back(u"VALOR"_s, Money::fromDb(atual.value(u"VALOR"), 2).bind2());
                    conta.emplace_back(u"USU"_s, usuarioBind);
                    conta.emplace_back(u"DATA"_s, toNaive(m_clock.now()));
                    tx.exec(kInsertSql, conta);
                }
            }
        });
    }
    if (progresso)
        progresso(total, total);
    return true;
}
