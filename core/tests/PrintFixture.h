#pragma once

// Linhas de banco comuns às suítes dos documentos: a empresa, três tickets
// (com veículo, sem veículo, pago com tarifa e desconto), uma mensalidade
// quitada e uma sessão de caixa com um movimento de cada origem.

#include "core/tests/CoreFixture.h"

#include "common/IniFile.h"

#include <QDateTime>

namespace printfixture {

using namespace Qt::Literals::StringLiterals;

inline QDateTime at(int h, int m, int s = 0, int day = 15)
{
    return QDateTime(QDate(2026, 3, day), QTime(h, m, s), Qt::UTC);
}

// 60 caracteres: o cupom leva os 40 primeiros.
inline const QString kEndereco = u"AVENIDA ENGENHEIRO LUIS CARLOS BERRINI TORRE SUL EDIFICIO AB"_s;
// Mais largo que o cupom: sai inteiro, sem brancos à frente.
inline const QString kMensagem1 = u"VOLTE SEMPRE! ABERTO DE SEGUNDA A SABADO DAS 7 AS 22H"_s;

struct Ids {
    int adminId = 0;
    int ticketComVeiculo = 0;
    int ticketSemVeiculo = 0;
    int ticketPago = 0;
    int conta = 0;
    int contaSemPagamento = 0;
    int caixa = 0;
};

inline qint64 insert(db::Db& db, const QString& sql, const db::Binds& binds = {})
{
    return db.insertReturning(sql, binds);
}

inline void setCompany(db::Db& db, const QString& fantasia)
{
    db.exec(u"UPDATE EMPRESA SET FANTASIA = :F, CNPJ = '12.345.678/0001-90', ENDERECO = :E,"
            u" NUMERO = '1234-FUNDOS', CIDADE = 'SÃO PAULO', UF = 'SP', TELEFONE = '(11) 3333-4444',"
            u" BAIRRO = 'CIDADE MONCOES', COMPLEMENTO = 'LOJA 2'"_s,
            {{u"F"_s, fantasia}, {u"E"_s, kEndereco}});
}

inline Ids seed(CoreFixture& f)
{
    db::Db& db = f.db();
    Ids ids;
    f.loginAdmin();
    ids.adminId = f.dados().pCodUsuario.toInt();
    setCompany(db, u"ESTACIONAMENTO CENTRAL"_s);

    const qint64 veiculo = insert(db, u"INSERT INTO VEICULO (ID, PLACA) VALUES (0, 'ABC1D23') RETURNING ID"_s);
    const qint64 tarifa = insert(db, u"INSERT INTO TABELA_PRECO (ID, DESCRICAO, ATIVO) VALUES (0, 'Diurno', 1)"
                                     u" RETURNING ID"_s);
    const QString ticketSql =
        u"INSERT INTO TICKETS (ID, ESTADO, IDENTIFICADOR, ENTRADA_DATA_HORA, VEICULO_ID)"
        u" VALUES (0, 0, :I, :E, :V) RETURNING ID"_s;
    ids.ticketComVeiculo = int(insert(db, ticketSql,
        {{u"I"_s, u"00012345"_s}, {u"E"_s, at(8, 5, 30)}, {u"V"_s, veiculo}}));
    ids.ticketSemVeiculo = int(insert(db, ticketSql,
        {{u"I"_s, u" 777"_s}, {u"E"_s, at(23, 59, 0, 14)}, {u"V"_s, db::null<int>()}}));
    ids.ticketPago = int(insert(db,
        u"INSERT INTO TICKETS (ID, ESTADO, IDENTIFICADOR, ENTRADA_DATA_HORA, PAGTO_DATA_HORA, PAGTO_VALOR,"
        u" DESCONTO, CPF_CNPJ_CLIENTE, HORA_SAIR, PAGTO_TARIFA_USADA, TIPO_PAGAMENTO)"
        u" VALUES (0, 1, '98765', :E, :P, 8.00, 2.00, '123.456.789-09', '10:42', :T, 0) RETURNING ID"_s,
        {{u"E"_s, at(8, 0)}, {u"P"_s, at(10, 27, 40)}, {u"T"_s, tarifa}}));

    const qint64 pessoa = insert(db, u"INSERT INTO PESSOA (ID_PESSOA, NOME, ATIVO) VALUES (0, 'Maria da Silva"
                                     u" Pereira', 1) RETURNING ID_PESSOA"_s);
    const QString contaSql =
        u"INSERT INTO CONTA_RECEBER (ID, PESSOA_ID, VENCIMENTO, VALOR, QUITADO, ALTERACAO_USU_ID, ALTERACAO_DATA)"
        u" VALUES (0, :P, :V, 150, :Q, :U, :D) RETURNING ID"_s;
    ids.conta = int(insert(db, contaSql, {{u"P"_s, pessoa}, {u"V"_s, QDate(2026, 3, 10)}, {u"Q"_s, 1},
                                          {u"U"_s, ids.adminId}, {u"D"_s, at(9, 30)}}));
    insert(db, u"INSERT INTO CONTA_RECEBER_PAGTO (ID, CONTA_RECEBER_ID, PAGTO_DATA, PAGTO_VALOR, PAGTO_TIPO)"
               u" VALUES (0, :C, :D, 153.45, 0) RETURNING ID"_s,
           {{u"C"_s, ids.conta}, {u"D"_s, QDate(2026, 3, 15)}});
    ids.contaSemPagamento = int(insert(db, contaSql, {{u"P"_s, pessoa}, {u"V"_s, QDate(2026, 4, 10)},
                                                      {u"Q"_s, 0}, {u"U"_s, ids.adminId},
                                                      {u"D"_s, at(9, 30)}}));

    ids.caixa = int(insert(db, u"INSERT INTO INICIA_CAIXA (ID_INICIA, DATA_INICIOU, SALDO_ABERTURA, FECHADO,"
                               u" USUARIO_ID) VALUES (0, :D, 100, 'N', :U) RETURNING ID_INICIA"_s,
                           {{u"D"_s, at(8, 0)}, {u"U"_s, ids.adminId}}));
    struct Mov { QDateTime data; const char* desc; double credito; double debito; int origem; QVariant ticket; };
    const Mov movs[] = {
        {at(8, 0), "Abertura", 100, 0, 0, db::null<int>()},
        {at(9, 0), "Cafe", 0, 5, 6, db::null<int>()},
        {at(9, 15), "Lanche do manobrista", 0, 20, 6, db::null<int>()},
        {at(9, 40), "Venda de produto", 12.5, 0, 7, db::null<int>()},
        {at(10, 0), "Sangria", 0, 30, 3, db::null<int>()},
        {at(10, 27, 40), "Pagamento do ticket 98765", 8, 0, 4, ids.ticketPago},
        {at(10, 29), "Mensalidade", 153.45, 0, 5, db::null<int>()},
    };
    for (const Mov& m : movs)
        insert(db, u"INSERT INTO CAIXA (ID_CAIXA, ID_INICIA, DATA, DESCRICAO, CREDITO, DEBITO, TICKET_ID,"
                   u" CONTA_RECEBER_ID, ORIGEM, USUARIO_ID) VALUES (0, :I, :D, :DS, :C, :DB, :T, :CR, :O, :U)"
                   u" RETURNING ID_CAIXA"_s,
               {{u"I"_s, ids.caixa}, {u"D"_s, m.data}, {u"DS"_s, QString::fromUtf8(m.desc)},
                {u"C"_s, m.credito}, {u"DB"_s, m.debito}, {u"T"_s, m.ticket},
                {u"CR"_s, m.origem == 5 ? QVariant(ids.conta) : db::null<int>()}, {u"O"_s, m.origem},
                {u"U"_s, ids.adminId}});

    TDados& dados = f.dados();
    dados.pIDCaixa = ids.caixa;
    dados.pIDUsuarioCaixa = ids.adminId;
    dados.pCaixaAberto = u"S"_s;
    dados.pDataCaixaAberto = u"15/03/2026 08:00:00"_s;
    f.clock().set(at(10, 30));
    return ids;
}

// Etiqueta.ini da estação: impressora de cupom ESC/POS e as mensagens;
// sem impressora de etiquetas.
inline void writeStationIni(const CoreFixture& f, const QString& impCupom = u"RAW:Balcao"_s)
{
    QFile::remove(f.programDir() + u"/Etiqueta.ini"_s);
    IniFile ini(f.programDir() + u"/Etiqueta.ini"_s);
    ini.write(u"IMPRESSORA", IniFile::Entries{{u"imp_cupom"_s, impCupom}, {u"avanco_cupom"_s, u"3"_s},
                                             {u"imp_modelo_cupom"_s, u"1"_s}});
    ini.write(u"CONFIGURACAO", IniFile::Entries{{u"porta"_s, QString()}, {u"mensagem1"_s, kMensagem1},
                                               {u"mensagem2"_s, QString()}});
}

} // namespace printfixture

namespace printfixture {

// Desenho completo e válido da etiqueta: cada campo de texto numa linha,
// código de barras com barra fina 2 e larga 4, sem logotipo.
inline void writeLabelLayout(const QString& iniPath)
{
    IniFile ini(iniPath);
    const char* const texts[] = {"nomeempresa", "endereco", "cidade", "telefone", "mensagem1", "mensagem2",
                                 "identificador", "ticket", "dataentrada", "horaentrada", "placa"};
    int y = 2;
    for (const char* s : texts) {
        ini.write(QString::fromLatin1(s), IniFile::Entries{
            {u"fonte"_s, u"2"_s}, {u"reverso"_s, u"N"_s}, {u"horizontal"_s, u"3"_s},
            {u"vertical"_s, QString::number(y)}, {u"multiplicadorH"_s, u"1"_s},
            {u"multiplicadorV"_s, u"1"_s}, {u"alturabarra"_s, QString()}, {u"imagem"_s, QString()}});
        y += 4;
    }
    ini.write(u"codigobarra", IniFile::Entries{
        {u"fonte"_s, u"0"_s}, {u"reverso"_s, u"N"_s}, {u"horizontal"_s, u"2"_s}, {u"vertical"_s, u"4"_s},
        {u"multiplicadorH"_s, u"50"_s}, {u"multiplicadorV"_s, u"5"_s}, {u"alturabarra"_s, u"10"_s},
        {u"imagem"_s, QString()}});
    ini.write(u"logomarca", IniFile::Entries{
        {u"fonte"_s, u"0"_s}, {u"reverso"_s, u"N"_s}, {u"horizontal"_s, u"0"_s}, {u"vertical"_s, u"0"_s},
        {u"multiplicadorH"_s, QString()}, {u"multiplicadorV"_s, QString()}, {u"alturabarra"_s, QString()},
        {u"imagem"_s, QString()}});
}

} // namespace printfixture
