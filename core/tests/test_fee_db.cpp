// Tarifa pelo módulo de dados, sobre um banco de verdade: a mesma tabela de
// casos da suíte pura, a escolha das tarifas pelo banco e o número de comandos.
#include "core/tests/CoreFixture.h"
#include "core/tests/FeeCases.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using feecases::Tariff;
using feecases::Tariffs;

class TestFeeDb : public QObject {
    Q_OBJECT

    CoreFixture f;
    int m_carro = 0;
    int m_moto = 0;

    int addTipo(const QString& descricao)
    {
        return int(f.db().insertReturning(
            u"INSERT INTO TIPOS_VEICULO (ID_TIPO, DESCRICAO) VALUES (0, :D) RETURNING ID_TIPO"_s,
            {{u"D"_s, descricao}}));
    }

    // Troca as tarifas do banco por estas, ligadas ao tipo `tipo`.
    void storeTariffs(const Tariffs& tariffs, int tipo, const QVariant& ativo = 1)
    {
        f.db().action([&](db::Transaction& tx) {
            tx.exec(u"DELETE FROM TABELA_PRECO"_s);
            for (const Tariff& t : tariffs) {
                db::Binds tarifa{{u"ID"_s, t.id}, {u"DESCRICAO"_s, t.descricao},
                                 {u"ATIVO"_s, ativo}, {u"VALOR_MAXIMO"_s, t.valorMaximo.bind2()},
                                 {u"TOLERANCIA"_s, t.tolerancia}, {u"INICIO"_s, t.inicio},
                                 {u"FIM"_s, t.fim}, {u"BASEAR_EM"_s, t.basearEm}};
                for (size_t c = 0; c < t.semana.size(); ++c)
                    tarifa.emplace_back(fee::kWeekdayColumns[c].nome.toString(), t.semana[c]);
                tx.exec(u"INSERT INTO TABELA_PRECO (ID, DESCRICAO, ATIVO, VALOR_MAXIMO, TOLERANCIA,"
                        " INICIO, FIM, SEG, TER, QUA, QUI, SEX, SAB, DOM, BASEAR_EM)"
                        " VALUES (:ID, :DESCRICAO, :ATIVO, :VALOR_MAXIMO, :TOLERANCIA, :INICIO, :FIM,"
                        " :SEG, :TER, :QUA, :QUI, :SEX, :SAB, :DOM, :BASEAR_EM)"_s,
                        tarifa);
                for (int i = 0; i < int(t.faixas.size()); ++i) {
                    const fee::TariffBand& b = t.faixas[i];
                    tx.exec(u"INSERT INTO TABELA_PRECO_ITENS (ID, TABELA_PRECO_ID, DE, ATE, VALOR)"
                            " VALUES (:ID, :T, :DE, :ATE, :VALOR)"_s,
                            {{u"ID"_s, feecases::bandId(t, i)}, {u"T"_s, t.id}, {u"DE"_s, b.de},
                             {u"ATE"_s, b.ate.isEmpty() ? QVariant(QMetaType::fromType<QString>())
                                                        : QVariant(b.ate)},
                             {u"VALOR"_s, b.valor.bind4()}});
                }
                tx.exec(u"INSERT INTO TABELA_PRECO_VEICULO (TABELA_PRECO_ID, TIPO_VEICULO_ID)"
                        " VALUES (:T, :TIPO)"_s,
                        {{u"T"_s, t.id}, {u"TIPO"_s, tipo}});
            }
        });
    }

    double calcula(const QString& tipo, const QDateTime& entrada, const QDateTime& saida,
                   QString& tabela)
    {
        tabela = u"resto de outra chamada"_s;
        return f.dados().CalculaEstacionamento(tipo, entrada, saida, tabela);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(f.create(u"test_fee_db"_s), qPrintable(f.error()));
        m_carro = addTipo(u"Carro"_s);
        m_moto = addTipo(u"Moto"_s);
    }

    void cleanupTestCase() { f.drop(); }

    void calculaEstacionamento_data()
    {
        feecases::addColumns();
        feecases::addCases();
    }

    void calculaEstacionamento()
    {
        QFETCH(Tariffs, tariffs);
        QFETCH(QDateTime, entrada);
        QFETCH(QDateTime, saida);
        QFETCH(qint64, cents);
        QFETCH(QString, tabela);
        storeTariffs(tariffs, m_carro);

        QString got;
        const double valor = calcula(QString::number(m_carro), entrada, saida, got);
        QCOMPARE(valor, Money::fromCents(cents).toDouble());
        QCOMPARE(got, tabela);
    }

    // Só tarifas ativas, ligadas ao tipo e com faixas entram no cálculo.
    void tariffSelection_data()
    {
        QTest::addColumn<QVariant>("ativo");
        QTest::addColumn<bool>("ligadaAoCarro");
        QTest::addColumn<bool>("comFaixas");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("tabela");

        const QString carro = QString::number(m_carro);
        QTest::newRow("ativa") << QVariant(1) << true << true << carro << 5.0 << u"1-Padrão"_s;
        QTest::newRow("inativa") << QVariant(0) << true << true << carro << 0.0 << QString();
        QTest::newRow("ATIVO NULL") << QVariant(QMetaType::fromType<int>()) << true << true << carro
                                    << 0.0 << QString();
        QTest::newRow("de outro tipo") << QVariant(1) << false << true << carro << 0.0 << QString();
        QTest::newRow("sem faixas") << QVariant(1) << true << false << carro << 0.0 << QString();
        QTest::newRow("tipo com brancos") << QVariant(1) << true << true << u" "_s + carro + u" "_s
                                          << 5.0 << u"1-Padrão"_s;
        QTest::newRow("tipo vazio") << QVariant(1) << true << true << QString() << 0.0 << QString();
        QTest::newRow("tipo não numérico") << QVariant(1) << true << true << u"Carro"_s << 0.0
                                           << QString();
    }

    void tariffSelection()
    {
        QFETCH(QVariant, ativo);
        QFETCH(bool, ligadaAoCarro);
        QFETCH(bool, comFaixas);
        QFETCH(QString, tipo);
        QFETCH(double, valor);
        QFETCH(QString, tabela);
        Tariff t;
        if (!comFaixas)
            t.faixas.clear();
        storeTariffs({t}, ligadaAoCarro ? m_carro : m_moto, ativo);

        QString got;
        const QDateTime entrada = feecases::at(feecases::kSegunda, 10, 0);
        QCOMPARE(calcula(tipo, entrada, entrada.addSecs(30 * 60), got), valor);
        QCOMPARE(got, tabela);
    }

    // Colunas NULL da tarifa valem 0: sem tolerância, julgada na saída, dias pela soma.
    void nullColumnsReadAsZero()
    {
        storeTariffs({feecases::padrao()}, m_carro);
        f.db().exec(u"UPDATE TABELA_PRECO SET TOLERANCIA = NULL, BASEAR_EM = NULL,"
                    " VALOR_MAXIMO = NULL"_s);
        const QDateTime entrada = feecases::at(feecases::kSegunda, 10, 0);
        QString tabela;
        QCOMPARE(calcula(QString::number(m_carro), entrada, entrada.addSecs(5 * 60), tabela), 5.0);
        QCOMPARE(calcula(QString::number(m_carro), entrada, entrada.addDays(1), tabela), 13.0);

        f.db().exec(u"UPDATE TABELA_PRECO SET FIM = NULL"_s);
        QCOMPARE(calcula(QString::number(m_carro), entrada, entrada.addSecs(5 * 60), tabela), 0.0);
        QCOMPARE(tabela, u"1-Padrão"_s);
    }

    // A ordem das linhas é a do servidor: brancos finais de ATE não contam e
    // NULL vem antes do texto vazio. A primeira linha dá a tabela e decide a
    // soma do dia (uma tarifa com ATE inválido ficaria na frente por engano).
    void serverOrderOfBands_data()
    {
        QTest::addColumn<QVariant>("atePrimeira");
        QTest::addColumn<QVariant>("ateSegunda");
        QTest::addColumn<int>("minutos");
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<qint64>("cents");

        const QVariant nulo(QMetaType::fromType<QString>());
        QTest::newRow("branco final: empate, a primeira tarifa")
            << QVariant(u"1:00 "_s) << QVariant(u"1:00"_s) << 30 << u"1-Primeira"_s << 1200LL;
        QTest::newRow("branco final, dia e meio: preço do dia da primeira")
            << QVariant(u"1:00 "_s) << QVariant(u"1:00"_s) << 36 * 60 << u"1-Primeira"_s << 3500LL;
        QTest::newRow("NULL antes do vazio")
            << QVariant(QString(u""_s)) << nulo << 30 << u"2-Segunda"_s << 1200LL;
    }

    void serverOrderOfBands()
    {
        QFETCH(QVariant, atePrimeira);
        QFETCH(QVariant, ateSegunda);
        QFETCH(int, minutos);
        QFETCH(QString, tabela);
        QFETCH(qint64, cents);

        Tariff primeira = feecases::withMax(feecases::padrao(), 3000);
        primeira.descricao = u"Primeira"_s;
        primeira.faixas = {{0, u"00:00"_s, u"01:00"_s, Money::fromCents(500)}};
        Tariff segunda;
        segunda.id = 2;
        segunda.descricao = u"Segunda"_s;
        segunda.faixas = {{0, u"00:00"_s, u"01:00"_s, Money::fromCents(700)}};
        storeTariffs({primeira, segunda}, m_carro);
        const QString ate = u"UPDATE TABELA_PRECO_ITENS SET ATE = :ATE WHERE TABELA_PRECO_ID = :T"_s;
        f.db().exec(ate, {{u"ATE"_s, atePrimeira}, {u"T"_s, 1}});
        f.db().exec(ate, {{u"ATE"_s, ateSegunda}, {u"T"_s, 2}});

        const QDateTime entrada = feecases::at(feecases::kSegunda, 10, 0);
        QString got;
        const double valor = calcula(QString::number(m_carro), entrada, entrada.addSecs(minutos * 60), got);
        QCOMPARE(got, tabela);
        QCOMPARE(valor, Money::fromCents(cents).toDouble());
    }

    // Cada dia inteiro soma cada faixa da tarifa uma vez, mesmo com a tarifa
    // ligada duas vezes ao tipo (a ligação não tem chave única): um dia a mais
    // custa 5,00 + 3,00.
    void repeatedLinkCountsBandsOnce()
    {
        storeTariffs({feecases::padrao()}, m_carro);
        f.db().exec(u"INSERT INTO TABELA_PRECO_VEICULO (TABELA_PRECO_ID, TIPO_VEICULO_ID)"
                    " VALUES (1, :TIPO)"_s,
                    {{u"TIPO"_s, m_carro}});
        const QDateTime entrada = feecases::at(1, 10, 0);
        QString tabela;
        const double umDia = calcula(QString::number(m_carro), entrada, entrada.addDays(1), tabela);
        const double doisDias = calcula(QString::number(m_carro), entrada, entrada.addDays(2), tabela);
        QCOMPARE(doisDias - umDia, 8.0);
    }

    // Os comandos de uma chamada não crescem com os dias inteiros da permanência.
    void statementsDoNotGrowWithDays()
    {
        storeTariffs({feecases::padrao()}, m_carro);
        const QString carro = QString::number(m_carro);
        const QDateTime entrada = feecases::at(1, 10, 0);
        db::Db& conexao = f.dados().Conexao();
        QString tabela;

        double valor = -1;
        auto statements = [&](const QDateTime& saida) {
            const int antes = conexao.statementCount();
            valor = calcula(carro, entrada, saida, tabela);
            return conexao.statementCount() - antes;
        };
        QCOMPARE(statements(entrada.addSecs(10 * 60)), 1);
        QCOMPARE(valor, 0.0);
        const int umDia = statements(entrada.addDays(1));
        QCOMPARE(valor, 13.0);
        const int trintaDias = statements(entrada.addDays(30));
        QCOMPARE(valor, 245.0);
        QCOMPARE(trintaDias, umDia);
        QCOMPARE(umDia, 1);
        QCOMPARE(statements(entrada.addSecs(-60)), 0);   // entrada depois da saída
        QCOMPARE(valor, 0.0);
    }
};

QTEST_GUILESS_MAIN(TestFeeDb)
#include "test_fee_db.moc"
