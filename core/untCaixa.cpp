#include "core/untDados.h"

#include <QDateTime>

using namespace Qt::Literals::StringLiterals;

// Carrega a sessão de caixa nos campos do módulo de dados: a aberta, se
// houver; senão a fechada mais recente (a de maior chave); senão nenhuma.
void TDados::CarregaCaixaAberto()
{
    std::optional<db::Row> row = Conexao().selectOne(
        u"SELECT FIRST 1 ID_INICIA, USUARIO_ID, DATA_INICIOU FROM INICIA_CAIXA"
        u" WHERE FECHADO = 'N' ORDER BY ID_INICIA"_s);
    bool aberto = row.has_value();
    if (!row)
        row = Conexao().selectOne(
            u"SELECT FIRST 1 ID_INICIA, USUARIO_ID, DATA_INICIOU FROM INICIA_CAIXA ORDER BY ID_INICIA DESC"_s);
    if (!row) {
        pIDCaixa = 0;
        pIDUsuarioCaixa = 0;
        pCaixaAberto = u"N"_s;
        pDataCaixaAberto.clear();
        return;
    }
    pIDCaixa = row->toInt(u"ID_INICIA");
    pIDUsuarioCaixa = row->toInt(u"USUARIO_ID");
    pCaixaAberto = aberto ? u"S"_s : u"N"_s;
    const QDateTime inicio = row->value(u"DATA_INICIOU").toDateTime();
    pDataCaixaAberto = inicio.isValid() ? inicio.toString(u"dd/MM/yyyy HH:mm:ss"_s) : QString();
}
