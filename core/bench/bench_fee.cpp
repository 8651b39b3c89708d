// Tempo por chamada de TDados::CalculaEstacionamento para permanências de
// 10 minutos, 1 dia e 30 dias, sobre um banco de teste novo com uma tarifa de
// duas faixas cobrada por dia pela soma das faixas. Ao lado, a leitura mais
// simples pela mesma camada de banco (SELECT 1 FROM RDB$DATABASE) e a leitura
// das tarifas que o cálculo faz, sozinha.
#include "core/untDados.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

#include <memory>
#include <tuple>

using namespace Qt::Literals::StringLiterals;

class BenchFee : public QObject {
    Q_OBJECT

    TestDatabase m_tdb;
    RecordingDialogs m_dialogs;
    FakeClock m_clock;
    std::unique_ptr<TDados> m_dados;
    QString m_tipo;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_tdb.create(u"bench_fee"_s), qPrintable(m_tdb.error()));
        m_dados = std::make_unique<TDados>(m_dialogs, m_clock);
        m_dados->conectar(m_tdb.params());
        db::Db& db = m_dados->Conexao();
        db.action([&](db::Transaction& tx) {
            m_tipo = QString::number(tx.insertReturning(
                u"INSERT INTO TIPOS_VEICULO (ID_TIPO, DESCRICAO) VALUES (0, 'Carro') RETURNING ID_TIPO"_s));
            const qint64 tarifa = tx.insertReturning(
                u"INSERT INTO TABELA_PRECO (ID, DESCRICAO, ATIVO, VALOR_MAXIMO, TOLERANCIA, INICIO,"
                " FIM, SEG, TER, QUA, QUI, SEX, SAB, DOM, BASEAR_EM)"
                " VALUES (0, 'Padrão', 1, 0, 15, 0, 1440, 1, 1, 1, 1, 1, 1, 1, 0) RETURNING ID"_s);
            for (const auto& [de, ate, valor] : {std::tuple{"00:00", "01:00", 5.0},
                                                 std::tuple{"01:00", "02:00", 3.0}})
                tx.exec(u"INSERT INTO TABELA_PRECO_ITENS (ID, TABELA_PRECO_ID, DE, ATE, VALOR)"
                        " VALUES (0, :T, :DE, :ATE, :V)"_s,
                        {{u"T"_s, tarifa}, {u"DE"_s, QString::fromLatin1(de)},
                         {u"ATE"_s, QString::fromLatin1(ate)}, {u"V"_s, valor}});
            tx.exec(u"INSERT INTO TABELA_PRECO_VEICULO (TABELA_PRECO_ID, TIPO_VEICULO_ID)"
                    " VALUES (:T, :TIPO)"_s,
                    {{u"T"_s, tarifa}, {u"TIPO"_s, m_tipo.toInt()}});
        });
    }

    void cleanupTestCase()
    {
        m_dados.reset();
        m_tdb.drop();
    }

    void leituraVazia()
    {
        db::Db& db = m_dados->Conexao();
        int got = 0;
        QBENCHMARK {
            got = db.select(u"SELECT 1 FROM RDB$DATABASE"_s).front()[0].toInt();
        }
        QCOMPARE(got, 1);
    }

    // A leitura do cálculo sozinha: o que o cálculo custa além dela é a conta.
    void leituraTarifas()
    {
        db::Db& db = m_dados->Conexao();
        size_t got = 0;
        QBENCHMARK {
            got = db.select(TDados::SqlTarifas(), {{u"TIPO"_s, m_tipo.toInt()}}).size();
        }
        QCOMPARE(got, size_t(2));
    }

    void calculaEstacionamento_data()
    {
        QTest::addColumn<qint64>("minutos");
        QTest::addColumn<double>("valor");
        QTest::newRow("10 minutos") << qint64(10) << 0.0;
        QTest::newRow("1 dia") << qint64(24 * 60) << 13.0;
        QTest::newRow("30 dias") << qint64(30 * 24 * 60) << 245.0;
    }

    void calculaEstacionamento()
    {
        QFETCH(qint64, minutos);
        QFETCH(double, valor);
        const QDateTime entrada(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
        const QDateTime saida = entrada.addSecs(minutos * 60);
        QString tabela;
        double got = -1;
        QBENCHMARK {
            got = m_dados->CalculaEstacionamento(m_tipo, entrada, saida, tabela);
        }
        QCOMPARE(got, valor);
    }
};

QTEST_GUILESS_MAIN(BenchFee)
#include "bench_fee.moc"
