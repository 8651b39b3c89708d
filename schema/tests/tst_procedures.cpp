#include "schema/DatabaseCreator.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// Os oito procedimentos sobre um caixa, tickets, contas, acessos e estoque de
// exemplo (procedure_fixture.sql), com as linhas esperadas escritas aqui.
// Bordas: linha às 23:30 do último dia entra, às 00:00 do dia seguinte não;
// vencimento (DATE) no dia 1 entra com início às 00:00:01; filtros '0', '' e
// NULL são "sem filtro"; nome de operador com 26 caracteres.
namespace {

const QString kMonthStart = u"2024-03-01 00:00:01"_s;
const QString kMonthEnd = u"2024-03-31 23:59:59.001"_s;

// "NOME=valor" separados por ";": 'texto', NULL, data, data e hora, inteiro.
db::Binds parseBinds(const QString& spec)
{
    db::Binds binds;
    for (const QString& part : spec.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        const QString name = part.left(eq).trimmed();
        QString v = part.mid(eq + 1);
        if (v == u"M0")
            v = kMonthStart;
        else if (v == u"M1")
            v = kMonthEnd;
        QVariant value;
        if (v == u"NULL")
            value = db::null<QString>();
        else if (v.startsWith(u'\'') && v.endsWith(u'\''))
            value = v.mid(1, v.size() - 2);
        else if (v.size() == 10 && v[4] == u'-')
            value = QDate::fromString(v, u"yyyy-MM-dd"_s);
        else if (v.size() >= 19 && v[4] == u'-')
            value = QDateTime(QDate::fromString(v.left(10), u"yyyy-MM-dd"_s),
                              QTime::fromString(v.mid(11), v.size() > 19 ? u"HH:mm:ss.zzz"_s : u"HH:mm:ss"_s), Qt::UTC);
        else
            value = v.toInt();
        binds.emplace_back(name, value);
    }
    return binds;
}

QString show(const QVariant& v)
{
    if (v.isNull())
        return u"NULL"_s;
    switch (v.typeId()) {
    case QMetaType::QDateTime: return v.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
    case QMetaType::QDate: return v.toDate().toString(u"yyyy-MM-dd"_s);
    default: return v.toString();
    }
}

bool same(const QString& expected, const QVariant& actual)
{
    const QString a = show(actual);
    if (expected == a)
        return true;
    bool okE = false, okA = false;
    const double e = expected.toDouble(&okE);
    const double d = a.toDouble(&okA);
    return okE && okA && expected.contains(u'.') && qAbs(e - d) < 1e-6;
}

}  // namespace

class TestProcedures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_tdb.create(u"test_schema_procedures"_s), qPrintable(m_tdb.error()));
        QFile f(QStringLiteral(PROCEDURE_FIXTURE));
        QVERIFY(f.open(QIODevice::ReadOnly));
        for (const QString& statement : schema::splitScript(QString::fromUtf8(f.readAll())))
            m_tdb.db().exec(statement);
    }
    void cleanupTestCase() { m_tdb.drop(); }

    void rows_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("binds");
        QTest::addColumn<QString>("columns");     // colunas conferidas, separadas por "|"
        QTest::addColumn<QStringList>("expected"); // uma linha por item, valores separados por "|"

        const QString mov = u"SELECT * FROM RELAT_MOVIMENTO_CAIXA(:DATAINI, :DATAFIM, :ID_USUARIO)"_s;
        const QString flux = u"SELECT * FROM RELAT_FLUXO_CAIXA(:DATAINI, :DATAFIM, :PROJECAO)"_s;
        const QString acc = u"SELECT * FROM RELAT_ACESSO_EQUIPAMENTO(:DATAINI, :DATAFIM, :EQUIPAMENTO, :PESSOA, "
                            ":ENTRADA, :RECUSADO) ORDER BY DATA, ID_LOG"_s;
        const QString cr = u"SELECT * FROM RELAT_CONTA_RECEBER(:DATAINI, :DATAFIM, :ID_USUARIO, :SITUACAO, "
                           ":PRODUTO_ID, :SERVICO_ID, :PESSOA) ORDER BY VENCIMENTO, ID"_s;
        const QString tk = u"SELECT * FROM RELAT_TICKETS(:DATAINI, :DATAFIM, :FILTRARPOR, :EQUIPAMENTO, "
                           ":RECEBIDOPOR, :ENTRADAMANUAL, :TIPOVEICULO)"_s;
        const QString est = u"SELECT * FROM RELAT_MOV_ESTOQUE(:DATAINI, :DATAFIM, :PRODUTO)"_s;
        const QString m = u"DATAINI=M0;DATAFIM=M1;"_s;

        // EXIBE_CAIXA: uma linha por movimento, nome longo do operador inteiro.
        QTest::newRow("exibe caixa 1") << u"SELECT * FROM EXIBE_CAIXA(:CAIXA)"_s << u"CAIXA=1"_s
            << u"ID_CAIXA|CREDITO|DEBITO|ORIGEM|NOME_USUARIO|TIPO_ORIGEM|TIPO_VEICULO|FORMA_PAGAMENTO"_s
            << QStringList{u"1|100.00|0.00|0|Maria Aparecida dos Santos|Abertura|NULL|Dinheiro"_s,
                           u"2|12.50|NULL|4|Maria Aparecida dos Santos|Pagamento Ticket|CARRO|Cartão Crédito"_s,
                           u"3|153.30|NULL|5|Maria Aparecida dos Santos|Recebimento Conta|NULL|Dinheiro"_s,
                           u"4|7.00|NULL|7|Maria Aparecida dos Santos|Venda Produto|NULL|Dinheiro"_s,
                           u"5|0.00|20.00|6|Maria Aparecida dos Santos|Outras Saidas|NULL|Dinheiro"_s,
                           u"6|0.00|252.80|1|Maria Aparecida dos Santos|Fechamento|NULL|Dinheiro"_s};
        QTest::newRow("exibe caixa 2") << u"SELECT * FROM EXIBE_CAIXA(:CAIXA)"_s << u"CAIXA=2"_s
            << u"ID_CAIXA|NOME_USUARIO|TIPO_ORIGEM|TIPO_VEICULO"_s
            << QStringList{u"7|João|Abertura|NULL"_s, u"8|João|Sangria|NULL"_s, u"9|João|Entrada de Troco|NULL"_s,
                           u"10|João|Pagamento Ticket|CARRO"_s};
        QTest::newRow("exibe caixa inexistente") << u"SELECT * FROM EXIBE_CAIXA(:CAIXA)"_s << u"CAIXA=99"_s
            << u"ID_CAIXA"_s << QStringList{};
        QTest::newRow("resumido 1") << u"SELECT * FROM EXIBE_CAIXA_RESUMIDO(:CAIXA) ORDER BY ORIGEM"_s << u"CAIXA=1"_s
            << u"ORIGEM|TIPO_ORIGEM|CREDITO|DEBITO"_s
            << QStringList{u"0|Abertura|100.00|0.00"_s, u"1|Fechamento|0.00|252.80"_s,
                           u"4|Pagamento Ticket|12.50|0.00"_s, u"5|Recebimento Conta|153.30|0.00"_s,
                           u"6|Outras Saidas|0.00|20.00"_s, u"7|Venda Produto|7.00|0.00"_s};
        QTest::newRow("resumido vazio") << u"SELECT * FROM EXIBE_CAIXA_RESUMIDO(:CAIXA)"_s << u"CAIXA=99"_s
            << u"ORIGEM"_s << QStringList{};

        // RELAT_MOVIMENTO_CAIXA
        const QStringList march{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s};
        QTest::newRow("mov mes '0'") << mov << m + u"ID_USUARIO='0'"_s << u"ID_CAIXA"_s << march;
        QTest::newRow("mov mes ''") << mov << m + u"ID_USUARIO=''"_s << u"ID_CAIXA"_s << march;
        QTest::newRow("mov mes NULL") << mov << m + u"ID_USUARIO=NULL"_s << u"ID_CAIXA"_s << march;
        QTest::newRow("mov operador 2") << mov << m + u"ID_USUARIO='2'"_s << u"ID_CAIXA"_s << march;
        QTest::newRow("mov operador 3") << mov << m + u"ID_USUARIO='3'"_s << u"ID_CAIXA"_s << QStringList{};
        QTest::newRow("mov dois dias") << mov << u"DATAINI=2024-03-31 12:00:00;DATAFIM=2024-04-01 00:00:00;ID_USUARIO='0'"_s
            << u"ID_CAIXA"_s << QStringList{u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s, u"10"_s};
        QTest::newRow("mov dois dias operador 3")
            << mov << u"DATAINI=2024-03-31 12:00:00;DATAFIM=2024-04-01 00:00:00;ID_USUARIO='3'"_s << u"ID_CAIXA"_s
            << QStringList{u"7"_s, u"8"_s, u"9"_s, u"10"_s};

        // RELAT_FLUXO_CAIXA: contas a receber, depois a pagar.
        const QStringList fluxMarch{u"4|0.00|99.99|BRUNO LIMA|Transf. Bancária"_s, u"1|0.00|150.00|ANA PAULA|Dinheiro"_s,
                                    u"2|0.00|7.00|BRUNO LIMA|"_s, u"1|131072.01|0.00|NULL|Transf. Bancária"_s,
                                    u"2|80.00|0.00|NULL|"_s};
        QTest::newRow("fluxo vencimento") << flux << u"DATAINI=2024-03-01;DATAFIM=2024-03-31;PROJECAO='0'"_s
            << u"ID|DEBITO|CREDITO|NOME|FORMA_PAGAMENTO"_s << fluxMarch;
        QTest::newRow("fluxo NULL") << flux << u"DATAINI=2024-03-01;DATAFIM=2024-03-31;PROJECAO=NULL"_s
            << u"ID|DEBITO|CREDITO|NOME|FORMA_PAGAMENTO"_s << fluxMarch;
        QTest::newRow("fluxo projecao") << flux << u"DATAINI=2024-03-01;DATAFIM=2024-03-31;PROJECAO='1'"_s
            << u"ID|DEBITO|CREDITO"_s << QStringList{u"1|0.00|150.00"_s, u"1|131072.01|0.00"_s};
        QTest::newRow("fluxo abril projecao") << flux << u"DATAINI=2024-04-01;DATAFIM=2024-04-30;PROJECAO='1'"_s
            << u"ID|CREDITO|PAGTO_VALOR"_s << QStringList{u"4|99.99|101.99"_s};
        QTest::newRow("fluxo abril") << flux << u"DATAINI=2024-04-01;DATAFIM=2024-04-30;PROJECAO='0'"_s
            << u"ID|DEBITO|CREDITO"_s << QStringList{u"3|0.00|150.00"_s, u"3|45.50|0.00"_s};

        // RELAT_ACESSO_EQUIPAMENTO
        const QStringList accAll{u"5"_s, u"2"_s, u"3"_s, u"6"_s, u"1"_s};
        QTest::newRow("acessos '0'") << acc << m + u"EQUIPAMENTO='0';PESSOA='0';ENTRADA=NULL;RECUSADO=2"_s
            << u"ID_LOG"_s << accAll;
        QTest::newRow("acessos ''") << acc << m + u"EQUIPAMENTO='';PESSOA='';ENTRADA=NULL;RECUSADO=2"_s
            << u"ID_LOG"_s << accAll;
        QTest::newRow("acessos NULL") << acc << m + u"EQUIPAMENTO=NULL;PESSOA=NULL;ENTRADA=NULL;RECUSADO=2"_s
            << u"ID_LOG|DESC_EQUIPAMENTO|NOME_PESSOA|ENT_SAI|RECUSOU|FOTO"_s
            << QStringList{u"5|NULL|NULL|Entrada|0|0"_s, u"2|CANCELA ENTRADA|NULL|Entrada|1|1"_s,
                           u"3|CANCELA SAÍDA|BRUNO LIMA|Saída|0|0"_s, u"6|CANCELA SAÍDA|NULL|Saída|0|0"_s,
                           u"1|CANCELA ENTRADA|ANA PAULA|Entrada|0|2"_s};
        QTest::newRow("acessos liberados") << acc << m + u"EQUIPAMENTO='0';PESSOA='0';ENTRADA=NULL;RECUSADO=0"_s
            << u"ID_LOG"_s << QStringList{u"5"_s, u"3"_s, u"6"_s, u"1"_s};
        QTest::newRow("acessos recusados, ENTRADA ignorada")
            << acc << m + u"EQUIPAMENTO='0';PESSOA='0';ENTRADA='1';RECUSADO=1"_s << u"ID_LOG"_s << QStringList{u"2"_s};
        QTest::newRow("acessos equipamento 1") << acc << m + u"EQUIPAMENTO='1';PESSOA='0';ENTRADA=NULL;RECUSADO=2"_s
            << u"ID_LOG"_s << QStringList{u"2"_s, u"1"_s};
        QTest::newRow("acessos pessoa 1") << acc << m + u"EQUIPAMENTO='0';PESSOA='1';ENTRADA=NULL;RECUSADO=2"_s
            << u"ID_LOG"_s << QStringList{u"1"_s};
        QTest::newRow("acessos 1 de abril")
            << acc << u"DATAINI=2024-04-01 00:00:00;DATAFIM=2024-04-01 00:00:00;EQUIPAMENTO='0';PESSOA='0';ENTRADA=NULL;RECUSADO=2"_s
            << u"ID_LOG"_s << QStringList{u"4"_s};

        // RELAT_CONTA_RECEBER
        const QString f0 = u"PRODUTO_ID='0';SERVICO_ID='0';PESSOA='0'"_s;
        QTest::newRow("receber tudo '0'") << cr << m + u"ID_USUARIO='0';SITUACAO=2;"_s + f0
            << u"ID|VALOR|NOME_USUARIO|SERVICO|PRODUTO|NOME|PAGTO_VALOR|NUMERO_RECIBO"_s
            << QStringList{u"4|99.99|João|MENSALIDADE CARRO|NULL|BRUNO LIMA|101.99|2"_s,
                           u"1|150.00|Maria Aparecida dos Santos|MENSALIDADE CARRO|NULL|ANA PAULA|153.30|1"_s,
                           u"2|7.00|João|NULL|ÁGUA|BRUNO LIMA|NULL|NULL"_s};
        QTest::newRow("receber tudo ''") << cr << m + u"ID_USUARIO='';SITUACAO=2;PRODUTO_ID='';SERVICO_ID='';PESSOA=''"_s
            << u"ID"_s << QStringList{u"4"_s, u"1"_s, u"2"_s};
        QTest::newRow("receber tudo NULL") << cr << m + u"ID_USUARIO=NULL;SITUACAO=2;PRODUTO_ID=NULL;SERVICO_ID=NULL;PESSOA=NULL"_s
            << u"ID"_s << QStringList{u"4"_s, u"1"_s, u"2"_s};
        QTest::newRow("receber abertos") << cr << m + u"ID_USUARIO='0';SITUACAO=0;"_s + f0 << u"ID"_s << QStringList{u"2"_s};
        QTest::newRow("receber quitados") << cr << m + u"ID_USUARIO='0';SITUACAO=1;"_s + f0 << u"ID"_s
            << QStringList{u"4"_s, u"1"_s};
        QTest::newRow("receber usuario 2") << cr << m + u"ID_USUARIO='2';SITUACAO=2;"_s + f0 << u"ID"_s << QStringList{u"1"_s};
        QTest::newRow("receber usuario 3") << cr << m + u"ID_USUARIO='3';SITUACAO=2;"_s + f0 << u"ID"_s
            << QStringList{u"4"_s, u"2"_s};
        QTest::newRow("receber produto 1") << cr << m + u"ID_USUARIO='0';SITUACAO=2;PRODUTO_ID='1';SERVICO_ID='0';PESSOA='0'"_s
            << u"ID"_s << QStringList{u"2"_s};
        QTest::newRow("receber servico 1") << cr << m + u"ID_USUARIO='0';SITUACAO=2;PRODUTO_ID='0';SERVICO_ID='1';PESSOA='0'"_s
            << u"ID"_s << QStringList{u"4"_s, u"1"_s};
        QTest::newRow("receber pessoa 2") << cr << m + u"ID_USUARIO='0';SITUACAO=2;PRODUTO_ID='0';SERVICO_ID='0';PESSOA='2'"_s
            << u"ID"_s << QStringList{u"4"_s, u"2"_s};
        QTest::newRow("receber virada do mes")
            << cr << u"DATAINI=2024-03-31 23:59:59;DATAFIM=2024-04-01 00:00:00;ID_USUARIO='0';SITUACAO=2;"_s + f0
            << u"ID"_s << QStringList{u"2"_s, u"3"_s};

        // RELAT_TICKETS (o cancelado nunca aparece)
        const QString t0 = u"EQUIPAMENTO='0';RECEBIDOPOR='0';ENTRADAMANUAL=0;TIPOVEICULO='0'"_s;
        QTest::newRow("tickets entrada") << tk << m + u"FILTRARPOR=0;"_s + t0
            << u"ID|DESC_ESTADO|PAGTO_VALOR|DESC_TARIFA_USADA|NOME_PESSOA|DESC_TIPO_VEICULO|PLACA_VEICULO|FORMA_PAGAMENTO|DESCONTO|DESC_EQUIPAMENTO_ENT|DESC_EQUIPAMENTO_SAI"_s
            << QStringList{u"1|Saiu|12.50|TARIFA PADRÃO|ANA PAULA|CARRO|ABC1D23|Cartão Crédito|1.50|NULL|CANCELA SAÍDA"_s,
                           u"2|Aberto|0.00|NULL|NULL|MOTO|NULL||NULL|CANCELA ENTRADA|NULL"_s};
        QTest::newRow("tickets filtros ''") << tk << m + u"FILTRARPOR=0;EQUIPAMENTO='';RECEBIDOPOR='';ENTRADAMANUAL=0;TIPOVEICULO=''"_s
            << u"ID"_s << QStringList{u"1"_s, u"2"_s};
        QTest::newRow("tickets tudo NULL") << tk << m + u"FILTRARPOR=NULL;EQUIPAMENTO=NULL;RECEBIDOPOR=NULL;ENTRADAMANUAL=NULL;TIPOVEICULO=NULL"_s
            << u"ID"_s << QStringList{u"1"_s, u"2"_s};
        QTest::newRow("tickets pagamento") << tk << m + u"FILTRARPOR=1;"_s + t0 << u"ID"_s << QStringList{u"1"_s};
        QTest::newRow("tickets saida") << tk << m + u"FILTRARPOR=2;"_s + t0 << u"ID"_s << QStringList{u"1"_s};
        QTest::newRow("tickets entrada manual") << tk << m + u"FILTRARPOR=0;EQUIPAMENTO='0';RECEBIDOPOR='0';ENTRADAMANUAL=1;TIPOVEICULO='0'"_s
            << u"ID"_s << QStringList{u"1"_s};
        QTest::newRow("tickets equipamento saida 2") << tk << m + u"FILTRARPOR=0;EQUIPAMENTO='2';RECEBIDOPOR='0';ENTRADAMANUAL=0;TIPOVEICULO='0'"_s
            << u"ID"_s << QStringList{u"1"_s};
        QTest::newRow("tickets recebido por 2") << tk << m + u"FILTRARPOR=0;EQUIPAMENTO='0';RECEBIDOPOR='2';ENTRADAMANUAL=0;TIPOVEICULO='0'"_s
            << u"ID"_s << QStringList{u"1"_s};
        QTest::newRow("tickets tipo 2") << tk << m + u"FILTRARPOR=0;EQUIPAMENTO='0';RECEBIDOPOR='0';ENTRADAMANUAL=0;TIPOVEICULO='2'"_s
            << u"ID"_s << QStringList{u"2"_s};
        QTest::newRow("tickets abril") << tk << u"DATAINI=2024-04-01 00:00:00;DATAFIM=2024-04-30 00:00:00;FILTRARPOR=0;"_s + t0
            << u"ID|DESC_ESTADO|FORMA_PAGAMENTO"_s << QStringList{u"3|Pago|Dinheiro"_s};

        // RELAT_MOV_ESTOQUE
        QTest::newRow("estoque produto 1") << est << u"DATAINI=2024-03-01;DATAFIM=2024-03-31;PRODUTO='1'"_s
            << u"ID_PRODUTO|CODIGO|DESCRICAO|QUANTIDADE|DATA|OBS"_s
            << QStringList{u"1|1|ÁGUA|24.0000|2024-03-01 00:00:00|COMPRA"_s,
                           u"1|1|ÁGUA|-2.0000|2024-03-20 11:00:00|VENDA"_s,
                           u"1|1|ÁGUA|-2.0000|2024-03-31 23:30:00|VENDA CONTA RECEBER"_s};
        const QStringList allStock{u"1|24.0000"_s, u"2|10.0000"_s, u"1|-2.0000"_s, u"1|-2.0000"_s};
        QTest::newRow("estoque '0'") << est << u"DATAINI=2024-03-01;DATAFIM=2024-03-31;PRODUTO='0'"_s
            << u"ID_PRODUTO|QUANTIDADE"_s << allStock;
        QTest::newRow("estoque ''") << est << u"DATAINI=2024-03-01;DATAFIM=2024-03-31;PRODUTO=''"_s
            << u"ID_PRODUTO|QUANTIDADE"_s << allStock;
        QTest::newRow("estoque NULL") << est << u"DATAINI=2024-03-01;DATAFIM=2024-03-31;PRODUTO=NULL"_s
            << u"ID_PRODUTO|QUANTIDADE"_s << allStock;
        QTest::newRow("estoque 1 de abril") << est << u"DATAINI=2024-04-01;DATAFIM=2024-04-01;PRODUTO='1'"_s
            << u"ID_PRODUTO|QUANTIDADE"_s << QStringList{u"1|1.0000"_s};
        QTest::newRow("estoque produto inexistente") << est << u"DATAINI=2024-03-01;DATAFIM=2024-03-31;PRODUTO='99'"_s
            << u"ID_PRODUTO"_s << QStringList{};
    }
    void rows()
    {
        QFETCH(QString, call);
        QFETCH(QString, binds);
        QFETCH(QString, columns);
        QFETCH(QStringList, expected);
        const db::Rows rows = m_tdb.db().select(call, parseBinds(binds));
        QStringList got;
        for (const db::Row& r : rows) {
            QStringList values;
            for (const QString& c : columns.split(u'|'))
                values << show(r.value(c));
            got << values.join(u'|');
        }
        QCOMPARE(int(rows.size()), int(expected.size()));
        const QStringList cols = columns.split(u'|');
        for (int i = 0; i < int(rows.size()); ++i) {
            const QStringList want = expected.at(i).split(u'|');
            for (int c = 0; c < cols.size(); ++c)
                QVERIFY2(same(want.at(c), rows[size_t(i)].value(cols.at(c))),
                         qPrintable(u"linha %1, %2: esperado \"%3\", veio \"%4\"\n%5"_s.arg(i + 1).arg(cols.at(c), want.at(c),
                                    show(rows[size_t(i)].value(cols.at(c))), got.join(u'\n'))));
        }
    }

    void nonNumericKeyIsAnError()
    {
        bool thrown = false;
        try {
            m_tdb.db().select(u"SELECT * FROM RELAT_MOV_ESTOQUE(:DATAINI, :DATAFIM, :PRODUTO)"_s,
                              parseBinds(u"DATAINI=2024-03-01;DATAFIM=2024-03-31;PRODUTO='abc'"_s));
        } catch (const db::Error&) {
            thrown = true;
        }
        QVERIFY(thrown);
    }

private:
    TestDatabase m_tdb;
};

QTEST_GUILESS_MAIN(TestProcedures)
#include "tst_procedures.moc"
