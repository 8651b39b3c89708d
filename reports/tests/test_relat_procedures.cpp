// Procedimentos dos relatórios: colunas e tipos que os modelos recebem e as
// linhas de cada filtro ("0" = todos, uma chave, as escolhas dos grupos), no
// período que as janelas passam (dia 1 às 00:00:01 até o último dia às
// 23:59:59.001).
#include "core/ReportDataset.h"
#include "core/tests/CoreFixture.h"
#include "reports/tests/ReportSeed.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

const QDateTime kIni(QDate(2026, 3, 1), QTime(0, 0, 1));
const QDateTime kFim(QDate(2026, 3, 31), QTime(23, 59, 59, 1));

QString tipo(report::FieldType t)
{
    switch (t) {
    case report::FieldType::Text: return u"text"_s;
    case report::FieldType::Integer: return u"int"_s;
    case report::FieldType::Float: return u"double"_s;
    case report::FieldType::Money: return u"money"_s;
    case report::FieldType::Date: return u"date"_s;
    case report::FieldType::DateTime: return u"timestamp"_s;
    case report::FieldType::Time: return u"time"_s;
    case report::FieldType::Blob: return u"blob"_s;
    }
    return {};
}

}  // namespace

class TestRelatProcedures : public QObject {
    Q_OBJECT

private:
    CoreFixture f;
    ReportSeed s;
    QHash<QString, int> m_keys;

    // "ana" -> a chave semeada; "0" e "" ficam como estão.
    QString key(const QString& token) const
    {
        if (token.isEmpty() || token == u"0")
            return token;
        if (!m_keys.contains(token))
            qFatal("chave desconhecida: %s", qPrintable(token));
        return QString::number(m_keys.value(token));
    }
    // As chaves da coluna, de volta aos nomes da semeadura ("k1", "l2": os
    // nomes que começam com `prefixo`; as chaves se repetem entre tabelas).
    QString tokens(const db::Rows& rows, const QString& column, const QString& prefixo) const
    {
        QStringList out;
        for (const db::Row& r : rows) {
            QString nome = u"?"_s + r.text(column);
            for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it)
                if (it.value() == r.toInt(column) && it.key().startsWith(prefixo) && it.key().size() == 2)
                    nome = it.key();
            out << nome;
        }
        return out.join(u',');
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(f.create(u"test_relat_procedures"_s), qPrintable(f.error()));
        f.loginAdmin();
        s.seed(f.db(), f.dados().pCodUsuario.toInt());
        m_keys = {{u"admin"_s, s.admin}, {u"caixa2"_s, s.caixa2}, {u"ana"_s, s.ana}, {u"bruno"_s, s.bruno},
                  {u"entrada"_s, s.entrada}, {u"saida"_s, s.saida}, {u"carro"_s, s.carro}, {u"moto"_s, s.moto},
                  {u"k1"_s, s.k1}, {u"k2"_s, s.k2}, {u"k3"_s, s.k3}, {u"k4"_s, s.k4}, {u"k5"_s, s.k5},
                  {u"l1"_s, s.l1}, {u"l2"_s, s.l2}, {u"l3"_s, s.l3}, {u"l4"_s, s.l4}, {u"mensal"_s, s.mensal},
                  {u"cafe"_s, s.cafe}, {u"agua"_s, s.agua}, {u"bala"_s, s.bala}};
    }
    void cleanupTestCase() { f.drop(); }

    // Nomes e tipos das colunas, na ordem, também sem linhas no resultado.
    void colunas_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("RELAT_MOVIMENTO_CAIXA")
            << u"select * from RELAT_MOVIMENTO_CAIXA(:DATAINI, :DATAFIM, '0')"_s
            << u"ID_CAIXA:int ID_INICIA:int DATA:timestamp DESCRICAO:text CREDITO:money DEBITO:money TICKET_ID:int"
               " CONTA_RECEBER_ID:int ORIGEM:int USUARIO_ID:int NOME_USUARIO:text TIPO_ORIGEM:text"
               " TIPO_VEICULO:text FORMA_PAGAMENTO:text"_s;
        QTest::newRow("RELAT_FLUXO_CAIXA")
            << u"select * from RELAT_FLUXO_CAIXA(CAST(:DATAINI AS DATE), CAST(:DATAFIM AS DATE), '0')"_s
            << u"ID:int DEBITO:money PESSOA_ID:int VENCIMENTO:date CREDITO:money OBSERVACAO:text QUITADO:int"
               " FORMA_PAGAMENTO:text NOME:text PAGTO_DATA:date PAGTO_VALOR:money"_s;
        QTest::newRow("RELAT_ACESSO_EQUIPAMENTO")
            << u"select * from RELAT_ACESSO_EQUIPAMENTO(:DATAINI, :DATAFIM, '0', '0', NULL, 2)"_s
            << u"ID_LOG:int DATA:timestamp DESC_EQUIPAMENTO:text NOME_PESSOA:text ENT_SAI:text EVENTO:text"
               " IDENTIFICADOR:text MOTIVO_RECUSADO:text RECUSOU:int FOTO:int"_s;
        QTest::newRow("RELAT_CONTA_RECEBER")
            << u"select * from RELAT_CONTA_RECEBER(:DATAINI, :DATAFIM, '0', 2, '0', '0', '0')"_s
            << u"ID:int ID_SERVICO:int ID_PRODUTO:int PESSOA_ID:int VENCIMENTO:date VALOR:money OBSERVACAO:text"
               " QUITADO:int QUANTIDADE:double NUMERO_RECIBO:int NOME_USUARIO:text SERVICO:text PRODUTO:text"
               " FORMA_PAGAMENTO:text NOME:text PAGTO_DATA:date PAGTO_VALOR:money"_s;
        QTest::newRow("RELAT_TICKETS")
            << u"select * from RELAT_TICKETS(:DATAINI, :DATAFIM, 0, '0', '0', 0, '0')"_s
            << u"ID:int DESC_ESTADO:text ENTRADA_DATA_HORA:timestamp PAGTO_DATA_HORA:timestamp PAGTO_VALOR:money"
               " DESC_TARIFA_USADA:text SAIDA_DATA_HORA:timestamp NOME_PESSOA:text DESC_TIPO_VEICULO:text"
               " PLACA_VEICULO:text FORMA_PAGAMENTO:text OBS:text DESCONTO:money DESC_EQUIPAMENTO_ENT:text"
               " DESC_EQUIPAMENTO_SAI:text"_s;
        QTest::newRow("RELAT_MOV_ESTOQUE")
            << u"select ID_PRODUTO, CODIGO, DESCRICAO, QUANTIDADE, DATA, OBS"
               " from RELAT_MOV_ESTOQUE(CAST(:DATAINI AS DATE), CAST(:DATAFIM AS DATE), '0')"_s
            << u"ID_PRODUTO:int CODIGO:text DESCRICAO:text QUANTIDADE:money DATA:timestamp OBS:text"_s;
    }
    void colunas()
    {
        QFETCH(QString, sql);
        QFETCH(QString, esperado);
        // Com linhas e sem nenhuma (um período vazio): os mesmos campos tipados.
        for (const int ano : {2026, 1990}) {
            const db::Binds binds{{u"DATAINI"_s, QDateTime(QDate(ano, 3, 1), kIni.time())},
                                  {u"DATAFIM"_s, QDateTime(QDate(ano, 3, 31), kFim.time())}};
            const report::Dataset ds = reportdata::select(f.db(), u"x"_s, sql, binds);
            QStringList got;
            for (const report::Field& fld : ds.fields())
                got << fld.name + u':' + tipo(fld.type);
            QCOMPARE(got.join(u' '), esperado);
            QCOMPARE(ds.rowCount() > 0, ano == 2026);
        }
    }

    void tickets_data()
    {
        QTest::addColumn<int>("filtrarPor");
        QTest::addColumn<QString>("equipamento");
        QTest::addColumn<QString>("recebidoPor");
        QTest::addColumn<int>("manual");
        QTest::addColumn<QString>("tipoVeiculo");
        QTest::addColumn<QString>("esperado");
        // Ordem da janela: pela data escolhida.
        QTest::newRow("entrada, todos") << 0 << u"0"_s << u"0"_s << 0 << u"0"_s << u"k1,k2"_s;
        QTest::newRow("pagamento, todos") << 1 << u"0"_s << u"0"_s << 0 << u"0"_s << u"k3,k1"_s;
        QTest::newRow("saída, todos") << 2 << u"0"_s << u"0"_s << 0 << u"0"_s << u"k3,k1"_s;
        QTest::newRow("chave vazia = todos") << 0 << u""_s << u""_s << 0 << u""_s << u"k1,k2"_s;
        QTest::newRow("equipamento de saída") << 0 << u"saida"_s << u"0"_s << 0 << u"0"_s << u"k1"_s;
        QTest::newRow("equipamento de entrada, saída") << 2 << u"entrada"_s << u"0"_s << 0 << u"0"_s << u"k3,k1"_s;
        QTest::newRow("recebido por") << 0 << u"0"_s << u"caixa2"_s << 0 << u"0"_s << u"k2"_s;
        QTest::newRow("recebido por, pagamento") << 1 << u"0"_s << u"caixa2"_s << 0 << u"0"_s << u"k3"_s;
        QTest::newRow("entrada manual") << 0 << u"0"_s << u"0"_s << 1 << u"0"_s << u"k2"_s;
        QTest::newRow("tipo de veículo") << 0 << u"0"_s << u"0"_s << 0 << u"carro"_s << u"k1"_s;
        QTest::newRow("filtros juntos, nada") << 0 << u"saida"_s << u"0"_s << 1 << u"0"_s << u""_s;
    }
    void tickets()
    {
        QFETCH(int, filtrarPor);
        QFETCH(QString, equipamento);
        QFETCH(QString, recebidoPor);
        QFETCH(int, manual);
        QFETCH(QString, tipoVeiculo);
        QFETCH(QString, esperado);
        static const QStringList ordem{u"ENTRADA_DATA_HORA"_s, u"PAGTO_DATA_HORA"_s, u"SAIDA_DATA_HORA"_s};
        const db::Rows rows = f.db().select(
            u"select * from RELAT_TICKETS(:DATAINI, :DATAFIM, :FILTRARPOR, :EQUIPAMENTO, :RECEBIDOPOR,"
            " :ENTRADAMANUAL, :TIPOVEICULO) ORDER BY "_s + ordem.at(filtrarPor),
            {{u"DATAINI"_s, kIni}, {u"DATAFIM"_s, kFim}, {u"FILTRARPOR"_s, filtrarPor},
             {u"EQUIPAMENTO"_s, key(equipamento)}, {u"RECEBIDOPOR"_s, key(recebidoPor)},
             {u"ENTRADAMANUAL"_s, manual}, {u"TIPOVEICULO"_s, key(tipoVeiculo)}});
        QCOMPARE(tokens(rows, u"ID"_s, u"k"_s), esperado);
    }

    // As colunas descritivas de um ticket completo.
    void ticketLinha()
    {
        const db::Rows rows = f.db().select(
            u"select * from RELAT_TICKETS(:DATAINI, :DATAFIM, 0, '0', '0', 0, '0') WHERE ID = :ID"_s,
            {{u"DATAINI"_s, kIni}, {u"DATAFIM"_s, kFim}, {u"ID"_s, s.k1}});
        QCOMPARE(int(rows.size()), 1);
        const db::Row& r = rows.front();
        QCOMPARE(r.text(u"DESC_ESTADO"), u"Saiu"_s);
        QCOMPARE(r.text(u"PLACA_VEICULO"), u"ABC1234"_s);
        QCOMPARE(r.text(u"NOME_PESSOA"), u"ANA SOUZA"_s);
        QCOMPARE(r.text(u"DESC_TIPO_VEICULO"), u"CARRO"_s);
        QCOMPARE(r.text(u"DESC_TARIFA_USADA"), u"ROTATIVO"_s);
        QCOMPARE(r.text(u"FORMA_PAGAMENTO"), u"Dinheiro"_s);
        QCOMPARE(r.text(u"DESC_EQUIPAMENTO_ENT"), u"CANCELA ENTRADA"_s);
        QCOMPARE(r.text(u"DESC_EQUIPAMENTO_SAI"), u"CANCELA SAIDA"_s);
        QCOMPARE(Money::fromDb(r.value(u"PAGTO_VALOR"), 2), Money::fromCents(1250));
    }

    void acessos_data()
    {
        QTest::addColumn<QString>("equipamento");
        QTest::addColumn<QString>("pessoa");
        QTest::addColumn<int>("recusado");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("liberados") << u"0"_s << u"0"_s << 0 << u"l1,l3"_s;
        QTest::newRow("recusados") << u"0"_s << u"0"_s << 1 << u"l2"_s;
        QTest::newRow("todos") << u"0"_s << u"0"_s << 2 << u"l1,l2,l3"_s;
        QTest::newRow("chave vazia = todos") << u""_s << u""_s << 2 << u"l1,l2,l3"_s;
        QTest::newRow("equipamento") << u"entrada"_s << u"0"_s << 2 << u"l1,l3"_s;
        QTest::newRow("pessoa") << u"0"_s << u"bruno"_s << 2 << u"l2,l3"_s;
        QTest::newRow("pessoa liberada") << u"0"_s << u"bruno"_s << 0 << u"l3"_s;
        QTest::newRow("equipamento e pessoa, nada") << u"saida"_s << u"ana"_s << 2 << u""_s;
    }
    void acessos()
    {
        QFETCH(QString, equipamento);
        QFETCH(QString, pessoa);
        QFETCH(int, recusado);
        QFETCH(QString, esperado);
        const db::Rows rows = f.db().select(
            u"select * from RELAT_ACESSO_EQUIPAMENTO(:DATAINI, :DATAFIM, :EQUIPAMENTO, :PESSOA, :ENTRADA, :RECUSADO)"
            " ORDER BY DATA"_s,
            {{u"DATAINI"_s, kIni}, {u"DATAFIM"_s, kFim}, {u"EQUIPAMENTO"_s, key(equipamento)},
             {u"PESSOA"_s, key(pessoa)}, {u"ENTRADA"_s, db::null<QString>()}, {u"RECUSADO"_s, recusado}});
        QCOMPARE(tokens(rows, u"ID_LOG"_s, u"l"_s), esperado);
        for (const db::Row& r : rows) {
            const int id = r.toInt(u"ID_LOG");
            QCOMPARE(r.toInt(u"FOTO"), id == s.l1 ? 2 : 0);
            QCOMPARE(r.text(u"ENT_SAI"), id == s.l2 ? u"Saída"_s : u"Entrada"_s);
            QCOMPARE(r.toInt(u"RECUSOU"), id == s.l2 ? 1 : 0);
            QCOMPARE(r.text(u"MOTIVO_RECUSADO"), id == s.l2 ? u"Fora do horário"_s : QString());
            QCOMPARE(r.text(u"NOME_PESSOA"), id == s.l1 ? u"ANA SOUZA"_s : u"BRUNO LIMA"_s);
        }
    }

    void movimentoCaixa_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("todos") << u"0"_s << u"ABERTURA:Abertura:100,00;SANGRIA:Sangria:-30,00;"
                                           "ABERTURA CAIXA DOIS:Abertura:50,00"_s;
        QTest::newRow("chave vazia = todos") << u""_s << u"ABERTURA:Abertura:100,00;SANGRIA:Sangria:-30,00;"
                                                       "ABERTURA CAIXA DOIS:Abertura:50,00"_s;
        QTest::newRow("administrador") << u"admin"_s << u"ABERTURA:Abertura:100,00;SANGRIA:Sangria:-30,00"_s;
        QTest::newRow("caixa dois") << u"caixa2"_s << u"ABERTURA CAIXA DOIS:Abertura:50,00"_s;
    }
    void movimentoCaixa()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, esperado);
        const db::Rows rows = f.db().select(u"select * from RELAT_MOVIMENTO_CAIXA(:DATAINI, :DATAFIM, :ID_USUARIO)"_s,
                                            {{u"DATAINI"_s, kIni}, {u"DATAFIM"_s, kFim},
                                             {u"ID_USUARIO"_s, key(usuario)}});
        QStringList got;
        for (const db::Row& r : rows) {
            const Money saldo = Money::fromDb(r.value(u"CREDITO"), 2) - Money::fromDb(r.value(u"DEBITO"), 2);
            got << r.text(u"DESCRICAO") + u':' + r.text(u"TIPO_ORIGEM") + u':' + saldo.toBR();
        }
        QCOMPARE(got.join(u';'), esperado);
        for (const db::Row& r : rows)
            QCOMPARE(r.text(u"NOME_USUARIO"),
                     r.toInt(u"USUARIO_ID") == s.admin ? f.dados().pNomeUsuario : u"Caixa Dois"_s);
    }

    void contasReceber_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<int>("situacao");
        QTest::addColumn<QString>("produto");
        QTest::addColumn<QString>("servico");
        QTest::addColumn<QString>("pessoa");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("abertas") << u"0"_s << 0 << u"0"_s << u"0"_s << u"0"_s << u"R2"_s;
        QTest::newRow("quitadas") << u"0"_s << 1 << u"0"_s << u"0"_s << u"0"_s << u"R1"_s;
        QTest::newRow("todas") << u"0"_s << 2 << u"0"_s << u"0"_s << u"0"_s << u"R1,R2"_s;
        QTest::newRow("chave vazia = todas") << u""_s << 2 << u""_s << u""_s << u""_s << u"R1,R2"_s;
        QTest::newRow("recebida por caixa dois") << u"caixa2"_s << 2 << u"0"_s << u"0"_s << u"0"_s << u"R1"_s;
        QTest::newRow("gravada pelo administrador") << u"admin"_s << 2 << u"0"_s << u"0"_s << u"0"_s << u"R2"_s;
        QTest::newRow("produto") << u"0"_s << 2 << u"cafe"_s << u"0"_s << u"0"_s << u"R2"_s;
        QTest::newRow("serviço") << u"0"_s << 2 << u"0"_s << u"mensal"_s << u"0"_s << u"R1"_s;
        QTest::newRow("pessoa") << u"0"_s << 2 << u"0"_s << u"0"_s << u"ana"_s << u"R1"_s;
        QTest::newRow("pessoa em aberto, nada") << u"0"_s << 0 << u"0"_s << u"0"_s << u"ana"_s << u""_s;
    }
    void contasReceber()
    {
        QFETCH(QString, usuario);
        QFETCH(int, situacao);
        QFETCH(QString, produto);
        QFETCH(QString, servico);
        QFETCH(QString, pessoa);
        QFETCH(QString, esperado);
        const db::Rows rows = f.db().select(
            u"select * from RELAT_CONTA_RECEBER(:DATAINI, :DATAFIM, :ID_USUARIO, :SITUACAO, :PRODUTO_ID,"
            " :SERVICO_ID, :PESSOA) ORDER BY VENCIMENTO"_s,
            {{u"DATAINI"_s, kIni}, {u"DATAFIM"_s, kFim}, {u"ID_USUARIO"_s, key(usuario)},
             {u"SITUACAO"_s, situacao}, {u"PRODUTO_ID"_s, key(produto)}, {u"SERVICO_ID"_s, key(servico)},
             {u"PESSOA"_s, key(pessoa)}});
        QStringList got;
        for (const db::Row& r : rows)
            got << r.text(u"OBSERVACAO").section(u' ', 0, 0);
        QCOMPARE(got.join(u','), esperado);
        for (const db::Row& r : rows) {
            if (r.toInt(u"ID") == s.r1) {
                QCOMPARE(r.text(u"NOME"), u"ANA SOUZA"_s);
                QCOMPARE(r.text(u"SERVICO"), u"MENSALIDADE"_s);
                QCOMPARE(r.text(u"NOME_USUARIO"), u"Caixa Dois"_s);
                QCOMPARE(r.value(u"PAGTO_DATA").toDate(), QDate(2026, 3, 6));
                QCOMPARE(Money::fromDb(r.value(u"PAGTO_VALOR"), 2), Money::fromCents(15000));
                QCOMPARE(r.text(u"FORMA_PAGAMENTO"), u"Dinheiro"_s);
                QVERIFY(r.toInt(u"NUMERO_RECIBO") > 0);
            } else {
                QCOMPARE(r.text(u"PRODUTO"), u"CAFE"_s);
                QVERIFY(r.isNull(u"PAGTO_DATA"));
                QCOMPARE(Money::fromDb(r.value(u"VALOR"), 2), Money::fromCents(3000));
            }
        }
    }

    void fluxoCaixa_data()
    {
        QTest::addColumn<QString>("projecao");
        QTest::addColumn<QString>("esperado");
        // Normal: o que vence no período, pelo vencimento; Projeção: o que foi
        // pago no período, pela data do pagamento.
        QTest::newRow("normal") << u"0"_s << u"R1:+150,00;C1:-200,00;R2:+30,00"_s;
        QTest::newRow("projeção") << u"1"_s << u"R4:+150,00;C2:-80,00;R1:+150,00"_s;
    }
    void fluxoCaixa()
    {
        QFETCH(QString, projecao);
        QFETCH(QString, esperado);
        const QString ordem = projecao == u"1" ? u"PAGTO_DATA"_s : u"VENCIMENTO"_s;
        const db::Rows rows = f.db().select(
            u"select * from RELAT_FLUXO_CAIXA(:DATAINI, :DATAFIM, :PROJECAO) ORDER BY "_s + ordem,
            {{u"DATAINI"_s, kIni.date()}, {u"DATAFIM"_s, kFim.date()}, {u"PROJECAO"_s, projecao}});
        QStringList got;
        for (const db::Row& r : rows) {
            const Money credito = Money::fromDb(r.value(u"CREDITO"), 2);
            const Money debito = Money::fromDb(r.value(u"DEBITO"), 2);
            got << r.text(u"OBSERVACAO").section(u' ', 0, 0) + u':'
                       + (credito.isZero() ? u'-' + debito.toBR() : u'+' + credito.toBR());
        }
        QCOMPARE(got.join(u';'), esperado);
    }

    void movEstoque_data()
    {
        QTest::addColumn<QString>("produto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("café") << u"cafe"_s << u"CAFE:10,0000:COMPRA;CAFE:-2,0000:VENDA"_s;
        QTest::newRow("água") << u"agua"_s << u"AGUA:5,0000:COMPRA AGUA"_s;
        QTest::newRow("inativo também") << u"bala"_s << u"BALA:7,0000:BALA"_s;
    }
    void movEstoque()
    {
        QFETCH(QString, produto);
        QFETCH(QString, esperado);
        const db::Rows rows = f.db().select(
            u"select ID_PRODUTO, CODIGO, DESCRICAO, QUANTIDADE, DATA, OBS"
            " from RELAT_MOV_ESTOQUE(:DATAINI, :DATAFIM, :PRODUTO)"_s,
            {{u"DATAINI"_s, kIni.date()}, {u"DATAFIM"_s, kFim.date()}, {u"PRODUTO"_s, key(produto)}});
        QStringList got;
        for (const db::Row& r : rows) {
            QCOMPARE(r.toInt(u"ID_PRODUTO"), m_keys.value(produto));
            got << r.text(u"DESCRICAO") + u':' + Money::fromDb(r.value(u"QUANTIDADE"), 4).toBR(4) + u':'
                       + r.text(u"OBS");
        }
        QCOMPARE(got.join(u';'), esperado);
    }
};

QTEST_GUILESS_MAIN(TestRelatProcedures)
#include "test_relat_procedures.moc"
