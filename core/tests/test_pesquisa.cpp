// Pesquisa rápida: estreitamento na memória (texto e situação), ordem por
// títulos, teclas, a linha escolhida, os nomes recusados antes do SQL e as
// pesquisas prontas das janelas, todas sobre o banco de teste.
#include "core/SearchPresets.h"
#include "core/tests/CoreFixture.h"
#include "core/untPesquisaRapida.h"
#include "platform/widgets/RadioGroup.h"

#include <QApplication>
#include <QBrush>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

Q_DECLARE_METATYPE(SearchSpec)

namespace {

constexpr int kClientes = 300;   // mais que os 256 que o driver entregaria de uma vez

SearchSpec preset(const QString& name)
{
    for (auto& [n, spec] : SearchPresets::all())
        if (n == name)
            return spec;
    qFatal("pesquisa pronta desconhecida");
}

}  // namespace

class TestPesquisa : public QObject {
    Q_OBJECT

    CoreFixture f;
    QHash<QString, QString> m_placaId;   // placa -> ID do veículo

    std::unique_ptr<TfrmPesquisaRapida> open(const SearchSpec& spec)
    {
        auto d = std::make_unique<TfrmPesquisaRapida>(f.ctx());
        d->ShowPesquisa(spec);
        d->show();
        d->activateWindow();
        if (!QTest::qWaitForWindowActive(d.get()))
            qWarning("janela da pesquisa não ficou ativa");
        return d;
    }
    static QLineEdit* box(TfrmPesquisaRapida& d) { return d.findChild<QLineEdit*>(u"edtTextoPesquisa"_s); }
    static QTableView* grid(TfrmPesquisaRapida& d) { return d.findChild<QTableView*>(u"dbgrdDados"_s); }
    static RadioGroup* status(TfrmPesquisaRapida& d) { return d.findChild<RadioGroup*>(u"rdgrpExibirSomente"_s); }

    static QStringList visible(const TfrmPesquisaRapida& d, int column)
    {
        QStringList out;
        for (int r = 0; r < d.linhasVisiveis(); ++r)
            out << d.textoVisivel(r, column);
        return out;
    }

    static void clickTitle(TfrmPesquisaRapida& d, int column, Qt::KeyboardModifiers mods = {})
    {
        QHeaderView* h = grid(d)->horizontalHeader();
        const QPoint p(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, mods, p);
    }

    // Digita como o usuário (também letras acentuadas, que keyClicks não manda).
    static void type(QWidget* w, const QString& text)
    {
        for (const QChar c : text) {
            if (c.unicode() < 128)
                QTest::keyClick(w, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    static QString title(TfrmPesquisaRapida& d, int column)
    {
        return grid(d)->model()->headerData(column, Qt::Horizontal).toString();
    }

    void insertPessoa(db::Transaction& tx, const QString& nome, int ativo, const QVariant& cracha = {})
    {
        tx.exec(u"INSERT INTO PESSOA (ID_PESSOA, NOME, CRACHA, ATIVO) VALUES (0, :NOME, :CRACHA, :ATIVO)"_s,
                {{u"NOME"_s, nome}, {u"CRACHA"_s, cracha.isValid() ? cracha : db::null<QString>()},
                 {u"ATIVO"_s, ativo}});
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(f.create(u"test_pesquisa"_s), qPrintable(f.error()));
        f.db().action([&](db::Transaction& tx) {
            for (int i = 1; i <= kClientes; ++i) {
                const QString n = QString::number(i).rightJustified(3, u'0');
                insertPessoa(tx, u"CLIENTE "_s + n, 1, QString(u"C"_s + n));
            }
            insertPessoa(tx, u"O'BRIEN SILVA"_s, 1);
            insertPessoa(tx, u"100% GARANTIDO"_s, 1);
            insertPessoa(tx, u"100X GARANTIDO"_s, 1);
            insertPessoa(tx, u"DROP TABLE PESSOA; --"_s, 0);
            insertPessoa(tx, u"JOÃO LIVRE"_s, 2);
            insertPessoa(tx, u"MARIA DESLIGADA"_s, 3);

            const struct { QString placa, marca, modelo, cor; } veiculos[] = {
                {u"AAA0001"_s, u"FIAT"_s, u"UNO"_s, u"BRANCO"_s}, {u"AAA0002"_s, u"VW"_s, u"GOL"_s, u"PRETO"_s},
                {u"AAA0003"_s, u"FIAT"_s, u"PALIO"_s, u"AZUL"_s}, {u"AAA0004"_s, u"FIAT"_s, u"UNO"_s, u"AZUL"_s},
                {u"AAA0005"_s, u"VW"_s, u"FOX"_s, u"BRANCO"_s},
            };
            for (const auto& v : veiculos) {
                const qint64 id = tx.insertReturning(
                    u"INSERT INTO VEICULO (ID, PLACA, MARCA, MODELO, COR) VALUES (0, :P, :MA, :MO, :C) RETURNING ID"_s,
                    {{u"P"_s, v.placa}, {u"MA"_s, v.marca}, {u"MO"_s, v.modelo}, {u"C"_s, v.cor}});
                m_placaId.insert(v.placa, QString::number(id));
            }
            tx.exec(u"INSERT INTO TIPOS_VEICULO (ID_TIPO, DESCRICAO) VALUES (0, 'CARRO')"_s);
            const qint64 produto = tx.insertReturning(
                u"INSERT INTO PRODUTO (ID, CODIGO, DESCRICAO, VALOR_VENDA, ATIVO) "
                u"VALUES (0, '789', 'AGUA', 1234.5, '1') RETURNING ID"_s);
            tx.exec(u"INSERT INTO PRODUTO_ESTOQUE (ID, DATA, QUANTIDADE, VALOR_UNITARIO, PRODUTO_ID, "
                    u"CRIACAO_USU_ID, CRIACAO_DATA) VALUES (0, CURRENT_TIMESTAMP, 2.5, 1, :P, 1, CURRENT_TIMESTAMP)"_s,
                    {{u"P"_s, produto}});
        });
    }

    void cleanupTestCase() { f.drop(); }

    void init() { f.dialogs().clear(); }

    // Cada texto digitado estreita na memória como um LIKE '%texto%' nas colunas
    // 2 em diante; nenhum comando chega ao banco enquanto se digita.
    void narrowing_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");   // vazio: só a contagem
        QTest::addColumn<int>("count");

        const int all = kClientes + 6;
        QTest::newRow("apóstrofo") << u"pessoas"_s << u"o'brien"_s << QStringList{u"O'BRIEN SILVA"_s} << 1;
        QTest::newRow("aspa sozinha") << u"pessoas"_s << u"'"_s << QStringList{u"O'BRIEN SILVA"_s} << 1;
        QTest::newRow("% é curinga") << u"pessoas"_s << u"100%"_s
                                     << QStringList{u"100% GARANTIDO"_s, u"100X GARANTIDO"_s, u"CLIENTE 100"_s} << 3;
        QTest::newRow("_ é um caractere") << u"pessoas"_s << u"100_ gar"_s
                                          << QStringList{u"100% GARANTIDO"_s, u"100X GARANTIDO"_s} << 2;
        QTest::newRow("palavras do SQL são texto") << u"pessoas"_s << u"drop table pessoa; --"_s
                                                   << QStringList{u"DROP TABLE PESSOA; --"_s} << 1;
        QTest::newRow("injeção não acha nada") << u"pessoas"_s << u"' or '1'='1"_s << QStringList{} << 0;
        QTest::newRow("acentos viram maiúsculas") << u"pessoas"_s << u"joão"_s << QStringList{u"JOÃO LIVRE"_s} << 1;
        QTest::newRow("sem resultado") << u"pessoas"_s << u"zzz"_s << QStringList{} << 0;
        QTest::newRow("STATUS também é pesquisado") << u"pessoas"_s << u"ativo"_s << QStringList{} << all;
        QTest::newRow("STATUS de pessoas: só Ativo contém ATIVO") << u"pessoasCadastro"_s << u"ativo"_s
                                                                 << QStringList{} << kClientes + 3;
        const QString tipo = f.db().selectOne(u"SELECT MIN(ID_TIPO) FROM TIPOS_VEICULO"_s)->values().first().toString();
        QTest::newRow("chave não é pesquisada") << u"tiposVeiculo"_s << tipo << QStringList{} << 0;
    }

    void narrowing()
    {
        QFETCH(QString, search);
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        QFETCH(int, count);

        auto d = open(preset(search));
        const int statements = f.db().statementCount();
        type(box(*d), typed);
        QCOMPARE(box(*d)->text(), typed.toUpper());
        QCOMPARE(d->linhasVisiveis(), count);
        QCOMPARE(grid(*d)->model()->rowCount(), count);
        if (!names.isEmpty()) {
            QStringList got = visible(*d, 1);
            got.sort();
            QCOMPARE(got, names);
        }
        QCOMPARE(f.db().statementCount(), statements);
        QCOMPARE(f.db().selectOne(u"SELECT COUNT(*) FROM PESSOA"_s)->values().first().toInt(), kClientes + 6);
    }

    // Todas as linhas lidas ficam no modelo do diálogo, também depois da 256ª.
    void allRowsReachable()
    {
        auto d = open(preset(u"pessoas"_s));
        QTest::keyClicks(box(*d), u"cliente"_s);
        QCOMPARE(d->linhasVisiveis(), kClientes);
        QCOMPARE(d->textoVisivel(kClientes - 1, 1), u"CLIENTE 300"_s);

        QTableView* g = grid(*d);
        g->setCurrentIndex(g->model()->index(kClientes - 1, 1));
        QTest::mouseClick(d->findChild<QPushButton*>(u"btbtnSelecionar"_s), Qt::LeftButton);
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QCOMPARE(d->pRetornoID1, u"CLIENTE 300"_s);
        const auto id = f.db().selectOne(u"SELECT ID_PESSOA FROM PESSOA WHERE NOME = 'CLIENTE 300'"_s);
        QCOMPARE(d->pRetornoID, id->text(u"ID_PESSOA"));
    }

    // Situação: abre em "Ativo"; no cadastro de pessoas "Inativo" não lista
    // ninguém e nenhuma linha fica vermelha.
    void status_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("click");   // -1: como abriu
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("red");

        QTest::newRow("abre em Ativo") << u"pessoas"_s << -1 << kClientes + 3 << 0;
        QTest::newRow("Todos") << u"pessoas"_s << 0 << kClientes + 6 << 3;
        QTest::newRow("Inativo") << u"pessoas"_s << 2 << 3 << 3;
        QTest::newRow("cadastro abre em Ativo") << u"pessoasCadastro"_s << -1 << kClientes + 3 << 0;
        QTest::newRow("cadastro: Inativo não lista ninguém") << u"pessoasCadastro"_s << 2 << 0 << 0;
        QTest::newRow("cadastro: Todos, nada vermelho") << u"pessoasCadastro"_s << 0 << kClientes + 6 << 0;
    }

    void status()
    {
        QFETCH(QString, search);
        QFETCH(int, click);
        QFETCH(int, count);
        QFETCH(int, red);

        auto d = open(preset(search));
        QVERIFY(status(*d)->isVisible());
        QCOMPARE(status(*d)->itemIndex(), 1);
        if (click >= 0)
            QTest::mouseClick(status(*d)->button(click), Qt::LeftButton);
        QCOMPARE(d->linhasVisiveis(), count);
        int reds = 0;
        QAbstractItemModel* m = grid(*d)->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 1).data(Qt::ForegroundRole).value<QBrush>().color() == Qt::red)
                ++reds;
        QCOMPARE(reds, red);
    }

    void textAndStatusReplaceEachOther()
    {
        auto d = open(preset(u"pessoas"_s));
        QTest::keyClicks(box(*d), u"maria"_s);
        QCOMPARE(visible(*d, 1), QStringList{u"MARIA DESLIGADA"_s});   // o texto vale sobre todas
        QTest::mouseClick(status(*d)->button(1), Qt::LeftButton);
        QCOMPARE(d->linhasVisiveis(), kClientes + 3);                   // a situação tira o texto
        QCOMPARE(box(*d)->text(), u"MARIA"_s);
    }

    void hiddenStatusBoxWithoutStatusColumn()
    {
        auto d = open(preset(u"veiculos"_s));
        QVERIFY(!status(*d)->isVisible());
        QCOMPARE(d->linhasVisiveis(), 5);
    }

    // Clique no título ordena por ele; Ctrl + clique acrescenta colunas.
    void sortByTitles()
    {
        auto d = open(preset(u"veiculos"_s));
        clickTitle(*d, 2);
        clickTitle(*d, 3, Qt::ControlModifier);
        clickTitle(*d, 4, Qt::ControlModifier);
        QCOMPARE(title(*d, 2), u" Marca (1)"_s);
        QCOMPARE(title(*d, 3), u" Modelo  (2)"_s);
        QCOMPARE(title(*d, 4), u" Cor  (3)"_s);
        QCOMPARE(visible(*d, 1), (QStringList{u"AAA0003"_s, u"AAA0004"_s, u"AAA0001"_s, u"AAA0005"_s, u"AAA0002"_s}));
        QCOMPARE(QApplication::focusWidget(), box(*d));

        clickTitle(*d, 3, Qt::ControlModifier);   // já está na ordem: nada muda
        QCOMPARE(title(*d, 3), u" Modelo  (2)"_s);

        clickTitle(*d, 1);
        QCOMPARE(title(*d, 1), u"Placa (1)"_s);
        QCOMPARE(title(*d, 2), u" Marca"_s);
        QCOMPARE(title(*d, 4), u" Cor"_s);
        QCOMPARE(visible(*d, 1), (QStringList{u"AAA0001"_s, u"AAA0002"_s, u"AAA0003"_s, u"AAA0004"_s, u"AAA0005"_s}));

        auto fresh = open(preset(u"veiculos"_s));
        clickTitle(*fresh, 4, Qt::ControlModifier);
        QCOMPARE(title(*fresh, 4), u" Cor  (1)"_s);
        QCOMPARE(visible(*fresh, 4).first(), u"AZUL"_s);
    }

    // Enter vai da caixa à grade; uma letra na grade procura pelo texto da
    // caixa na coluna com o foco; Enter na grade escolhe; Esc não fecha.
    void keys()
    {
        auto d = open(preset(u"veiculos"_s));
        QTest::keyClicks(box(*d), u"f"_s);
        QCOMPARE(d->linhasVisiveis(), 4);   // FIAT x3 e o FOX

        QTest::keyClick(box(*d), Qt::Key_Return);
        QTableView* g = grid(*d);
        QCOMPARE(QApplication::focusWidget(), g);
        QVERIFY(d->isVisible());

        g->setCurrentIndex(g->model()->index(0, 3));   // coluna "Modelo"
        QTest::keyClick(g, Qt::Key_X);
        QCOMPARE(g->currentIndex().row(), 3);
        QCOMPARE(d->textoVisivel(3, 3), u"FOX"_s);
        QTest::keyClick(g, Qt::Key_1);                  // dígito: não procura
        QCOMPARE(g->currentIndex().row(), 3);

        QTest::keyClick(g, Qt::Key_Escape);
        QVERIFY(d->isVisible());
        QVERIFY(QApplication::focusWidget() != g);
        d->reject();
        QVERIFY(d->isVisible());

        g->setFocus();
        QTest::keyClick(g, Qt::Key_Return);
        QVERIFY(!d->isVisible());
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QCOMPARE(d->pRetornoID, m_placaId.value(u"AAA0005"_s));
        QCOMPARE(d->valoresEscolhidos(),
                 (QStringList{m_placaId.value(u"AAA0005"_s), u"AAA0005"_s, u"VW"_s, u"FOX"_s, u"BRANCO"_s}));
    }

    // O que volta: colunas 1 a 4 como texto; nada sem linha ou com "Fechar".
    void choosing_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("returned");   // pRetornoID .. pRetornoID3

        QTest::newRow("quatro colunas") << u"usuarios"_s << u"admin"_s << u"btbtnSelecionar"_s
                                        << QStringList{u"<admin>"_s, u"Administrador"_s, u"Administradores"_s, u"Ativo"_s};
        QTest::newRow("duas colunas: 2 e 3 vazias") << u"tiposVeiculo"_s << u"carro"_s << u"btbtnSelecionar"_s
                                                    << QStringList{u"<tipo>"_s, u"CARRO"_s, QString(), QString()};
        QTest::newRow("nenhuma linha") << u"tiposVeiculo"_s << u"zzz"_s << u"btbtnSelecionar"_s
                                       << QStringList{QString(), QString(), QString(), QString()};
        QTest::newRow("Fechar") << u"usuarios"_s << QString() << u"btbtnFechar"_s
                                << QStringList{QString(), QString(), QString(), QString()};
    }

    void choosing()
    {
        QFETCH(QString, search);
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(QStringList, returned);

        const QString admin = f.db().selectOne(u"SELECT MIN(ID_USUARIO) FROM USUARIO"_s)->values().first().toString();
        const QString tipo = f.db().selectOne(u"SELECT MIN(ID_TIPO) FROM TIPOS_VEICULO"_s)->values().first().toString();
        returned.replaceInStrings(u"<admin>"_s, admin);
        returned.replaceInStrings(u"<tipo>"_s, tipo);

        // Pela costura das janelas: o diálogo é mostrado pelo Dialogs do contexto.
        f.dialogs().modalHandler = [&](QDialog& dlg) {
            auto& d = static_cast<TfrmPesquisaRapida&>(dlg);
            d.show();
            if (!typed.isEmpty())
                QTest::keyClicks(box(d), typed);
            QTest::mouseClick(d.findChild<QPushButton*>(button), Qt::LeftButton);
            [&] {
                QVERIFY(!d.isVisible());
                QCOMPARE((QStringList{d.pRetornoID, d.pRetornoID1, d.pRetornoID2, d.pRetornoID3}), returned);
            }();
            return d.result();
        };
        DialogSearchPicker picker(f.ctx());
        const std::optional<SearchChoice> choice = picker.pick(preset(search), nullptr);
        QCOMPARE(f.dialogs().records.size(), 1);
        QCOMPARE(f.dialogs().records.first().caption, u"frmPesquisaRapida"_s);
        QCOMPARE(choice.has_value(), !returned.first().isEmpty());
        if (choice)
            QCOMPARE(choice->id, returned.first());
    }

    // Nomes que não são identificadores do sistema são recusados antes de
    // qualquer SQL.
    void refusedNames_data()
    {
        QTest::addColumn<SearchSpec>("spec");
        const SearchSpec base = SearchPresets::pessoas();
        const auto with = [&](auto change) {
            SearchSpec s = base;
            change(s);
            return s;
        };
        QTest::newRow("tabela com espaço") << with([](SearchSpec& s) { s.tables[0].name = u"PESSOA P"_s; });
        QTest::newRow("tabela com ;") << with([](SearchSpec& s) { s.tables[0].name = u"PESSOA;DROP"_s; });
        QTest::newRow("tabela com aspa") << with([](SearchSpec& s) { s.tables[0].name = u"PESSOA'"_s; });
        QTest::newRow("tabela fora da lista") << with([](SearchSpec& s) { s.tables[0].name = u"RDB$USERS"_s; });
        QTest::newRow("apelido com espaço") << with([](SearchSpec& s) { s.tables[0].alias = u"P X"_s; });
        QTest::newRow("coluna com ;") << with([](SearchSpec& s) { s.columns[1].field = u"NOME; DELETE FROM PESSOA"_s; });
        QTest::newRow("coluna com aspa") << with([](SearchSpec& s) { s.columns[1].field = u"NOME'"_s; });
        QTest::newRow("apelido não declarado") << with([](SearchSpec& s) { s.columns[1].field = u"X.NOME"_s; });
        QTest::newRow("ordem com palavra") << with([](SearchSpec& s) { s.orderBy = u"NOME DESC"_s; });
        QTest::newRow("junção com expressão")
            << with([](SearchSpec& s) { s.joins = {{u"1=1 OR ID_PESSOA"_s, u"ID_PESSOA"_s}}; });
        QTest::newRow("filtro com espaço")
            << with([](SearchSpec& s) { s.where = {{u"ATIVO OR 1"_s, 1}}; });
        QTest::newRow("situação com aspa") << with([](SearchSpec& s) { s.statusSource = u"ATIVO'"_s; });
        QTest::newRow("STATUS sem situação") << with([](SearchSpec& s) { s.status = SearchStatus::None; });
        QTest::newRow("uma coluna só") << with([](SearchSpec& s) { s.columns.resize(1); });
        QTest::newRow("oito colunas") << with([](SearchSpec& s) {
            s.columns.insert(s.columns.begin() + 1, 5, s.columns[1]);
        });
    }

    void refusedNames()
    {
        QFETCH(SearchSpec, spec);
        TfrmPesquisaRapida d(f.ctx());
        const int statements = f.db().statementCount();
        try {
            d.ShowPesquisa(spec);
            QFAIL("a pesquisa devia ser recusada");
        } catch (const db::Error& e) {
            QCOMPARE(e.kind(), db::ErrorKind::Identifier);
        }
        QCOMPARE(f.db().statementCount(), statements);
    }

    // Um filtro fixo do chamador vai como parâmetro.
    void boundWhere()
    {
        SearchSpec s = SearchPresets::pessoas();
        s.where = {{u"NOME"_s, u"O'BRIEN SILVA"_s}};
        auto d = open(s);
        QCOMPARE(d->linhasVisiveis(), 1);
        QCOMPARE(d->textoVisivel(0, 1), u"O'BRIEN SILVA"_s);
    }

    // Cada pesquisa que as janelas abrem roda no banco e monta a grade como escrita.
    void presets_data()
    {
        QTest::addColumn<SearchSpec>("spec");
        for (auto& [name, spec] : SearchPresets::all())
            QTest::newRow(qPrintable(name)) << spec;
    }

    void presets()
    {
        QFETCH(SearchSpec, spec);
        auto d = open(spec);
        QCOMPARE(d->windowTitle(), u"Pesquisa rápida de "_s + spec.caption);
        QTableView* g = grid(*d);
        QCOMPARE(g->model()->columnCount(), 7);
        for (int c = 0; c < 7; ++c) {
            const bool used = c < int(spec.columns.size());
            QCOMPARE(g->isColumnHidden(c), !used);
            if (used) {
                QCOMPARE(title(*d, c), spec.columns[size_t(c)].title);
                // A largura pedida, ou a do título quando ele não cabe nela.
                QCOMPARE(g->columnWidth(c),
                         std::max(spec.columns[size_t(c)].width, g->horizontalHeader()->sectionSizeHint(c)));
            }
        }
        QCOMPARE(status(*d)->isVisible(), spec.status != SearchStatus::None);
        if (spec.status != SearchStatus::None)
            for (const QString& s : visible(*d, int(spec.columns.size()) - 1))
                QCOMPARE(s, u"Ativo"_s);
    }

    void titlesAndNumberFormats()
    {
        QCOMPARE(SearchPresets::empresas().columns[1].title, u"Razão Sociao"_s);
        QCOMPARE(SearchPresets::empresas().columns[2].title, u" Nome Fantasia"_s);
        QCOMPARE(SearchPresets::veiculos().columns[4].align, SearchAlign::Center);
        for (const SearchColumn& c : SearchPresets::pessoasCadastro().columns)
            QCOMPARE(c.align, SearchAlign::Left);

        auto d = open(SearchPresets::produtos());
        QCOMPARE(d->linhasVisiveis(), 1);
        QCOMPARE(d->textoVisivel(0, 2), u"1.234,50"_s);
        QCOMPARE(d->textoVisivel(0, 3), u"2,500"_s);
        QCOMPARE(grid(*d)->model()->index(0, 4).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
                 Qt::Alignment(Qt::AlignCenter));

        // Colunas de ponto flutuante: "#,0.00" sob um título "R$", senão "#,0.000".
        f.db().exec(u"INSERT INTO CONTA_PAGAR (ID, OBSERVACAO, PREVISAO_VALOR, VALOR_TOTAL, ALTERACAO_USU_ID, "
                    u"ALTERACAO_DATA) VALUES (0, 'LUZ', 1234.5, 0.25, 1, CURRENT_TIMESTAMP)"_s);
        SearchSpec s;
        s.caption = u"Contas"_s;
        s.tables = {{u"CONTA_PAGAR"_s, {}}};
        s.columns = {{u"ID"_s, u"ID"_s, 70}, {u"OBSERVACAO"_s, u"Obs"_s, 100},
                     {u"PREVISAO_VALOR"_s, u"R$ Previsto"_s, 100, SearchAlign::Right, SearchColumn::kFloat},
                     {u"VALOR_TOTAL"_s, u" Pago"_s, 100, SearchAlign::Right, SearchColumn::kFloat}};
        auto c = open(s);
        QCOMPARE(c->textoVisivel(0, 2), u"1.234,50"_s);
        QCOMPARE(c->textoVisivel(0, 3), u"0,250"_s);
    }
};

QTEST_MAIN(TestPesquisa)
#include "test_pesquisa.moc"
