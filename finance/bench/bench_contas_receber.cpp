// Tempo do "Filtrar" do controle de contas a receber (leitura, totais, situação
// de acesso e grade) para uma pessoa com 10.000 e com 100.000 contas de serviço
// em aberto e vencidas, no período padrão da janela. O serviço da pessoa não
// bloqueia o acesso, de modo que toda conta vencida é julgada. Ao lado do
// tempo, a memória que a janela ganhou com a lista (RSS, em MB).
#include "core/tests/CoreFixture.h"
#include "finance/untControleContaReceber.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

const QDate kHoje(2026, 3, 15);

double rssMb()
{
    QFile f(u"/proc/self/statm"_s);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> campos = f.readAll().split(' ');
    return campos.size() > 1 ? campos[1].toDouble() * 4096.0 / (1024.0 * 1024.0) : 0;
}

}  // namespace

class BenchContasReceber : public QObject {
    Q_OBJECT

    CoreFixture f;
    int m_servico = 0;
    QHash<int, int> m_pessoas;   // contas -> pessoa

    int pessoaCom(int contas)
    {
        const int pessoa = int(f.db().insertReturning(
            u"INSERT INTO PESSOA (ID_PESSOA, NOME, ATIVO) VALUES (0, :N, 1) RETURNING ID_PESSOA"_s,
            {{u"N"_s, u"Pessoa %1"_s.arg(contas)}}));
        f.db().exec(u"INSERT INTO PESSOA_SERVICO (PESSOA_ID, SERVICO_ID, DATA_INICIO, USA_VALORES_ESPECIAIS, VALOR,"
                    " BLOQUEAR_ACESSO, BLOQUEAR_TOLERANCIA, DIA_VENCIMENTO) VALUES (:P, :S, :D, 1, 120, 0, 0, 10)"_s,
                    {{u"P"_s, pessoa}, {u"S"_s, m_servico}, {u"D"_s, QDate(2025, 1, 1)}});
        // Vencimentos espalhados pelos 360 dias antes de hoje, todos no período padrão.
        f.db().execScript(
            u"EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN"
            " WHILE (I < %1) DO BEGIN"
            " INSERT INTO CONTA_RECEBER (ID, SERVICO_ID, PESSOA_ID, VENCIMENTO, VALOR, QUITADO,"
            " ALTERACAO_USU_ID, ALTERACAO_DATA) VALUES (0, %2, %3, DATEADD(-1 - MOD(:I, 360) DAY TO DATE '%4'),"
            " 120, 0, %5, CURRENT_TIMESTAMP);"
            " I = I + 1; END END"_s.arg(contas).arg(m_servico).arg(pessoa).arg(kHoje.toString(Qt::ISODate))
                .arg(f.dados().pCodUsuario.toInt()));
        return pessoa;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(f.create(u"bench_contas_receber"_s), qPrintable(f.error()));
        f.loginAdmin();
        f.clock().set(kHoje, QTime(10, 0));
        m_servico = int(f.db().insertReturning(
            u"INSERT INTO SERVICO (ID, DESCRICAO, VALOR, GERACAO, BLOQUEAR_ACESSO, COBRAR_MULTA_JUROS,"
            " CRIACAO_USU_ID, CRIACAO_DATA) VALUES (0, 'Mensalidade', 120, 1, 0, 1, :U, :T) RETURNING ID"_s,
            {{u"U"_s, f.dados().pCodUsuario.toInt()}, {u"T"_s, f.clock().now()}}));
        try {
            for (int n : {10000, 100000})
                m_pessoas.insert(n, pessoaCom(n));
        } catch (const db::Error& e) {
            QFAIL(qPrintable(e.text()));
        }
    }

    void cleanupTestCase() { f.drop(); }

    void filtrar_data()
    {
        QTest::addColumn<int>("contas");
        QTest::newRow("10.000 contas") << 10000;
        QTest::newRow("100.000 contas") << 100000;
    }

    void filtrar()
    {
        QFETCH(int, contas);
        auto w = std::make_unique<TfrmControleContaReceber>(f.ctx());
        w->vIDPessoa = QString::number(m_pessoas.value(contas));
        const double antes = rssMb();
        w->show();   // a primeira lista sai no FormShow
        QApplication::processEvents();
        QCOMPARE(w->edtTotal->text(), QString::number(contas));
        qInfo("memória com a lista: +%.0f MB", rssMb() - antes);
        QBENCHMARK {
            w->btbtnFiltrar->click();
            QApplication::processEvents();   // a grade desenha a parte à vista
        }
        QCOMPARE(w->edtTotal->text(), QString::number(contas));
        QCOMPARE(w->edtAtrasado->text(), QString::number(contas));
    }
};

QTEST_MAIN(BenchContasReceber)
#include "bench_contas_receber.moc"
