#include "reports/tests/ReportSeed.h"

#include "common/Money.h"

using namespace Qt::Literals::StringLiterals;

QDateTime ReportSeed::at(int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute, second));
}

namespace {

QVariant orNull(int id)
{
    return id > 0 ? QVariant(id) : db::null<int>();
}

}  // namespace

void ReportSeed::seed(db::Db& db, int adminId)
{
    for (const char* t : {"LOG_CAMERA", "LOG_EQUIPAMENTOS", "CAIXA", "INICIA_CAIXA", "TICKETS", "PESSOA_VEICULO",
                          "VEICULO", "CONTA_RECEBER_PAGTO", "CONTA_RECEBER", "CONTA_PAGAR", "PRODUTO_ESTOQUE",
                          "PRODUTO", "SERVICO", "TABELA_PRECO", "EQUIPAMENTO", "TIPOS_VEICULO", "PESSOA"})
        db.exec(u"DELETE FROM "_s + QString::fromLatin1(t));
    db.exec(u"DELETE FROM USUARIO WHERE ID_USUARIO <> :A"_s, {{u"A"_s, adminId}});

    const QDateTime criacao = at(1, 10, 9);
    admin = adminId;
    caixa2 = int(db.insertReturning(
        u"INSERT INTO USUARIO (ID_USUARIO, NOME_USUARIO, ATIVO, SENHA, ID_GRUPO_USUARIO)"
        " SELECT 0, 'Caixa Dois', '1', '', ID_GRUPO_USUARIO FROM USUARIO WHERE ID_USUARIO = :A"
        " RETURNING ID_USUARIO"_s,
        {{u"A"_s, adminId}}));

    const auto pessoa = [&](const QString& nome) {
        return int(db.insertReturning(u"INSERT INTO PESSOA (ID_PESSOA, NOME, ATIVO) VALUES (0, :N, 1)"
                                      " RETURNING ID_PESSOA"_s,
                                      {{u"N"_s, nome}}));
    };
    ana = pessoa(u"ANA SOUZA"_s);
    bruno = pessoa(u"BRUNO LIMA"_s);

    const auto equipamento = [&](const QString& nome, int entSai) {
        return int(db.insertReturning(
            u"INSERT INTO EQUIPAMENTO (ID_EQUIPAMENTO, NOME_EQUIPAMENTO, ATIVO, NR_IP, ENT_SAI, CRIACAO_USU_ID,"
            " CRIACAO_DATA) VALUES (0, :N, '1', '127.0.0.1', :E, :U, :D) RETURNING ID_EQUIPAMENTO"_s,
            {{u"N"_s, nome}, {u"E"_s, entSai}, {u"U"_s, adminId}, {u"D"_s, criacao}}));
    };
    entrada = equipamento(u"CANCELA ENTRADA"_s, 0);
    saida = equipamento(u"CANCELA SAIDA"_s, 1);

    const auto tipo = [&](const QString& d) {
        return int(db.insertReturning(
            u"INSERT INTO TIPOS_VEICULO (ID_TIPO, DESCRICAO) VALUES (0, :D) RETURNING ID_TIPO"_s, {{u"D"_s, d}}));
    };
    carro = tipo(u"CARRO"_s);
    moto = tipo(u"MOTO"_s);

    const auto veiculo = [&](const QString& placa, int tipoId) {
        return int(db.insertReturning(
            u"INSERT INTO VEICULO (ID, PLACA, TIPO_VEICULO_ID) VALUES (0, :P, :T) RETURNING ID"_s,
            {{u"P"_s, placa}, {u"T"_s, tipoId}}));
    };
    const int v1 = veiculo(u"ABC1234"_s, carro);
    const int v2 = veiculo(u"XYZ9876"_s, moto);
    const int v3 = veiculo(u"KLM5555"_s, carro);
    db.exec(u"INSERT INTO PESSOA_VEICULO (PESSOA_ID, VEICULO_ID) VALUES (:P, :V)"_s,
            {{u"P"_s, ana}, {u"V"_s, v1}});
    const int tarifa = int(db.insertReturning(
        u"INSERT INTO TABELA_PRECO (ID, DESCRICAO, ATIVO) VALUES (0, 'ROTATIVO', 1) RETURNING ID"_s));

    struct Ticket {
        int estado;
        QDateTime entrada;
        int equipEnt;
        int veiculo;
        int tipo;
        QDateTime pagto;
        int usuarioPagto;
        qint64 centavos;
        QDateTime saidaHora;
        int equipSai;
        int cancelado;
    };
    const auto ticket = [&](const Ticket& t) {
        return int(db.insertReturning(
            u"INSERT INTO TICKETS (ID, ESTADO, ENTRADA_DATA_HORA, ENTRADA_EQUIP_ID, VEICULO_ID, TIPO_VEICULO_ID,"
            " PAGTO_DATA_HORA, PAGTO_USUARIO_ID, PAGTO_VALOR, PAGTO_TARIFA_USADA, TIPO_PAGAMENTO, OBS, DESCONTO,"
            " SAIDA_DATA_HORA, SAIDA_EQUIP_ID, CANCELADO)"
            " VALUES (0, :E, :EH, :EE, :V, :T, :PH, :PU, :PV, :TAR, :TP, :OBS, 0, :SH, :SE, :C) RETURNING ID"_s,
            {{u"E"_s, t.estado},
             {u"EH"_s, t.entrada},
             {u"EE"_s, orNull(t.equipEnt)},
             {u"V"_s, t.veiculo},
             {u"T"_s, t.tipo},
             {u"PH"_s, t.pagto.isValid() ? QVariant(t.pagto) : db::null<QDateTime>()},
             {u"PU"_s, orNull(t.usuarioPagto)},
             {u"PV"_s, Money::fromCents(t.centavos).bind2()},
             {u"TAR"_s, t.pagto.isValid() ? QVariant(tarifa) : db::null<int>()},
             {u"TP"_s, t.pagto.isValid() ? 0 : -1},
             {u"OBS"_s, QString()},
             {u"SH"_s, t.saidaHora.isValid() ? QVariant(t.saidaHora) : db::null<QDateTime>()},
             {u"SE"_s, orNull(t.equipSai)},
             {u"C"_s, t.cancelado}}));
    };
    // K1: carro da Ana, entrou e saiu por cancela no dia 2, pago pelo administrador.
    k1 = ticket({3, at(3, 2, 8), entrada, v1, carro, at(3, 2, 10), adminId, 1250, at(3, 2, 10, 10), saida, 0});
    // K2: moto com entrada no balcão no dia 10, paga só em abril pelo Caixa Dois.
    k2 = ticket({1, at(3, 10, 9), 0, v2, moto, at(4, 1, 0, 30), caixa2, 800, {}, 0, 0});
    // K3: entrou em fevereiro, pago e saiu no primeiro minuto de março.
    k3 = ticket({3, at(2, 28, 23), entrada, v3, carro, at(3, 1, 0, 10), caixa2, 500, at(3, 1, 0, 20), saida, 0});
    // K4: cancelado no meio do mês; K5: entrou em abril.
    k4 = ticket({0, at(3, 15, 9), entrada, v3, carro, {}, 0, 0, {}, 0, 1});
    k5 = ticket({0, at(4, 1, 0), entrada, v1, carro, {}, 0, 0, {}, 0, 0});

    struct Log {
        QDateTime data;
        int equip;
        int pessoa;
        int entSai;
        int recusado;
        QString motivo;
        QString ident;
    };
    const auto log = [&](const Log& l) {
        return int(db.insertReturning(
            u"INSERT INTO LOG_EQUIPAMENTOS (ID_LOG, DATA, EQUIPAMENTO_ID, PESSOA_ID, ENT_SAI, EVENTO, IDENTIFICADOR,"
            " RECUSADO, MOTIVO_RECUSADO) VALUES (0, :D, :E, :P, :ES, 'LIBERADO', :I, :R, :M) RETURNING ID_LOG"_s,
            {{u"D"_s, l.data}, {u"E"_s, l.equip}, {u"P"_s, l.pessoa}, {u"ES"_s, l.entSai}, {u"I"_s, l.ident},
             {u"R"_s, l.recusado}, {u"M"_s, l.motivo}}));
    };
    l1 = log({at(3, 5, 8), entrada, ana, 0, 0, QString(), u"0001"_s});
    l2 = log({at(3, 6, 9), saida, bruno, 1, 1, u"Fora do horário"_s, u"0002"_s});
    l3 = log({at(3, 7, 10), entrada, bruno, 0, 0, QString(), u"0002"_s});
    l4 = log({at(4, 1, 0), entrada, ana, 0, 0, QString(), u"0001"_s});
    for (int i = 0; i < 2; ++i)
        db.exec(u"INSERT INTO LOG_CAMERA (ID, LOG_ID, EQUIPAMENTO_ID, NOME_FOTO, TICKET_ID)"
                " VALUES (0, :L, :E, :N, 0)"_s,
                {{u"L"_s, l1}, {u"E"_s, entrada}, {u"N"_s, u"%1-2026030508000%2.jpg"_s.arg(l1).arg(i)}});

    const auto sessao = [&](const QDateTime& quando, int usuario) {
        return int(db.insertReturning(
            u"INSERT INTO INICIA_CAIXA (ID_INICIA, DATA_INICIOU, SALDO_ABERTURA, FECHADO, USUARIO_ID, DATA_FECHOU)"
            " VALUES (0, :D, 0, 'S', :U, :D) RETURNING ID_INICIA"_s,
            {{u"D"_s, quando}, {u"U"_s, usuario}}));
    };
    const auto movimento = [&](int sessaoId, const QDateTime& quando, const QString& desc, qint64 credito,
                               qint64 debito, int origem, int usuario) {
        db.exec(u"INSERT INTO CAIXA (ID_CAIXA, ID_INICIA, DATA, DESCRICAO, CREDITO, DEBITO, ORIGEM, USUARIO_ID)"
                " VALUES (0, :S, :D, :DESC, :C, :DEB, :O, :U)"_s,
                {{u"S"_s, sessaoId}, {u"D"_s, quando}, {u"DESC"_s, desc},
                 {u"C"_s, Money::fromCents(credito).bind2()}, {u"DEB"_s, Money::fromCents(debito).bind2()},
                 {u"O"_s, origem}, {u"U"_s, usuario}});
    };
    s0 = sessao(at(2, 28, 20), adminId);
    movimento(s0, at(2, 28, 20), u"ABERTURA FEV"_s, 1000, 0, 0, adminId);
    s1 = sessao(at(3, 3, 8), adminId);
    movimento(s1, at(3, 3, 8), u"ABERTURA"_s, 10000, 0, 0, adminId);
    movimento(s1, at(3, 3, 12), u"SANGRIA"_s, 0, 3000, 3, adminId);
    s2 = sessao(at(3, 4, 8), caixa2);
    movimento(s2, at(3, 4, 8), u"ABERTURA CAIXA DOIS"_s, 5000, 0, 0, caixa2);
    movimento(s2, at(4, 1, 8), u"PAGAMENTO ABRIL"_s, 1000, 0, 4, caixa2);

    mensal = int(db.insertReturning(
        u"INSERT INTO SERVICO (ID, DESCRICAO, VALOR, GERACAO, BLOQUEAR_ACESSO, COBRAR_MULTA_JUROS, CRIACAO_USU_ID,"
        " CRIACAO_DATA) VALUES (0, 'MENSALIDADE', 150, 0, 0, 0, :U, :D) RETURNING ID"_s,
        {{u"U"_s, adminId}, {u"D"_s, criacao}}));
    const auto produto = [&](const QString& codigo, const QString& desc, const char* ativo) {
        return int(db.insertReturning(
            u"INSERT INTO PRODUTO (ID, CODIGO, DESCRICAO, VALOR_VENDA, ATIVO) VALUES (0, :C, :D, 5, :A) RETURNING ID"_s,
            {{u"C"_s, codigo}, {u"D"_s, desc}, {u"A"_s, QString::fromLatin1(ativo)}}));
    };
    cafe = produto(u"001"_s, u"CAFE"_s, "1");
    agua = produto(u"002"_s, u"AGUA"_s, "1");
    bala = produto(u"003"_s, u"BALA"_s, "0");
    const auto estoque = [&](int produtoId, const QDateTime& quando, int quantidade, const QString& obs) {
        db.exec(u"INSERT INTO PRODUTO_ESTOQUE (ID, DATA, QUANTIDADE, VALOR_UNITARIO, OBS, PRODUTO_ID, CRIACAO_USU_ID,"
                " CRIACAO_DATA) VALUES (0, :D, :Q, 2, :O, :P, :U, :D)"_s,
                {{u"D"_s, quando}, {u"Q"_s, quantidade}, {u"O"_s, obs}, {u"P"_s, produtoId}, {u"U"_s, adminId}});
    };
    estoque(cafe, at(2, 28, 23, 59, 59), 3, u"FEVEREIRO"_s);
    estoque(cafe, at(3, 2, 9), 10, u"COMPRA"_s);
    estoque(agua, at(3, 3, 9), 5, u"COMPRA AGUA"_s);
    estoque(cafe, at(3, 15, 14), -2, u"VENDA"_s);
    estoque(cafe, at(4, 1, 0), 1, u"ABRIL"_s);
    estoque(bala, at(3, 5, 9), 7, u"BALA"_s);

    struct Conta {
        int pessoa;
        int servico;
        int produto;
        QDate vencimento;
        qint64 centavos;
        QString obs;
        int usuario;
    };
    const auto conta = [&](const Conta& c) {
        return int(db.insertReturning(
            u"INSERT INTO CONTA_RECEBER (ID, SERVICO_ID, PRODUTO_ID, PESSOA_ID, VENCIMENTO, VALOR, QUANTIDADE,"
            " OBSERVACAO, QUITADO, ALTERACAO_USU_ID, ALTERACAO_DATA)"
            " VALUES (0, :S, :P, :PE, :V, :VAL, 1, :O, 0, :U, :D) RETURNING ID"_s,
            {{u"S"_s, orNull(c.servico)}, {u"P"_s, orNull(c.produto)}, {u"PE"_s, c.pessoa},
             {u"V"_s, c.vencimento}, {u"VAL"_s, Money::fromCents(c.centavos).bind2()}, {u"O"_s, c.obs},
             {u"U"_s, c.usuario}, {u"D"_s, criacao}}));
    };
    const auto quita = [&](int contaId, QDate data, qint64 centavos, int usuario) {
        db.exec(u"UPDATE CONTA_RECEBER SET QUITADO = 1 WHERE ID = :ID"_s, {{u"ID"_s, contaId}});
        db.exec(u"INSERT INTO CONTA_RECEBER_PAGTO (ID, CONTA_RECEBER_ID, PAGTO_DATA, PAGTO_VALOR, PAGTO_TIPO,"
                " ALTERACAO_USU_ID, ALTERACAO_DATA) VALUES (0, :C, :D, :V, 0, :U, :D)"_s,
                {{u"C"_s, contaId}, {u"D"_s, data}, {u"V"_s, Money::fromCents(centavos).bind2()}, {u"U"_s, usuario}});
    };
    r1 = conta({ana, mensal, 0, QDate(2026, 3, 5), 15000, u"R1 MENSALIDADE ANA"_s, adminId});
    quita(r1, QDate(2026, 3, 6), 15000, caixa2);
    r2 = conta({bruno, 0, cafe, QDate(2026, 3, 20), 3000, u"R2 CAFE BRUNO"_s, adminId});
    r3 = conta({ana, mensal, 0, QDate(2026, 4, 5), 15000, u"R3 ABRIL"_s, adminId});
    r4 = conta({bruno, mensal, 0, QDate(2026, 2, 25), 15000, u"R4 FEVEREIRO"_s, adminId});
    quita(r4, QDate(2026, 3, 2), 15000, adminId);

    const auto pagar = [&](QDate vencimento, qint64 centavos, const QString& obs, std::optional<QDate> pago) {
        return int(db.insertReturning(
            u"INSERT INTO CONTA_PAGAR (ID, VENCIMENTO, PREVISAO_VALOR, OBSERVACAO, QUITADO, PREVISAO_DATA,"
            " VALOR_TOTAL, PAGTO_TIPO, ALTERACAO_USU_ID, ALTERACAO_DATA)"
            " VALUES (0, :V, :VAL, :O, :Q, :PD, :VT, :PT, :U, :D) RETURNING ID"_s,
            {{u"V"_s, vencimento}, {u"VAL"_s, Money::fromCents(centavos).bind2()}, {u"O"_s, obs},
             {u"Q"_s, pago ? 1 : 0}, {u"PD"_s, pago ? QVariant(*pago) : db::null<QDate>()},
             {u"VT"_s, pago ? Money::fromCents(centavos).bind2() : 0.0}, {u"PT"_s, pago ? 0 : -1},
             {u"U"_s, adminId}, {u"D"_s, criacao}}));
    };
    c1 = pagar(QDate(2026, 3, 10), 20000, u"C1 ALUGUEL"_s, std::nullopt);
    c2 = pagar(QDate(2026, 2, 25), 8000, u"C2 LUZ"_s, QDate(2026, 3, 3));
}
