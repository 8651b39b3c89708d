// Geração das contas a receber mensais dos serviços das pessoas.
#include "common/Money.h"
#include "core/tests/CoreFixture.h"

#include <QTest>

#include <atomic>
#include <thread>

using namespace Qt::Literals::StringLiterals;

class TestReceivables : public QObject {
    Q_OBJECT

    CoreFixture f;
    int m_mensal = 0;
    int m_lavagem = 0;

    int addServico(const QString& descricao)
    {
        return int(f.db().insertReturning(
            u"INSERT INTO SERVICO (ID, DESCRICAO, VALOR, GERACAO, DIA_VENCIMENTO, BLOQUEAR_ACESSO,"
            " COBRAR_MULTA_JUROS, CRIACAO_USU_ID, CRIACAO_DATA)"
            " VALUES (0, :D, 100, 1, 10, 0, 0, 1, :AGORA) RETURNING ID"_s,
            {{u"D"_s, descricao}, {u"AGORA"_s, f.clock().now()}}));
    }

    int addPessoa(const QVariant& ativo)
    {
        return int(f.db().insertReturning(
            u"INSERT INTO PESSOA (ID_PESSOA, NOME, ATIVO) VALUES (0, :N, :A) RETURNING ID_PESSOA"_s,
            {{u"N"_s, u"Cliente"_s}, {u"A"_s, ativo}}));
    }

    void link(int pessoa, int servico, const QVariant& dia, double valor = 150.0)
    {
        f.db().exec(u"INSERT INTO PESSOA_SERVICO (PESSOA_ID, SERVICO_ID, DATA_INICIO,"
                    " USA_VALORES_ESPECIAIS, VALOR, BLOQUEAR_ACESSO, DIA_VENCIMENTO)"
                    " VALUES (:P, :S, :INICIO, 1, :V, 0, :DIA)"_s,
                    {{u"P"_s, pessoa}, {u"S"_s, servico}, {u"INICIO"_s, QDate(2020, 1, 1)},
                     {u"V"_s, valor}, {u"DIA"_s, dia}});
    }

    int addConta(int pessoa, int servico, const QDate& vencimento, int quitado)
    {
        return int(f.db().insertReturning(
            u"INSERT INTO CONTA_RECEBER (ID, SERVICO_ID, PESSOA_ID, VENCIMENTO, VALOR, QUITADO,"
            " ALTERACAO_USU_ID, ALTERACAO_DATA) VALUES (0, :S, :P, :V, 90, :Q, 1, :AGORA)"
            " RETURNING ID"_s,
            {{u"S"_s, servico}, {u"P"_s, pessoa}, {u"V"_s, vencimento}, {u"Q"_s, quitado},
             {u"AGORA"_s, f.clock().now()}}));
    }

    // Vencimentos das contas da pessoa no serviço, em ordem, sem a conta `exceto`.
    QList<QDate> vencimentos(int pessoa, int servico, int exceto = 0)
    {
        QList<QDate> dates;
        for (const db::Row& r : f.db().select(
                 u"SELECT VENCIMENTO FROM CONTA_RECEBER WHERE PESSOA_ID = :P AND SERVICO_ID = :S"
                 " AND ID <> :X ORDER BY VENCIMENTO"_s,
                 {{u"P"_s, pessoa}, {u"S"_s, servico}, {u"X"_s, exceto}}))
            dates.append(r.value(u"VENCIMENTO").toDate());
        return dates;
    }

    int contas()
    {
        return f.db().selectOne(u"SELECT COUNT(*) FROM CONTA_RECEBER"_s)->value(u"COUNT").toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(f.create(u"test_receivables"_s), qPrintable(f.error()));
        f.loginAdmin();
        QVERIFY(!f.dados().pCodUsuario.isEmpty());
        m_mensal = addServico(u"Mensalidade"_s);
        m_lavagem = addServico(u"Lavagem"_s);
    }

    void cleanupTestCase() { f.drop(); }

    void init()
    {
        f.db().action([](db::Transaction& tx) {
            tx.exec(u"DELETE FROM CONTA_RECEBER"_s);
            tx.exec(u"DELETE FROM PESSOA"_s);   // leva PESSOA_SERVICO junto
        });
        f.clock().set(QDate(2026, 3, 15), QTime(10, 0));
    }

    // Vencimento de cada mês: o dia do serviço, dentro do próprio mês.
    void dueDates_data()
    {
        QTest::addColumn<QDate>("hoje");
        QTest::addColumn<QVariant>("dia");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("meses");
        QTest::addColumn<QList<QDate>>("esperado");

        const QDate mar(2026, 3, 15);
        const QVariant nulo(QMetaType::fromType<int>());
        auto d = [](int y, int m, int day) { return QDate(y, m, day); };
        QTest::newRow("dia 1") << mar << QVariant(1) << 0 << 1 << QList{d(2026, 3, 1)};
        QTest::newRow("dia 15") << mar << QVariant(15) << 0 << 1 << QList{d(2026, 3, 15)};
        QTest::newRow("dia 31 em mês de 31") << mar << QVariant(31) << 0 << 1 << QList{d(2026, 3, 31)};
        QTest::newRow("dia 28 em fevereiro de 28") << d(2026, 2, 3) << QVariant(28) << 0 << 1
                                                  << QList{d(2026, 2, 28)};
        QTest::newRow("dia 29 em fevereiro de 28") << d(2026, 2, 3) << QVariant(29) << 0 << 1
                                                  << QList{d(2026, 2, 28)};
        QTest::newRow("dia 29 em fevereiro de 29") << d(2024, 2, 3) << QVariant(29) << 0 << 1
                                                  << QList{d(2024, 2, 29)};
        QTest::newRow("dia 30 em fevereiro de 28") << d(2026, 2, 3) << QVariant(30) << 0 << 1
                                                  << QList{d(2026, 2, 28)};
        QTest::newRow("dia 31 em abril") << d(2026, 4, 30) << QVariant(31) << 0 << 1
                                         << QList{d(2026, 4, 30)};
        QTest::newRow("dia 30 em abril") << d(2026, 4, 1) << QVariant(30) << 0 << 1
                                         << QList{d(2026, 4, 30)};
        QTest::newRow("dia 0") << mar << QVariant(0) << 0 << 1 << QList{d(2026, 3, 1)};
        QTest::newRow("dia vazio") << mar << nulo << 0 << 1 << QList{d(2026, 3, 1)};
        QTest::newRow("tipo 0 ignora os meses") << mar << QVariant(10) << 0 << 5
                                                << QList{d(2026, 3, 10)};
        QTest::newRow("tipo 1, 3 meses, dia 10 em março")
            << mar << QVariant(10) << 1 << 3 << QList{d(2026, 4, 10), d(2026, 5, 10), d(2026, 6, 10)};
        QTest::newRow("tipo 1, 3 meses, dia 31 em janeiro")
            << d(2026, 1, 20) << QVariant(31) << 1 << 3
            << QList{d(2026, 2, 28), d(2026, 3, 31), d(2026, 4, 30)};
        QTest::newRow("tipo 1, 3 meses, dia 31 em janeiro bissexto")
            << d(2024, 1, 20) << QVariant(31) << 1 << 3
            << QList{d(2024, 2, 29), d(2024, 3, 31), d(2024, 4, 30)};
        QTest::newRow("tipo 1 na virada do ano")
            << d(2026, 11, 30) << QVariant(15) << 1 << 3
            << QList{d(2026, 12, 15), d(2027, 1, 15), d(2027, 2, 15)};
        QTest::newRow("tipo 1, 0 meses") << mar << QVariant(10) << 1 << 0 << QList<QDate>{};
        QTest::newRow("tipo 1, meses negativos") << mar << QVariant(10) << 1 << -2 << QList<QDate>{};
        QTest::newRow("tipo 2") << mar << QVariant(10) << 2 << 3 << QList<QDate>{};
        QTest::newRow("tipo -1") << mar << QVariant(10) << -1 << 3 << QList<QDate>{};
    }

    void dueDates()
    {
        QFETCH(QDate, hoje);
        QFETCH(QVariant, dia);
        QFETCH(int, tipo);
        QFETCH(int, meses);
        QFETCH(QList<QDate>, esperado);
        const int pessoa = addPessoa(1);
        link(pessoa, m_mensal, dia);

        f.clock().set(hoje, QTime(8, 0));
        f.dados().GerarContaReceber(tipo, meses);
        QCOMPARE(vencimentos(pessoa, m_mensal), esperado);

        // Outra vez, no mesmo dia e em outro dia do mesmo mês: nada novo.
        f.dados().GerarContaReceber(tipo, meses);
        f.clock().set(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()), QTime(18, 0));
        f.dados().GerarContaReceber(tipo, meses);
        f.clock().set(QDate(hoje.year(), hoje.month(), 1), QTime(7, 0));
        f.dados().GerarContaReceber(tipo, meses);
        QCOMPARE(vencimentos(pessoa, m_mensal), esperado);
    }

    // Geração interrompida: as pessoas já gravadas ficam inteiras (todos os
    // serviços e meses), as seguintes ficam sem nada; a próxima geração completa.
    void interruptedGenerationKeepsWholePeople()
    {
        QList<int> pessoas;
        for (int i = 0; i < 3; ++i) {
            pessoas << addPessoa(1);
            link(pessoas.back(), m_mensal, 10);
            link(pessoas.back(), m_lavagem, 20);
        }
        QList<std::pair<int, int>> avisos;
        const bool completa = f.dados().GerarContaReceber(1, 3, [&](int feitas, int total) {
            avisos.append({feitas, total});
            return feitas < 2;   // "Cancelar" depois da segunda pessoa
        });
        QVERIFY(!completa);
        QCOMPARE(avisos, (QList<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}}));
        const QList<QDate> tres{QDate(2026, 4, 10), QDate(2026, 5, 10), QDate(2026, 6, 10)};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(vencimentos(pessoas[i], m_mensal), i < 2 ? tres : QList<QDate>{});
            QCOMPARE(vencimentos(pessoas[i], m_lavagem).size(), i < 2 ? 3 : 0);
        }

        avisos.clear();
        QVERIFY(f.dados().GerarContaReceber(1, 3, [&](int feitas, int total) {
            avisos.append({feitas, total});
            return true;
        }));
        QCOMPARE(avisos.last(), (std::pair<int, int>{3, 3}));
        QCOMPARE(contas(), 18);
        QCOMPARE(vencimentos(pessoas[2], m_mensal), tres);
    }

    // A conta gerada: colunas e auditoria.
    void generatedRow()
    {
        const int pessoa = addPessoa(1);
        link(pessoa, m_mensal, 10, 150.456);
        const QDateTime agora(QDate(2026, 3, 15), QTime(10, 23, 45), Qt::UTC);
        f.clock().set(agora);
        f.dados().GerarContaReceber(0, 1);

        const db::Rows rows = f.db().select(
            u"SELECT SERVICO_ID, PESSOA_ID, VENCIMENTO, VALOR, VALOR_UNITARIO, QUANTIDADE,"
            " PRODUTO_ID, OBSERVACAO, QUITADO, ALTERACAO_USU_ID, ALTERACAO_DATA"
            " FROM CONTA_RECEBER"_s);
        QCOMPARE(rows.size(), size_t(1));
        const db::Row& r = rows.front();
        QCOMPARE(r.toInt(u"SERVICO_ID"), m_mensal);
        QCOMPARE(r.toInt(u"PESSOA_ID"), pessoa);
        QCOMPARE(r.value(u"VENCIMENTO").toDate(), QDate(2026, 3, 10));
        QCOMPARE(r.toDouble(u"VALOR"), 150.46);
        QVERIFY(r.isNull(u"VALOR_UNITARIO"));
        QVERIFY(r.isNull(u"QUANTIDADE"));
        QVERIFY(r.isNull(u"PRODUTO_ID"));
        QVERIFY(r.isNull(u"OBSERVACAO"));
        QCOMPARE(r.toInt(u"QUITADO"), 0);
        QCOMPARE(r.text(u"ALTERACAO_USU_ID"), f.dados().pCodUsuario);
        const QDateTime gravado = r.value(u"ALTERACAO_DATA").toDateTime();
        QCOMPARE(gravado.date(), agora.date());
        QCOMPARE(gravado.time(), agora.time());

        // O valor é o do momento da geração.
        f.db().exec(u"UPDATE PESSOA_SERVICO SET VALOR = 200"_s);
        f.dados().GerarContaReceber(0, 1);
        QCOMPARE(f.db().selectOne(u"SELECT VALOR FROM CONTA_RECEBER"_s)->toDouble(u"VALOR"), 150.46);
    }

    // Só pessoas com ATIVO 1 (0 Bloqueado, 2 Livre, 3 Desligado, vazio: nenhuma conta).
    void personStatus_data()
    {
        QTest::addColumn<QVariant>("ativo");
        QTest::addColumn<int>("contas");
        QTest::newRow("Ativo") << QVariant(1) << 2;
        QTest::newRow("Bloqueado") << QVariant(0) << 0;
        QTest::newRow("Livre") << QVariant(2) << 0;
        QTest::newRow("Desligado") << QVariant(3) << 0;
        QTest::newRow("vazio") << QVariant(QMetaType::fromType<int>()) << 0;
    }

    void personStatus()
    {
        QFETCH(QVariant, ativo);
        QFETCH(int, contas);
        const int pessoa = addPessoa(ativo);
        link(pessoa, m_mensal, 10);
        link(pessoa, m_lavagem, 20);
        f.dados().GerarContaReceber(0, 1);
        QCOMPARE(this->contas(), contas);
    }

    // Uma conta já existente no mês (aberta, paga ou digitada) bloqueia o mês.
    void existingReceivable_data()
    {
        QTest::addColumn<QDate>("vencimento");
        QTest::addColumn<int>("quitado");
        QTest::addColumn<bool>("mesmoServico");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("meses");
        QTest::addColumn<QList<QDate>>("novas");

        const QList<QDate> marco{QDate(2026, 3, 10)};
        QTest::newRow("aberta no mês") << QDate(2026, 3, 20) << 0 << true << 0 << 1 << QList<QDate>{};
        QTest::newRow("paga no mês") << QDate(2026, 3, 10) << 1 << true << 0 << 1 << QList<QDate>{};
        QTest::newRow("no primeiro dia do mês") << QDate(2026, 3, 1) << 0 << true << 0 << 1
                                                << QList<QDate>{};
        QTest::newRow("no último dia do mês") << QDate(2026, 3, 31) << 0 << true << 0 << 1
                                              << QList<QDate>{};
        QTest::newRow("no último dia do mês anterior") << QDate(2026, 2, 28) << 0 << true << 0 << 1
                                                       << marco;
        QTest::newRow("no primeiro dia do mês seguinte") << QDate(2026, 4, 1) << 0 << true << 0 << 1
                                                         << marco;
        QTest::newRow("de outro serviço") << QDate(2026, 3, 10) << 0 << false << 0 << 1 << marco;
        QTest::newRow("tipo 1: só os meses que faltam")
            << QDate(2026, 5, 25) << 1 << true << 1 << 3
            << QList{QDate(2026, 4, 10), QDate(2026, 6, 10)};
    }

    void existingReceivable()
    {
        QFETCH(QDate, vencimento);
        QFETCH(int, quitado);
        QFETCH(bool, mesmoServico);
        QFETCH(int, tipo);
        QFETCH(int, meses);
        QFETCH(QList<QDate>, novas);
        const int pessoa = addPessoa(1);
        link(pessoa, m_mensal, 10);
        const int existente = addConta(pessoa, mesmoServico ? m_mensal : m_lavagem, vencimento, quitado);

        f.dados().GerarContaReceber(tipo, meses);
        QCOMPARE(vencimentos(pessoa, m_mensal, existente), novas);
        QCOMPARE(contas(), int(novas.size()) + 1);
    }

    // Duas estações gerando os mesmos meses, uma depois da outra.
    void twoStations()
    {
        for (int dia : {5, 30, 31}) {
            const int pessoa = addPessoa(1);
            link(pessoa, m_mensal, dia);
            link(pessoa, m_lavagem, dia);
        }
        auto outra = f.secondStation();
        outra->pCodUsuario = f.dados().pCodUsuario;

        f.dados().GerarContaReceber(0, 1);
        outra->GerarContaReceber(0, 1);
        outra->GerarContaReceber(1, 2);
        f.dados().GerarContaReceber(1, 3);
        QCOMPARE(contas(), 6 * 4);
        const auto porMes = f.db().select(
            u"SELECT PESSOA_ID, SERVICO_ID, EXTRACT(YEAR FROM VENCIMENTO) AS ANO,"
            " EXTRACT(MONTH FROM VENCIMENTO) AS MES, COUNT(*) AS N FROM CONTA_RECEBER"
            " GROUP BY 1, 2, 3, 4 HAVING COUNT(*) > 1"_s);
        QVERIFY(porMes.empty());
    }

    // Uma estação no meio da sua transação (serviço travado, conta inserida, ainda
    // sem confirmar): a outra espera a trava e então vê a conta; nada em dobro.
    void concurrentStationWaitsForLock()
    {
        const int pessoa = addPessoa(1);
        link(pessoa, m_mensal, 10);

        auto primeira = f.database().connect();
        db::Transaction tx(*primeira);
        QCOMPARE(tx.select(u"SELECT PESSOA_ID FROM PESSOA_SERVICO WHERE PESSOA_ID = :P"
                           " AND SERVICO_ID = :S WITH LOCK"_s,
                           {{u"P"_s, pessoa}, {u"S"_s, m_mensal}})
                     .size(),
                 size_t(1));
        tx.exec(u"INSERT INTO CONTA_RECEBER (ID, SERVICO_ID, PESSOA_ID, VENCIMENTO, VALOR, QUITADO,"
                " ALTERACAO_USU_ID, ALTERACAO_DATA) VALUES (0, :S, :P, :V, 150, 0, 1, :AGORA)"_s,
                {{u"S"_s, m_mensal}, {u"P"_s, pessoa}, {u"V"_s, QDate(2026, 3, 10)},
                 {u"AGORA"_s, f.clock().now()}});

        // A segunda estação, com a sua conexão, numa linha de execução própria.
        std::atomic<bool> terminou{false};
        QString erro;
        const QString usuario = f.dados().pCodUsuario;
        std::thread segunda([&] {
            try {
                auto outra = f.secondStation();
                outra->pCodUsuario = usuario;
                outra->GerarContaReceber(0, 1);
            } catch (const db::Error& e) {
                erro = e.text();
            }
            terminou = true;
        });
        QTest::qWait(1500);
        const bool esperou = !terminou;
        tx.commit();
        segunda.join();

        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        QCOMPARE(vencimentos(pessoa, m_mensal), QList{QDate(2026, 3, 10)});
        QVERIFY(esperou);
    }
};

QTEST_GUILESS_MAIN(TestReceivables)
#include "test_receivables.moc"
