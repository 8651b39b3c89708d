// Impressão das contas: a listagem e o recibo das contas a receber, a
// listagem das contas a pagar e o menu de edição dos modelos; renderizados com
// os modelos padrão, para que um campo trocado entre janela e modelo apareça.
#include "core/tests/CoreFixture.h"
#include "core/tests/ModelosPadrao.h"
#include "core/tests/RecordingReportPresenter.h"
#include "finance/ContasGrid.h"
#include "finance/untControleContaPagar.h"
#include "finance/untControleContaReceber.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

const QDate kHoje(2026, 12, 31);
const QString kPeriodo = u"Período : 01/12/2025 até 31/12/2026"_s;

// A coluna de um conjunto, linha a linha.
QVariantList coluna(const report::Dataset& ds, const QString& campo)
{
    QVariantList out;
    const int c = ds.fieldIndex(campo);
    for (int r = 0; c >= 0 && r < ds.rowCount(); ++r)
        out << ds.value(r, c);
    return out;
}

}  // namespace

class TestContasImpressao : public QObject {
    Q_OBJECT

private:
    CoreFixture f;
    RecordingReportPresenter presenter;
    int m_admin = 0;
    int m_pessoa = 0;
    int m_semContas = 0;
    int m_servico = 0;
    // Contas a receber na ordem da lista (por vencimento): paga, em aberto, paga.
    int m_paga1 = 0, m_aberta = 0, m_paga2 = 0;
    // Contas a pagar na ordem da lista: paga em cheque, em aberto.
    int m_pagar1 = 0, m_pagar2 = 0;

    int pessoa(const QString& nome)
    {
        return int(f.db().insertReturning(
            u"INSERT INTO PESSOA (ID_PESSOA, NOME, ATIVO) VALUES (0, :N, 1) RETURNING ID_PESSOA"_s, {{u"N"_s, nome}}));
    }

    int receber(QDate vencimento, qint64 centavos, std::optional<int> tipoPago)
    {
        const int id = int(f.db().insertReturning(
            u"INSERT INTO CONTA_RECEBER (ID, SERVICO_ID, PESSOA_ID, VENCIMENTO, VALOR, QUITADO,"
            " ALTERACAO_USU_ID, ALTERACAO_DATA) VALUES (0, :S, :P, :V, :VL, :Q, :U, :T) RETURNING ID"_s,
            {{u"S"_s, m_servico}, {u"P"_s, m_pessoa}, {u"V"_s, vencimento},
             {u"VL"_s, Money::fromCents(centavos).bind2()}, {u"Q"_s, tipoPago ? 1 : 0}, {u"U"_s, m_admin},
             {u"T"_s, f.clock().now()}}));
        if (tipoPago)
            f.db().exec(u"INSERT INTO CONTA_RECEBER_PAGTO (ID, CONTA_RECEBER_ID, PAGTO_DATA, PAGTO_VALOR, PAGTO_TIPO,"
                        " ALTERACAO_USU_ID, ALTERACAO_DATA) VALUES (0, :C, :D, :V, :T, :U, :A)"_s,
                        {{u"C"_s, id}, {u"D"_s, vencimento.addDays(2)}, {u"V"_s, Money::fromCents(centavos).bind2()},
                         {u"T"_s, *tipoPago}, {u"U"_s, m_admin}, {u"A"_s, f.clock().now()}});
        return id;
    }

    int pagar(QDate vencimento, qint64 centavos, const QString& obs, std::optional<int> tipoPago)
    {
        return int(f.db().insertReturning(
            u"INSERT INTO CONTA_PAGAR (ID, VENCIMENTO, PREVISAO_VALOR, OBSERVACAO, QUITADO, PREVISAO_DATA,"
            " VALOR_TOTAL, PAGTO_TIPO, ALTERACAO_USU_ID, ALTERACAO_DATA)"
            " VALUES (0, :V, :VALOR, :OBS, :Q, :PD, :VT, :PT, :U, :D) RETURNING ID"_s,
            {{u"V"_s, vencimento}, {u"VALOR"_s, Money::fromCents(centavos).bind2()}, {u"OBS"_s, obs},
             {u"Q"_s, tipoPago ? 1 : 0}, {u"PD"_s, tipoPago ? QVariant(vencimento) : db::null<QDate>()},
             {u"VT"_s, tipoPago ? Money::fromCents(centavos).bind2() : 0.0}, {u"PT"_s, tipoPago.value_or(-1)},
             {u"U"_s, m_admin}, {u"D"_s, f.clock().now()}}));
    }

    std::unique_ptr<TfrmControleContaReceber> receberDe(int pessoaId)
    {
        auto w = std::make_unique<TfrmControleContaReceber>(f.ctx());
        w->vIDPessoa = QString::number(pessoaId);
        w->show();
        return w;
    }

    // Seleciona as linhas da lista com estes Nº (na ordem dada, não na da lista).
    static void seleciona(ContasWindow& w, const QList<int>& ids)
    {
        QItemSelectionModel* sel = w.dbgrdDados->selectionModel();
        sel->clearSelection();
        for (int id : ids)
            for (int r = 0; r < int(w.contas().size()); ++r)
                if (w.contas()[r].id == id)
                    sel->select(w.dbgrdDados->model()->index(r, 0),
                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    const report::PreparedReport& pronto(int i = 0) const { return *presenter.previews.at(i).prepared; }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(f.create(u"test_contas_impressao"_s), qPrintable(f.error()));
        f.loginAdmin();
        m_admin = f.dados().pCodUsuario.toInt();
        f.clock().set(kHoje, QTime(9, 30));
        m_pessoa = pessoa(u"BRUNO D'ÁVILA"_s);
        m_semContas = pessoa(u"CARLA SEM CONTAS"_s);
        m_servico = int(f.db().insertReturning(
            u"INSERT INTO SERVICO (ID, DESCRICAO, VALOR, GERACAO, BLOQUEAR_ACESSO, COBRAR_MULTA_JUROS,"
            " CRIACAO_USU_ID, CRIACAO_DATA) VALUES (0, 'MENSALIDADE', 100, 1, 0, 0, :U, :T) RETURNING ID"_s,
            {{u"U"_s, m_admin}, {u"T"_s, f.clock().now()}}));
        m_paga1 = receber(QDate(2026, 10, 10), 100'00, 1);   // cheque
        m_aberta = receber(QDate(2026, 11, 10), 80'00, std::nullopt);
        m_paga2 = receber(QDate(2026, 12, 10), 50'50, 0);    // dinheiro
        m_pagar1 = pagar(QDate(2026, 11, 5), 300'00, u"ALUGUEL NOVEMBRO"_s, 1);
        m_pagar2 = pagar(QDate(2026, 12, 5), 120'00, u"LUZ DEZEMBRO"_s, std::nullopt);
        f.dados().CaminhoRelatorio = QStringLiteral(QUILVEX_REPORT_TEMPLATES);
        renderizaModelosPadrao(presenter, f, f.dados().CaminhoRelatorio);
        f.ctx().setReports(&presenter);
    }
    void cleanupTestCase()
    {
        f.ctx().setReports(nullptr);
        f.drop();
    }
    void init()
    {
        presenter.clear();
        presenter.designer = true;
        f.dialogs().clear();
    }

    // "Imprimir": a lista inteira na ordem dela, o período e a pessoa como
    // texto simples (o apóstrofo do nome chega como está à página).
    void receberImprimir()
    {
        auto w = receberDe(m_pessoa);
        QCOMPARE(w->btbtnImprimir->text(), u"Imprimir"_s);
        w->btbtnImprimir->click();
        QCOMPARE(f.dialogs().texts(), QStringList());
        QCOMPARE(presenter.previews.size(), 1);
        const RecordingReportPresenter::Call& c = presenter.previews.first();
        QCOMPARE(c.templateFileName, u"RelatorioContaReceber.fr3"_s);
        QCOMPARE(*c.input.variable(u"PERIODO"), kPeriodo);
        QCOMPARE(*c.input.variable(u"PESSOA"), u"Pessoa : BRUNO D'ÁVILA"_s);
        const report::Dataset* ds = c.input.dataset(u"frxDBContaReceber");
        QVERIFY(ds);
        for (const QString& campo : {u"ID"_s, u"VENCIMENTO"_s, u"VALOR"_s, u"OBSERVACAO"_s, u"QUITADO"_s,
                                     u"DESCRICAO"_s, u"PAGTO_VALOR"_s, u"PAGTO_DATA"_s, u"PESSOA_ID"_s,
                                     u"SERVICO_ID"_s, u"PRODUTO_ID"_s})
            QVERIFY2(ds->fieldIndex(campo) >= 0, qPrintable(campo));
        QCOMPARE(coluna(*ds, u"ID"_s), (QVariantList{qint64(m_paga1), qint64(m_aberta), qint64(m_paga2)}));
        QVERIFY(c.prepared);
        QVERIFY(relatorioContem(pronto(), u"Pessoa : BRUNO D'ÁVILA"_s));
        QVERIFY(relatorioContem(pronto(), kPeriodo));
        QVERIFY(relatorioContem(pronto(), u"MENSALIDADE"_s));
        QVERIFY(relatorioContem(pronto(), u"230,50"_s));   // 100,00 + 80,00 + 50,50
    }

    // "Recibo" sobre duas pagas e uma em aberto: duas linhas, na ordem da
    // lista, cada uma com o total das duas em algarismos e por extenso.
    void receberRecibo()
    {
        auto w = receberDe(m_pessoa);
        QCOMPARE(w->btbtnRecibo->text(), u"Recibo"_s);
        seleciona(*w, {m_paga2, m_aberta, m_paga1});
        w->btbtnRecibo->click();
        QCOMPARE(f.dialogs().texts(), QStringList());
        QCOMPARE(presenter.previews.size(), 1);
        const RecordingReportPresenter::Call& c = presenter.previews.first();
        QCOMPARE(c.templateFileName, u"ReciboContaReceber.fr3"_s);
        const report::Dataset* ds = c.input.dataset(u"frxDBRecibo");
        QVERIFY(ds);
        using report::FieldType;
        const QList<QPair<QString, FieldType>> campos{
            {u"PESSOA_ID"_s, FieldType::Integer}, {u"NOME_PESSOA"_s, FieldType::Text},
            {u"REFERENTE"_s, FieldType::Text},    {u"TIPO_PAGAMENTO"_s, FieldType::Text},
            {u"VENCIMENTO"_s, FieldType::Date},   {u"PAGAMENTO"_s, FieldType::Date},
            {u"VALOR_PAGO"_s, FieldType::Money},  {u"DATA_EXTENSO"_s, FieldType::Text},
            {u"VALOR_EXTENSO"_s, FieldType::Text}, {u"VALOR_TOTAL"_s, FieldType::Money}};
        QCOMPARE(ds->fields().size(), campos.size());
        for (const auto& [nome, tipo] : campos) {
            QVERIFY2(ds->fieldIndex(nome) >= 0, qPrintable(nome));
            QCOMPARE(ds->fields().at(ds->fieldIndex(nome)).type, tipo);
        }
        QCOMPARE(ds->rowCount(), 2);
        const QVariant total = QVariant::fromValue(Money::fromCents(150'50));
        QCOMPARE(coluna(*ds, u"VALOR_PAGO"_s),
                 (QVariantList{QVariant::fromValue(Money::fromCents(100'00)), QVariant::fromValue(Money::fromCents(50'50))}));
        QCOMPARE(coluna(*ds, u"VALOR_TOTAL"_s), (QVariantList{total, total}));
        QCOMPARE(coluna(*ds, u"TIPO_PAGAMENTO"_s), (QVariantList{u"Cheque"_s, u"Dinheiro"_s}));
        QCOMPARE(coluna(*ds, u"VENCIMENTO"_s), (QVariantList{QDate(2026, 10, 10), QDate(2026, 12, 10)}));
        QCOMPARE(coluna(*ds, u"PAGAMENTO"_s), (QVariantList{QDate(2026, 10, 12), QDate(2026, 12, 12)}));
        QCOMPARE(coluna(*ds, u"NOME_PESSOA"_s), (QVariantList{u"BRUNO D'ÁVILA"_s, u"BRUNO D'ÁVILA"_s}));
        QCOMPARE(coluna(*ds, u"REFERENTE"_s), (QVariantList{u"MENSALIDADE"_s, u"MENSALIDADE"_s}));
        QCOMPARE(coluna(*ds, u"PESSOA_ID"_s), (QVariantList{qint64(m_pessoa), qint64(m_pessoa)}));
        const QString extenso = u"Cento e Cinquenta Reais e Cinquenta Centavos"_s;
        QCOMPARE(coluna(*ds, u"VALOR_EXTENSO"_s), (QVariantList{extenso, extenso}));
        QCOMPARE(coluna(*ds, u"DATA_EXTENSO"_s),
                 (QVariantList{u"31 de Dezembro de 2026"_s, u"31 de Dezembro de 2026"_s}));
        QVERIFY(c.prepared);
        QVERIFY(relatorioContem(pronto(), extenso));
        QVERIFY(relatorioContem(pronto(), u"31 de Dezembro de 2026"_s));
        QVERIFY(relatorioContem(pronto(), u"150,50"_s));
    }

    // Nada é mostrado: lista vazia, ou nenhuma conta paga entre as selecionadas.
    void nadaParaImprimir_data()
    {
        QTest::addColumn<bool>("vazia");
        QTest::addColumn<QString>("botao");
        QTest::addColumn<bool>("soAberta");
        QTest::newRow("imprimir, lista vazia") << true << u"btbtnImprimir"_s << false;
        QTest::newRow("recibo, lista vazia") << true << u"btbtnRecibo"_s << false;
        QTest::newRow("recibo, só a conta em aberto") << false << u"btbtnRecibo"_s << true;
        QTest::newRow("recibo, nada selecionado") << false << u"btbtnRecibo"_s << false;
    }
    void nadaParaImprimir()
    {
        QFETCH(bool, vazia);
        QFETCH(QString, botao);
        QFETCH(bool, soAberta);
        auto w = receberDe(vazia ? m_semContas : m_pessoa);
        QCOMPARE(w->contas().empty(), vazia);
        seleciona(*w, soAberta ? QList<int>{m_aberta} : QList<int>{});
        w->findChild<QPushButton*>(botao)->click();
        QCOMPARE(presenter.previews.size(), 0);
        QCOMPARE(f.dialogs().texts(), QStringList());
    }

    // O menu dos botões: os itens abrem o designer no modelo certo, sem
    // direito conferido; sem designer no programa ficam desabilitados.
    void menuEditar()
    {
        f.db().exec(u"UPDATE NIVEL_ACESSO_GRUPO_USUARIO SET ALTERA = 'N'"_s);
        auto w = receberDe(m_pessoa);
        auto* menu = w->findChild<QMenu*>(u"PopupMenu1"_s);
        QVERIFY(menu);
        QCOMPARE(w->btbtnImprimir->contextMenuPolicy(), Qt::CustomContextMenu);
        QCOMPARE(w->btbtnRecibo->contextMenuPolicy(), Qt::CustomContextMenu);
        QCOMPARE(w->EditarRecibo1->text(), u"Editar Recibo"_s);
        QCOMPARE(w->EditarRelatrio1->text(), u"Editar Relatório"_s);
        QVERIFY(w->EditarRelatrio1->isEnabled());
        w->EditarRelatrio1->trigger();
        w->EditarRecibo1->trigger();
        auto p = std::make_unique<TfrmControleContaPagar>(f.ctx());
        p->show();
        QCOMPARE(p->EditarRelatrio1->text(), u"Editar Relatório"_s);
        p->EditarRelatrio1->trigger();
        QCOMPARE(f.dialogs().texts(), QStringList());
        QCOMPARE(presenter.designs.size(), 3);
        QCOMPARE(presenter.designs[0].templateFileName, u"RelatorioContaReceber.fr3"_s);
        QCOMPARE(presenter.designs[1].templateFileName, u"ReciboContaReceber.fr3"_s);
        QCOMPARE(presenter.designs[2].templateFileName, u"RelatorioContaPagar.fr3"_s);
        f.db().exec(u"UPDATE NIVEL_ACESSO_GRUPO_USUARIO SET ALTERA = 'S'"_s);

        presenter.designer = false;
        auto semDesigner = receberDe(m_pessoa);
        QVERIFY(!semDesigner->EditarRelatrio1->isEnabled());
        QVERIFY(!semDesigner->EditarRecibo1->isEnabled());
        semDesigner->EditarRelatrio1->trigger();
        QCOMPARE(presenter.designs.size(), 3);
    }

    // Contas a pagar, "Imprimir": as linhas na ordem da lista com pFormaPag
    // e o período; com a lista vazia nada.
    void pagarImprimir()
    {
        auto w = std::make_unique<TfrmControleContaPagar>(f.ctx());
        w->show();
        QCOMPARE(w->btbtnImprimir->text(), u"Imprimir"_s);
        w->btbtnImprimir->click();
        QCOMPARE(f.dialogs().texts(), QStringList());
        QCOMPARE(presenter.previews.size(), 1);
        const RecordingReportPresenter::Call& c = presenter.previews.first();
        QCOMPARE(c.templateFileName, u"RelatorioContaPagar.fr3"_s);
        QCOMPARE(*c.input.variable(u"PERIODO"), kPeriodo);
        const report::Dataset* ds = c.input.dataset(u"frxDBContaPagar");
        QVERIFY(ds);
        for (const QString& campo : {u"ID"_s, u"PESSOA_ID"_s, u"OBSERVACAO"_s, u"PREVISAO_DATA"_s,
                                     u"PREVISAO_VALOR"_s, u"PAGTO_TIPO"_s, u"VALOR_TOTAL"_s, u"VENCIMENTO"_s,
                                     u"MULTA"_s, u"JUROS"_s, u"DESCONTO"_s, u"QUITADO"_s, u"ALTERACAO_USU_ID"_s,
                                     u"ALTERACAO_DATA"_s, u"pFormaPag"_s})
            QVERIFY2(ds->fieldIndex(campo) >= 0, qPrintable(campo));
        QCOMPARE(coluna(*ds, u"ID"_s), (QVariantList{qint64(m_pagar1), qint64(m_pagar2)}));
        QCOMPARE(coluna(*ds, u"pFormaPag"_s), (QVariantList{u"Cheque"_s, QString()}));
        QVERIFY(c.prepared);
        QVERIFY(relatorioContem(pronto(), kPeriodo));
        QVERIFY(relatorioContem(pronto(), u"ALUGUEL NOVEMBRO"_s));
        QVERIFY(relatorioContem(pronto(), u"Cheque"_s));

        presenter.clear();
        w->dtedtDataInicial->setDate(QDate(2020, 1, 1));
        w->dtedtDataFinal->setDate(QDate(2020, 1, 31));
        w->btbtnFiltrar->click();
        QVERIFY(w->contas().empty());
        w->btbtnImprimir->click();
        QCOMPARE(presenter.previews.size(), 0);
    }
};

QTEST_MAIN(TestContasImpressao)
#include "test_contas_impressao.moc"
