// Lista de seleção: marcar, desmarcar e "Selecionar Todos" devolvem exatamente
// as chaves marcadas; a caixa acompanha as marcas.
#include "core/SearchPresets.h"
#include "core/tests/CoreFixture.h"
#include "core/untSelecionaRegistros.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestSeleciona : public QObject {
    Q_OBJECT

    CoreFixture f;
    QStringList m_ids;   // chaves dos tipos, na ordem da descrição

    static QTableView* grid(TfrmSelecionaRegistros& d) { return d.findChild<QTableView*>(u"dbgrdDados"_s); }
    static QCheckBox* todos(TfrmSelecionaRegistros& d)
    {
        return d.findChild<QCheckBox*>(u"chckbxSelecionarTodos"_s);
    }

    // Um clique de mouse na célula (uma só troca por clique).
    static void clickCell(TfrmSelecionaRegistros& d, int row, int column)
    {
        QTableView* g = grid(d);
        const QRect r = g->visualRect(g->model()->index(row, column));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(f.create(u"test_seleciona"_s), qPrintable(f.error()));
        f.db().action([&](db::Transaction& tx) {
            for (const QString& d : {u"MOTO"_s, u"CARRO"_s, u"CAMINHAO"_s, u"VAN"_s})
                tx.exec(u"INSERT INTO TIPOS_VEICULO (ID_TIPO, DESCRICAO) VALUES (0, :D)"_s, {{u"D"_s, d}});
        });
        for (const db::Row& r : f.db().select(u"SELECT ID_TIPO FROM TIPOS_VEICULO ORDER BY DESCRICAO"_s))
            m_ids << r.text(u"ID_TIPO");
    }

    void cleanupTestCase() { f.drop(); }

    void loadsKeyAndDescription()
    {
        TfrmSelecionaRegistros d(f.ctx());
        d.CarregaRegistros(SearchPresets::tiposVeiculoSelecao());
        QCOMPARE(d.windowTitle(), u"Seleciona Registros"_s);
        QCOMPARE(int(d.registros().size()), 4);
        QCOMPARE(d.registros().front().ID, m_ids.first());
        QCOMPARE(d.registros().front().DESCRICAO, u"CAMINHAO"_s);
        for (const auto& r : d.registros())
            QCOMPARE(r.SIT, u"N"_s);
        QCOMPARE(grid(d)->model()->headerData(0, Qt::Horizontal).toString(), u"Selec."_s);
        QCOMPARE(grid(d)->model()->headerData(1, Qt::Horizontal).toString(), u"Descrição"_s);

        d.CarregaRegistros(SearchPresets::tiposVeiculoSelecao());   // as que já estavam ficam
        QCOMPARE(int(d.registros().size()), 8);
    }

    // Cliques em ordem: "r<n>" na coluna "Selec." da linha n, "d<n>" na
    // "Descrição", "todos" na caixa. Depois: as linhas marcadas e a caixa.
    void ticks_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<bool>("all");

        QTest::newRow("nada") << QStringList{} << QList<int>{} << false;
        QTest::newRow("uma linha") << QStringList{u"r1"_s} << QList<int>{1} << false;
        QTest::newRow("marcar e desmarcar") << QStringList{u"r1"_s, u"r2"_s, u"r1"_s} << QList<int>{2} << false;
        QTest::newRow("Descrição não marca") << QStringList{u"d0"_s, u"d3"_s} << QList<int>{} << false;
        QTest::newRow("todos") << QStringList{u"todos"_s} << QList<int>{0, 1, 2, 3} << true;
        QTest::newRow("todos, depois desmarca uma") << QStringList{u"todos"_s, u"r2"_s} << QList<int>{0, 1, 3}
                                                    << false;
        QTest::newRow("todos e nenhum") << QStringList{u"todos"_s, u"todos"_s} << QList<int>{} << false;
        QTest::newRow("marcar uma a uma marca a caixa")
            << QStringList{u"r0"_s, u"r1"_s, u"r2"_s, u"r3"_s} << QList<int>{0, 1, 2, 3} << true;
        QTest::newRow("desmarca, todos de novo") << QStringList{u"todos"_s, u"r0"_s, u"todos"_s}
                                                 << QList<int>{0, 1, 2, 3} << true;
    }

    void ticks()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QList<int>, ticked);
        QFETCH(bool, all);

        TfrmSelecionaRegistros d(f.ctx());
        d.CarregaRegistros(SearchPresets::tiposVeiculoSelecao());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        for (const QString& c : clicks) {
            if (c == u"todos")
                QTest::mouseClick(todos(d), Qt::LeftButton, {}, QPoint(8, todos(d)->height() / 2));
            else
                clickCell(d, c.mid(1).toInt(), c.startsWith(u'r') ? 0 : 1);
        }

        QStringList expected;
        for (int i : ticked)
            expected << m_ids.at(i);
        QCOMPARE(d.idsMarcados(), expected);
        QCOMPARE(todos(d)->isChecked(), all);
        QCOMPARE(d.todosSelecionados(), all);
        for (int r = 0; r < 4; ++r)
            QCOMPARE(grid(d)->model()->index(r, 0).data(Qt::CheckStateRole).toInt(),
                     int(ticked.contains(r) ? Qt::Checked : Qt::Unchecked));
    }

    void okAndCancel()
    {
        TfrmSelecionaRegistros d(f.ctx());
        d.CarregaRegistros(SearchPresets::tiposVeiculoSelecao());
        f.dialogs().modalHandler = [](QDialog& dlg) {
            QTest::mouseClick(dlg.findChild<QPushButton*>(u"btbtnSelecionar"_s), Qt::LeftButton);
            return dlg.result();
        };
        QCOMPARE(f.dialogs().execModal(d), int(QDialog::Accepted));
        f.dialogs().modalHandler = [](QDialog& dlg) {
            QTest::mouseClick(dlg.findChild<QPushButton*>(u"btbtnFechar"_s), Qt::LeftButton);
            return dlg.result();
        };
        QCOMPARE(f.dialogs().execModal(d), int(QDialog::Rejected));
        f.dialogs().clear();
    }

    void refusedNameRunsNoSql()
    {
        SearchSpec s = SearchPresets::tiposVeiculoSelecao();
        s.tables[0].name = u"TIPOS_VEICULO; DELETE FROM TIPOS_VEICULO"_s;
        TfrmSelecionaRegistros d(f.ctx());
        const int statements = f.db().statementCount();
        QVERIFY_THROWS_EXCEPTION(db::Error, d.CarregaRegistros(s));
        QCOMPARE(f.db().statementCount(), statements);
        QCOMPARE(int(d.registros().size()), 0);
    }
};

QTEST_MAIN(TestSeleciona)
#include "test_seleciona.moc"
