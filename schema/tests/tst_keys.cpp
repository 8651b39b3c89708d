#include "tests/support/TestDatabase.h"

#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// Chaves pelo gatilho: a chave 0 (ou NULL) vira o próximo valor do gerador e o
// próprio INSERT devolve a chave; valores padrão que os programas esperam;
// estoque sempre igual à soma dos movimentos.
class TestKeys : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_tdb.create(u"test_schema_keys"_s), qPrintable(m_tdb.error())); }
    void cleanupTestCase() { m_tdb.drop(); }

    void keyFromGenerator_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("generator");
        QTest::addColumn<QString>("columns");   // além da chave
        QTest::addColumn<QString>("values");
        const QString now = u"CURRENT_TIMESTAMP"_s;
        const QString grupo = u"(SELECT MIN(ID_GRUPO_USUARIO) FROM GRUPO_USUARIO)"_s;
        auto row = [](const char* t, const char* k, const char* g, const QString& c, const QString& v) {
            QTest::newRow(t) << QString::fromLatin1(t) << QString::fromLatin1(k) << QString::fromLatin1(g) << c << v;
        };
        row("TICKETS", "ID", "GEN_TICKETS_ID", u"ESTADO"_s, u"0"_s);
        row("INICIA_CAIXA", "ID_INICIA", "GEN_INICIA_CAIXA_ID", u"FECHADO, DATA_INICIOU"_s, u"'S', "_s + now);
        row("CAIXA", "ID_CAIXA", "GEN_CAIXA_ID", u"ORIGEM"_s, u"0"_s);
        row("VENDA", "ID_VENDA", "GEN_VENDA_ID", u"QUANTIDADE"_s, u"1"_s);
        row("LIBERACOES_MANUAIS", "ID", "GEN_LIBERACOES_MANUAIS_ID", u"EQUIPAMENTO_ID"_s, u"1"_s);
        row("EQUIPAMENTO", "ID_EQUIPAMENTO", "GEN_EQUIPAMENTO_ID", u"NOME_EQUIPAMENTO, CRIACAO_USU_ID, CRIACAO_DATA"_s,
            u"'E', 1, "_s + now);
        row("CAMERA", "ID_CAMERA", "GEN_CAMERA_ID", u"DESCRICAO_CAMERA"_s, u"'C'"_s);
        row("LOG_EQUIPAMENTOS", "ID_LOG", "GEN_LOG_EQUIPAMENTOS_ID", u"DATA"_s, now);
        row("LOG_CAMERA", "ID", "GEN_LOG_CAMERA_ID", u"LOG_ID"_s, u"1"_s);
        row("PESSOA", "ID_PESSOA", "GEN_PESSOA_ID", u"NOME"_s, u"'P'"_s);
        row("CLASSIFICACAO_PESSOA", "ID", "GEN_CLASSIFICACAO_PESSOA_ID", u"DESCRICAO"_s, u"'LIVRE'"_s);
        row("VEICULO", "ID", "GEN_VEICULO_ID", u"PLACA"_s, u"'ABC1234'"_s);
        row("TIPOS_VEICULO", "ID_TIPO", "GEN_TIPOS_VEICULO_ID", u"DESCRICAO"_s, u"'Carro'"_s);
        row("TABELA_PRECO", "ID", "GEN_TABELA_PRECO_ID", u"DESCRICAO"_s, u"'T'"_s);
        row("TABELA_PRECO_ITENS", "ID", "GEN_TABELA_PRECO_ITENS_ID", u"DE, VALOR"_s, u"'00:00', 1"_s);
        row("CONVENIO", "ID", "GEN_CONVENIO_ID", u"DESCRICAO"_s, u"'C'"_s);
        row("SERVICO", "ID", "GEN_SERVICO_ID",
            u"DESCRICAO, VALOR, GERACAO, BLOQUEAR_ACESSO, COBRAR_MULTA_JUROS, CRIACAO_USU_ID, CRIACAO_DATA"_s,
            u"'S', 1, 1, 0, 0, 1, "_s + now);
        row("CONTA_RECEBER", "ID", "GEN_CONTA_RECEBER_ID",
            u"PESSOA_ID, VENCIMENTO, VALOR, QUITADO, ALTERACAO_USU_ID, ALTERACAO_DATA"_s,
            u"1, CURRENT_DATE, 1, 0, 1, "_s + now);
        row("CONTA_RECEBER_PAGTO", "ID", "GEN_CONTA_RECEBER_PAGTO_ID", u"PAGTO_VALOR"_s, u"1"_s);
        row("CONTA_PAGAR", "ID", "GEN_CONTA_PAGAR_ID", u"PREVISAO_VALOR, ALTERACAO_USU_ID, ALTERACAO_DATA"_s,
            u"1, 1, "_s + now);
        row("PRODUTO", "ID", "GEN_PRODUTO_ID", u"DESCRICAO, VALOR_VENDA"_s, u"'P', 1"_s);
        row("PRODUTO_ESTOQUE", "ID", "GEN_PRODUTO_ESTOQUE_ID",
            u"DATA, QUANTIDADE, VALOR_UNITARIO, PRODUTO_ID, CRIACAO_USU_ID, CRIACAO_DATA"_s,
            now + u", 1, 1, (SELECT MAX(ID) FROM PRODUTO), 1, "_s + now);
        row("EMPRESA", "ID_EMPRESA", "GEN_EMPRESA_ID", u"RAZAO_SOCIAL"_s, u"'E'"_s);
        row("GRUPO_USUARIO", "ID_GRUPO_USUARIO", "GEN_GRUPO_USUARIO_ID", u"NOME_GRUPO_USUARIO"_s, u"'G'"_s);
        row("USUARIO", "ID_USUARIO", "GEN_USUARIO_ID", u"NOME_USUARIO, ATIVO, ID_GRUPO_USUARIO"_s,
            u"'U', '0', "_s + grupo);
        row("NIVEL_ACESSO_GRUPO_USUARIO", "ID_NIVEL", "GEN_NIVEL_ACESSO_GRUPO_ID",
            u"ID_GRUPO_USUARIO, ID_MODULO, LIBERADO"_s, grupo + u", 1, 'S'"_s);
    }
    void keyFromGenerator()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, generator);
        QFETCH(QString, columns);
        QFETCH(QString, values);
        db::Db& d = m_tdb.db();
        const QString insert = u"INSERT INTO %1 (%2, %3) VALUES (%4, %5) RETURNING %2"_s;
        const qint64 k0 = d.insertReturning(insert.arg(table, key, columns, u"0"_s, values));
        QVERIFY(k0 > 0);
        QCOMPARE(qint64(db::BuscaInc(generator, d)), k0);
        const qint64 kNull = d.insertReturning(insert.arg(table, key, columns, u"NULL"_s, values));
        QCOMPARE(kNull, k0 + 1);
        // A chave devolvida é a da linha gravada, vista por outra conexão.
        auto other = m_tdb.connect();
        const auto rows = other->select(u"SELECT %1 FROM %2 WHERE %1 IN (:A, :B)"_s.arg(key, table),
                                        {{u"A"_s, k0}, {u"B"_s, kNull}});
        QCOMPARE(rows.size(), size_t(2));
    }

    // Duas estações inserindo ao mesmo tempo (transações abertas juntas)
    // recebem chaves diferentes.
    void concurrentInsertsGetDistinctKeys()
    {
        auto a = m_tdb.connect();
        auto b = m_tdb.connect();
        db::Transaction ta(*a);
        db::Transaction tb(*b);
        QSet<qint64> keys;
        for (int i = 0; i < 5; ++i) {
            keys.insert(ta.insertReturning(u"INSERT INTO TICKETS (ID, ESTADO) VALUES (0, 0) RETURNING ID"_s));
            keys.insert(tb.insertReturning(u"INSERT INTO TICKETS (ID, ESTADO) VALUES (0, 0) RETURNING ID"_s));
        }
        ta.commit();
        tb.commit();
        QCOMPARE(keys.size(), 10);
    }

    void defaults()
    {
        db::Db& d = m_tdb.db();
        const qint64 t = d.insertReturning(u"INSERT INTO TICKETS (ID, ESTADO) VALUES (0, 0) RETURNING ID"_s);
        const auto ticket = d.selectOne(u"SELECT PAGTO_VALOR, SAIDA_CONFIRMADO, CANCELADO FROM TICKETS WHERE ID = :ID"_s,
                                        {{u"ID"_s, t}});
        QCOMPARE(ticket->toDouble(u"PAGTO_VALOR"), 0.0);
        QCOMPARE(ticket->toInt(u"SAIDA_CONFIRMADO"), 0);
        QCOMPARE(ticket->toInt(u"CANCELADO"), 0);
        // Um pagamento soma ao valor já pago (que começa em 0, não NULL).
        d.exec(u"UPDATE TICKETS SET PAGTO_VALOR = PAGTO_VALOR + 12.5 WHERE ID = :ID"_s, {{u"ID"_s, t}});
        QCOMPARE(d.selectOne(u"SELECT PAGTO_VALOR FROM TICKETS WHERE ID = :ID"_s, {{u"ID"_s, t}})->toDouble(u"PAGTO_VALOR"),
                 12.5);

        const qint64 l = d.insertReturning(u"INSERT INTO LIBERACOES_MANUAIS (ID, EQUIPAMENTO_ID) VALUES (0, 1) RETURNING ID"_s);
        QCOMPARE(d.selectOne(u"SELECT EXECUTOU FROM LIBERACOES_MANUAIS WHERE ID = :ID"_s, {{u"ID"_s, l}})->toInt(u"EXECUTOU"), 0);

        const qint64 v = d.insertReturning(u"INSERT INTO VENDA (ID_VENDA, QUANTIDADE) VALUES (0, 1) RETURNING ID_VENDA"_s);
        const auto venda = d.selectOne(u"SELECT DATA_VENDA, CURRENT_TIMESTAMP AS AGORA FROM VENDA WHERE ID_VENDA = :ID"_s,
                                       {{u"ID"_s, v}});
        QVERIFY(!venda->isNull(u"DATA_VENDA"));
        QVERIFY(qAbs(venda->value(u"DATA_VENDA").toDateTime().secsTo(venda->value(u"AGORA").toDateTime())) < 60);
    }

    void stockFollowsMovements()
    {
        db::Db& d = m_tdb.db();
        const qint64 p = d.insertReturning(
            u"INSERT INTO PRODUTO (ID, DESCRICAO, VALOR_VENDA, ATIVO) VALUES (0, 'Água', 3.5, '1') RETURNING ID"_s);
        auto stock = [&] {
            return d.selectOne(u"SELECT ESTOQUE FROM PRODUTO WHERE ID = :ID"_s, {{u"ID"_s, p}})->toDouble(u"ESTOQUE");
        };
        QCOMPARE(stock(), 0.0);
        auto move = [&](double q) {
            return d.insertReturning(
                u"INSERT INTO PRODUTO_ESTOQUE (ID, DATA, QUANTIDADE, VALOR_UNITARIO, PRODUTO_ID, CRIACAO_USU_ID, "
                "CRIACAO_DATA) VALUES (0, CURRENT_TIMESTAMP, :Q, 3.5, :P, 1, CURRENT_TIMESTAMP) RETURNING ID"_s,
                {{u"Q"_s, q}, {u"P"_s, p}});
        };
        const qint64 m1 = move(10);
        move(-2.5);
        QCOMPARE(stock(), 7.5);
        d.exec(u"UPDATE PRODUTO_ESTOQUE SET QUANTIDADE = 4 WHERE ID = :ID"_s, {{u"ID"_s, m1}});
        QCOMPARE(stock(), 1.5);
        d.exec(u"DELETE FROM PRODUTO_ESTOQUE WHERE ID = :ID"_s, {{u"ID"_s, m1}});
        QCOMPARE(stock(), -2.5);

        // Duas estações vendendo o mesmo produto ao mesmo tempo: nenhuma
        // disputa de linha, e o estoque soma as duas.
        auto a = m_tdb.connect();
        auto b = m_tdb.connect();
        db::Transaction ta(*a);
        db::Transaction tb(*b);
        const QString sale = u"INSERT INTO PRODUTO_ESTOQUE (ID, DATA, QUANTIDADE, VALOR_UNITARIO, PRODUTO_ID, "
                             "CRIACAO_USU_ID, CRIACAO_DATA) VALUES (0, CURRENT_TIMESTAMP, -1, 3.5, :P, 1, "
                             "CURRENT_TIMESTAMP)"_s;
        ta.exec(sale, {{u"P"_s, p}});
        tb.exec(sale, {{u"P"_s, p}});
        ta.commit();
        tb.commit();
        QCOMPARE(stock(), -4.5);
        // Ninguém grava o estoque diretamente.
        bool refused = false;
        try {
            d.exec(u"UPDATE PRODUTO SET ESTOQUE = 100 WHERE ID = :ID"_s, {{u"ID"_s, p}});
        } catch (const db::Error&) {
            refused = true;
        }
        QVERIFY(refused);
    }

    void oneOpenCashSession()
    {
        db::Db& d = m_tdb.db();
        d.exec(u"INSERT INTO INICIA_CAIXA (ID_INICIA, FECHADO, DATA_INICIOU) VALUES (0, 'N', CURRENT_TIMESTAMP)"_s);
        try {
            d.exec(u"INSERT INTO INICIA_CAIXA (ID_INICIA, FECHADO, DATA_INICIOU) VALUES (0, 'N', CURRENT_TIMESTAMP)"_s);
            QFAIL("segundo caixa aberto aceito");
        } catch (const db::Error& e) {
            QCOMPARE(int(e.kind()), int(db::ErrorKind::Unique));
        }
        // Fechados podem ser muitos.
        d.exec(u"UPDATE INICIA_CAIXA SET FECHADO = 'S'"_s);
        d.exec(u"INSERT INTO INICIA_CAIXA (ID_INICIA, FECHADO, DATA_INICIOU) VALUES (0, 'N', CURRENT_TIMESTAMP)"_s);
    }

    void groupWithUsersCannotBeDeleted()
    {
        db::Db& d = m_tdb.db();
        const qint64 g = d.insertReturning(
            u"INSERT INTO GRUPO_USUARIO (ID_GRUPO_USUARIO, NOME_GRUPO_USUARIO) VALUES (0, 'Caixas') RETURNING ID_GRUPO_USUARIO"_s);
        d.exec(u"INSERT INTO NIVEL_ACESSO_GRUPO_USUARIO (ID_NIVEL, ID_GRUPO_USUARIO, ID_MODULO, LIBERADO, INCLUI, "
               "EXCLUI, ALTERA) VALUES (0, :G, 12, 'S', 'S', 'S', 'S')"_s, {{u"G"_s, g}});
        const qint64 u = d.insertReturning(
            u"INSERT INTO USUARIO (ID_USUARIO, NOME_USUARIO, ATIVO, ID_GRUPO_USUARIO) VALUES (0, 'Maria', '1', :G) "
            "RETURNING ID_USUARIO"_s, {{u"G"_s, g}});
        try {
            d.exec(u"DELETE FROM GRUPO_USUARIO WHERE ID_GRUPO_USUARIO = :G"_s, {{u"G"_s, g}});
            QFAIL("grupo com usuários apagado");
        } catch (const db::Error& e) {
            QCOMPARE(int(e.kind()), int(db::ErrorKind::ForeignKey));
        }
        // Sem usuários, o grupo sai e leva os seus direitos.
        d.exec(u"DELETE FROM USUARIO WHERE ID_USUARIO = :U"_s, {{u"U"_s, u}});
        d.exec(u"DELETE FROM GRUPO_USUARIO WHERE ID_GRUPO_USUARIO = :G"_s, {{u"G"_s, g}});
        QCOMPARE(d.select(u"SELECT ID_NIVEL FROM NIVEL_ACESSO_GRUPO_USUARIO WHERE ID_GRUPO_USUARIO = :G"_s,
                          {{u"G"_s, g}}).size(), size_t(0));
    }

private:
    TestDatabase m_tdb;
};

QTEST_GUILESS_MAIN(TestKeys)
#include "tst_keys.moc"
