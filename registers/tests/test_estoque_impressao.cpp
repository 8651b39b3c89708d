// Movimentos de estoque de um produto: "Imprimir" entrega ao modelo padrão
// os movimentos da lista (mais novos primeiro, todas as colunas) e o texto do
// produto; "Editar Relatório" abre o mesmo modelo no designer.
#include "core/tests/CoreFixture.h"
#include "core/tests/ModelosPadrao.h"
#include "core/tests/RecordingReportPresenter.h"
#include "registers/untControleEstoqueProdutos.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestEstoqueImpressao : public QObject {
    Q_OBJECT

private:
    CoreFixture f;
    RecordingReportPresenter presenter;
    qint64 m_produto = 0;
    QList<qint64> m_movimentos;   // na ordem de inclusão

    qint64 movimento(const QDateTime& data, double quantidade, const QString& obs)
    {
        return f.db().insertReturning(
            u"INSERT INTO PRODUTO_ESTOQUE (ID, DATA, QUANTIDADE, VALOR_UNITARIO, OBS, PRODUTO_ID, CRIACAO_USU_ID,"
            " CRIACAO_DATA) VALUES (0, :D, :Q, 2.5, :O, :P, 1, :D) RETURNING ID"_s,
            {{u"D"_s, data}, {u"Q"_s, quantidade}, {u"O"_s, obs}, {u"P"_s, m_produto}});
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(f.create(u"test_estoque_impressao"_s), qPrintable(f.error()));
        f.loginAdmin();
        f.clock().set(QDate(2026, 3, 15), QTime(14, 0));
        m_produto = f.db().insertReturning(u"INSERT INTO PRODUTO (ID, CODIGO, DESCRICAO, VALOR_VENDA, ATIVO)"
                                           " VALUES (0, '7', 'CARTÃO D''ÁGUA', 2.5, '1') RETURNING ID"_s);
        // Fora da ordem das datas: a lista e o relatório ordenam pela data.
        m_movimentos << movimento(QDateTime(QDate(2026, 3, 2), QTime(9, 0)), 10, u"COMPRA NOTA 12"_s)
                     << movimento(QDateTime(QDate(2026, 3, 10), QTime(9, 0)), -2, u"VENDA BALCAO"_s)
                     << movimento(QDateTime(QDate(2026, 3, 5), QTime(9, 0)), -1, u"QUEBRA"_s);
        f.dados().CaminhoRelatorio = QStringLiteral(QUILVEX_REPORT_TEMPLATES);
        renderizaModelosPadrao(presenter, f, f.dados().CaminhoRelatorio);
        f.ctx().setReports(&presenter);
    }
    void cleanupTestCase()
    {
        f.ctx().setReports(nullptr);
        f.drop();
    }

    void imprimir()
    {
        TfrmControleEstoqueProdutos w(f.ctx());
        w.pIDProduto = QString::number(m_produto);
        w.pnlDescricao->setText(u"CARTÃO D'ÁGUA"_s);
        w.FormShow();
        QCOMPARE(w.btbtnImprimir->text(), u"Imprimir"_s);
        w.btbtnImprimir->click();
        QCOMPARE(f.dialogs().texts(), QStringList());
        QCOMPARE(presenter.previews.size(), 1);
        const RecordingReportPresenter::Call& c = presenter.previews.first();
        QCOMPARE(c.templateFileName, u"EstoqueProduto.fr3"_s);
        QCOMPARE(*c.input.variable(u"PRODUTO"), u"Produto : "_s + QString::number(m_produto) + u" - CARTÃO D'ÁGUA"_s);
        const report::Dataset* ds = c.input.dataset(u"frxDBEstoqueProduto");
        QVERIFY(ds);
        for (const QString& campo : {u"ID"_s, u"DATA"_s, u"QUANTIDADE"_s, u"VALOR_UNITARIO"_s, u"OBS"_s,
                                     u"PRODUTO_ID"_s, u"PESSOA_ID"_s, u"CRIACAO_USU_ID"_s, u"CRIACAO_DATA"_s,
                                     u"ALTERACAO_USU_ID"_s, u"ALTERACAO_DATA"_s})
            QVERIFY2(ds->fieldIndex(campo) >= 0, qPrintable(campo));
        QCOMPARE(ds->rowCount(), 3);
        const int id = ds->fieldIndex(u"ID");
        QCOMPARE((QList<qint64>{ds->value(0, id).toLongLong(), ds->value(1, id).toLongLong(),
                                ds->value(2, id).toLongLong()}),
                 (QList<qint64>{m_movimentos[1], m_movimentos[2], m_movimentos[0]}));
        QCOMPARE(ds->fields().at(ds->fieldIndex(u"DATA")).type, report::FieldType::DateTime);
        QVERIFY(c.prepared);
        QVERIFY(relatorioContem(*c.prepared, *c.input.variable(u"PRODUTO")));
        QVERIFY(relatorioContem(*c.prepared, u"VENDA BALCAO"_s));
        QVERIFY(relatorioContem(*c.prepared, u"COMPRA NOTA 12"_s));
    }

    // No clique direito de "Imprimir", sem direito conferido; sem designer no
    // programa o item fica desabilitado.
    void editarRelatorio()
    {
        presenter.clear();
        f.db().exec(u"UPDATE NIVEL_ACESSO_GRUPO_USUARIO SET ALTERA = 'N'"_s);
        {
            TfrmControleEstoqueProdutos w(f.ctx());
            w.pIDProduto = QString::number(m_produto);
            w.FormShow();
            QCOMPARE(w.btbtnImprimir->contextMenuPolicy(), Qt::CustomContextMenu);
            QCOMPARE(w.EditarRelatrio1->objectName(), u"EditarRelatrio1"_s);
            QCOMPARE(w.EditarRelatrio1->text(), u"Editar Relatório"_s);
            QVERIFY(w.PopupMenu1->actions().contains(w.EditarRelatrio1));
            QVERIFY(w.EditarRelatrio1->isEnabled());
            w.EditarRelatrio1->trigger();
        }
        QCOMPARE(f.dialogs().texts(), QStringList());
        QCOMPARE(presenter.designs.size(), 1);
        QCOMPARE(presenter.designs.first().templateFileName, u"EstoqueProduto.fr3"_s);
        QCOMPARE(presenter.designs.first().input.dataset(u"frxDBEstoqueProduto")->rowCount(), 3);
        f.db().exec(u"UPDATE NIVEL_ACESSO_GRUPO_USUARIO SET ALTERA = 'S'"_s);

        presenter.designer = false;
        TfrmControleEstoqueProdutos w(f.ctx());
        QVERIFY(!w.EditarRelatrio1->isEnabled());
        w.EditarRelatrio1->trigger();
        QCOMPARE(presenter.designs.size(), 1);
        presenter.designer = true;
    }
};

QTEST_MAIN(TestEstoqueImpressao)
#include "test_estoque_impressao.moc"
