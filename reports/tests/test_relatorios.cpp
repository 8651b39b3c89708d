// Janelas de relatório: abertura (módulo, título, tamanho, período do mês),
// parâmetros dos filtros, variáveis, a grade e as fotos do relatório de
// acessos, "Estoque" do relatório de produtos e o direito de editar o modelo.
#include "core/ModuleTable.h"
#include "core/tests/CoreFixture.h"
#include "core/tests/RecordingReportPresenter.h"
#include "platform/widgets/RadioGroup.h"
#include "reports/ReportWindows.h"
#include "reports/tests/ReportSeed.h"
#include "reports/tests/ReportTestSupport.h"
#include "reports/untRelatorioAcessoEquipamento.h"
#include "reports/untRelatorioContasReceber.h"
#include "reports/untRelatorioFluxoCaixa.h"
#include "reports/untRelatorioMovimentacaoCaixaEstacao.h"
#include "reports/untRelatorioProduto.h"
#include "reports/untRelatorioTicketVendido.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

const QDateTime kIni(QDate(2026, 3, 1), QTime(0, 0, 1));
const QDateTime kFim(QDate(2026, 3, 31), QTime(23, 59, 59, 1));

std::unique_ptr<ReportWindow> criaJanela(const QString& classe, AppContext& ctx)
{
    WindowFactories fabricas;
    registerReportWindows(fabricas);
    return std::unique_ptr<ReportWindow>(static_cast<ReportWindow*>(fabricas.create(classe, ctx)));
}

QStringList colunaTexto(const report::Dataset& ds, const QString& campo)
{
    QStringList out;
    const int i = ds.fieldIndex(campo);
    for (int r = 0; r < ds.rowCount(); ++r)
        out << ds.value(r, i).toString();
    return out;
}

}  // namespace

class TestRelatorios : public QObject {
    Q_OBJECT

private:
    CoreFixture f;
    ReportSeed s;
    RecordingReportPresenter presenter;
    RecordingOpener opener;
    ScriptedPicker picker;

    template <class W>
    std::unique_ptr<W> janela()
    {
        auto w = std::make_unique<W>(f.ctx());
        w->setSearchPicker(&picker);
        w->show();   // FormShow: o período do mês
        return w;
    }

    void direito(int modulo, const char* altera)
    {
        const db::Binds b{{u"G"_s, f.dados().pGrupoUsuario.toInt()}, {u"M"_s, modulo}};
        f.db().exec(u"DELETE FROM NIVEL_ACESSO_GRUPO_USUARIO WHERE ID_MODULO = :M AND ID_GRUPO_USUARIO = :G"_s, b);
        db::Binds ins = b;
        ins.emplace_back(u"A"_s, QString::fromLatin1(altera));
        f.db().exec(u"INSERT INTO NIVEL_ACESSO_GRUPO_USUARIO (ID_NIVEL, ID_GRUPO_USUARIO, ID_MODULO, DESCRICAO,"
                    " LIBERADO, INCLUI, EXCLUI, ALTERA) VALUES (0, :G, :M, 'Relatório', 'S', 'S', 'S', :A)"_s,
                    ins);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(f.create(u"test_relatorios"_s), qPrintable(f.error()));
        f.loginAdmin();
        s.seed(f.db(), f.dados().pCodUsuario.toInt());
        f.ctx().setReports(&presenter);
        f.ctx().setWindows(&opener);
    }
    void cleanupTestCase()
    {
        f.ctx().setReports(nullptr);
        f.ctx().setWindows(nullptr);
        f.drop();
    }
    void init()
    {
        f.loginAdmin();
        f.dialogs().clear();
        f.clock().set(QDate(2026, 3, 15), QTime(14, 0));
        f.dados().ModuloAtualAberto = 0;
        presenter.clear();
        presenter.designer = true;
        opener.modals.clear();
        picker.answers.clear();
        picker.captions.clear();
    }

    // Os seis itens do menu Relatórios têm janela (o menu os habilita pelos direitos).
    void menuTemAsJanelas()
    {
        WindowFactories fabricas;
        registerReportWindows(fabricas);
        QStringList classes;
        for (const ModuleEntry& e : ModuleTable::entries())
            if (e.modulo >= 15 && e.modulo <= 20)
                classes << e.windowClass;
        QCOMPARE(classes.size(), 6);
        for (const QString& c : classes)
            QVERIFY2(fabricas.contains(c), qPrintable(c));
    }

    // Aberta no dia 15 de março: de 01/03 00:00:01 a 31/03 23:59:59.001, o foco
    // no início; módulo do menu, título e tamanho; Pré-Visualizar sem mexer nas
    // datas passa esses dois instantes (datas sem hora no fluxo de caixa e no
    // de produtos).
    void abertura_data()
    {
        QTest::addColumn<QString>("classe");
        QTest::addColumn<int>("modulo");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QSize>("tamanho");
        QTest::addColumn<bool>("soData");
        QTest::newRow("acessos") << u"TfrmRelatorioAcessoEquipamento"_s << 15 << u"Relatório Acessos"_s
                                 << QSize(930, 580) << false;
        QTest::newRow("tickets") << u"TfrmRelatorioTicketVendido"_s << 16 << u"Relatório Tickets Vendidos"_s
                                 << QSize(630, 480) << false;
        QTest::newRow("caixa") << u"TfrmRelatorioMovimentacaoCaixaEstacao"_s << 17 << u"Movimentação de Caixa"_s
                               << QSize(630, 351) << false;
        QTest::newRow("contas") << u"TfrmRelatorioContasReceber"_s << 18 << u"Relatório Contas Receber"_s
                                << QSize(630, 537) << false;
        QTest::newRow("fluxo") << u"TfrmRelatorioFluxoCaixa"_s << 19 << u"Fluxo de Caixa"_s << QSize(630, 351)
                               << true;
        QTest::newRow("produtos") << u"TfrmRelatorioProduto"_s << 20 << u"Relatório de Produtos"_s
                                  << QSize(630, 378) << true;
    }
    void abertura()
    {
        QFETCH(QString, classe);
        QFETCH(int, modulo);
        QFETCH(QString, titulo);
        QFETCH(QSize, tamanho);
        QFETCH(bool, soData);
        f.dados().ModuloAtualAberto = modulo;
        std::unique_ptr<ReportWindow> w = criaJanela(classe, f.ctx());
        QVERIFY(w);
        w->setSearchPicker(&picker);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(w->modulo(), modulo);
        QCOMPARE(w->windowTitle(), titulo);
        QCOMPARE(w->size(), tamanho);
        QCOMPARE(w->grpbxPeriodo->title(), u"Período Desejado"_s);
        QCOMPARE(w->dtedtDataIni->value(), kIni);
        QCOMPARE(w->dtedtDataFim->value(), kFim);
        QCOMPARE(w->dtedtDataIni->text(), u"01/03/2026"_s);
        QCOMPARE(w->dtedtDataFim->text(), u"31/03/2026"_s);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->dtedtDataIni));
        // Enter passa ao próximo controle.
        QTest::keyClick(w->dtedtDataIni, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->dtedtDataFim));

        // Produtos: a movimentação pede um produto escolhido.
        if (auto* p = qobject_cast<TfrmRelatorioProduto*>(w.get()))
            p->edtProduto->setChoice(QString::number(s.cafe), u"CAFE"_s);
        w->btbtnImprimirClick();
        if (auto* a = qobject_cast<TfrmRelatorioAcessoEquipamento*>(w.get()))
            a->BitBtn1Click();
        QVERIFY2(f.dialogs().records.isEmpty(), qPrintable(f.dialogs().lastText()));
        QVERIFY(w->ultimaConsulta());
        const ReportWindow::Consulta& c = *w->ultimaConsulta();
        if (soData) {
            QCOMPARE(c.bind(u"DATAINI"_s), QVariant(kIni.date()));
            QCOMPARE(c.bind(u"DATAFIM"_s), QVariant(kFim.date()));
        } else {
            QCOMPARE(c.bind(u"DATAINI"_s).toDateTime(), kIni);
            QCOMPARE(c.bind(u"DATAFIM"_s).toDateTime(), kFim);
        }
        QCOMPARE(presenter.previews.size(), 1);
        const report::ReportInput& in = presenter.previews.first().input;
        QCOMPARE(*in.variable(u"DATA_INI"), u"01/03/2026 00:00:01"_s);
        QCOMPARE(*in.variable(u"DATA_FIM"), u"31/03/2026 23:59:59"_s);
        for (const QString& nome : w->datasetNames())
            QVERIFY2(in.dataset(nome), qPrintable(nome));
    }

    // Um filtro vale "0" vazio, a chave quando escolhido, a dica vazia quando
    // o texto foi só digitado, e "0" de novo depois do segundo botão.
    void filtro_data()
    {
        QTest::addColumn<QString>("passos");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("vazio") << u""_s << u"0"_s;
        QTest::newRow("escolhido") << u"escolhe"_s << u"chave"_s;
        QTest::newRow("digitado sem escolher") << u"digita"_s << u""_s;
        QTest::newRow("escolhido e limpo") << u"escolhe,limpa"_s << u"0"_s;
        QTest::newRow("digitado e limpo") << u"digita,limpa"_s << u"0"_s;
        QTest::newRow("escolhido e redigitado") << u"escolhe,digita"_s << u"chave"_s;
    }
    void filtro()
    {
        QFETCH(QString, passos);
        QFETCH(QString, esperado);
        auto w = janela<TfrmRelatorioTicketVendido>();
        FilterBox* box = w->edtEquipamento;
        for (const QString& passo : passos.split(u',', Qt::SkipEmptyParts)) {
            if (passo == u"escolhe") {
                picker.answers << SearchChoice{QString::number(s.saida),
                                               {QString::number(s.saida), u"CANCELA SAIDA"_s, u"127.0.0.1"_s}};
                box->btnPesquisa->click();
                QCOMPARE(box->edit->text(), u"CANCELA SAIDA"_s);
            } else if (passo == u"digita") {
                box->edit->clear();
                QTest::keyClicks(box->edit, u"CANCELA"_s);
            } else if (passo == u"limpa") {
                box->btnLimpa->click();
                QCOMPARE(box->edit->text(), QString());
            }
        }
        w->btbtnImprimirClick();
        QVERIFY2(f.dialogs().records.isEmpty(), qPrintable(f.dialogs().lastText()));
        const QString chave = esperado == u"chave" ? QString::number(s.saida) : esperado;
        QCOMPARE(w->ultimaConsulta()->bind(u"EQUIPAMENTO"_s).toString(), chave);
        QCOMPARE(w->ultimaConsulta()->bind(u"RECEBIDOPOR"_s).toString(), u"0"_s);
        QCOMPARE(*presenter.previews.last().input.variable(u"EQUIPAMENTO"), box->edit->text());
        if (passos.contains(u"escolhe"))
            QCOMPARE(picker.captions, QStringList{u"Equipamentos"_s});
    }

    // As pesquisas de cada filtro (título da pesquisa rápida).
    void pesquisas()
    {
        auto contas = janela<TfrmRelatorioContasReceber>();
        for (FilterBox* b : {contas->edtUsuario, contas->edtServico, contas->edtPessoa, contas->edtProduto})
            b->btnPesquisa->click();
        auto tickets = janela<TfrmRelatorioTicketVendido>();
        for (FilterBox* b : {tickets->edtUsuario, tickets->edtTipoVeiculo, tickets->edtEquipamento})
            b->btnPesquisa->click();
        auto acessos = janela<TfrmRelatorioAcessoEquipamento>();
        for (FilterBox* b : {acessos->edtPessoa, acessos->edtEquipamento})
            b->btnPesquisa->click();
        QCOMPARE(picker.captions, (QStringList{u"Usuários"_s, u"Serviço"_s, u"Pessoas"_s, u"Produto"_s, u"Usuários"_s,
                                               u"Tipos de Veículo"_s, u"Equipamentos"_s, u"Pessoas"_s,
                                               u"Equipamentos"_s}));
        QCOMPARE(contas->edtUsuario->title(), u"Usuário (Opcional)"_s);
        QCOMPARE(tickets->edtUsuario->title(), u"Usuário Recebeu (Opcional)"_s);
    }

    // Os textos das variáveis pelas escolhas (texto simples, sem aspas).
    void variaveis_data()
    {
        QTest::addColumn<QString>("classe");
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("marcado");
        QTest::addColumn<QString>("variavel");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("ordem");
        const QString t = u"TfrmRelatorioTicketVendido"_s;
        QTest::newRow("tickets entrada") << t << 0 << false << u"FILTRARPOR"_s << u"Filtrado : DATA ENTRADA"_s
                                         << u"ORDER BY ENTRADA_DATA_HORA"_s;
        QTest::newRow("tickets pagamento") << t << 1 << false << u"FILTRARPOR"_s << u"Filtrado : DATA PAGAMENTO"_s
                                           << u"ORDER BY PAGTO_DATA_HORA"_s;
        QTest::newRow("tickets saída") << t << 2 << false << u"FILTRARPOR"_s << u"Filtrado : DATA SAÍDA"_s
                                       << u"ORDER BY SAIDA_DATA_HORA"_s;
        QTest::newRow("tickets manual") << t << 0 << true << u"ENTRADAMANUAL"_s << u"Entrada : MANUAL"_s
                                        << u"ORDER BY ENTRADA_DATA_HORA"_s;
        QTest::newRow("tickets não manual") << t << 0 << false << u"ENTRADAMANUAL"_s << u""_s
                                            << u"ORDER BY ENTRADA_DATA_HORA"_s;
        const QString c = u"TfrmRelatorioContasReceber"_s;
        QTest::newRow("contas aberto") << c << 0 << false << u"FILTRARPOR"_s << u"Situação : ABERTO "_s
                                       << u"ORDER BY VENCIMENTO"_s;
        QTest::newRow("contas quitado") << c << 1 << false << u"FILTRARPOR"_s << u"Situação : QUITADO"_s
                                        << u"ORDER BY VENCIMENTO"_s;
        QTest::newRow("contas todos") << c << 2 << false << u"FILTRARPOR"_s << u"Situação : TODOS"_s
                                      << u"ORDER BY VENCIMENTO"_s;
        const QString a = u"TfrmRelatorioAcessoEquipamento"_s;
        QTest::newRow("acessos normal") << a << 0 << false << u"RECUSADO"_s << u"Situacação : NORMAL"_s
                                        << u"ORDER BY DATA"_s;
        QTest::newRow("acessos recusado") << a << 1 << false << u"RECUSADO"_s << u"Situação : RECUSADO"_s
                                          << u"ORDER BY DATA"_s;
        QTest::newRow("acessos todos") << a << 2 << false << u"RECUSADO"_s << u"Situação : TODOS"_s
                                       << u"ORDER BY DATA"_s;
        const QString fl = u"TfrmRelatorioFluxoCaixa"_s;
        QTest::newRow("fluxo normal") << fl << 0 << false << u"TIPO"_s << u"Normal"_s << u"ORDER BY VENCIMENTO"_s;
        QTest::newRow("fluxo projeção") << fl << 1 << false << u"TIPO"_s << u"Projeção"_s
                                        << u"ORDER BY PAGTO_DATA"_s;
    }
    void variaveis()
    {
        QFETCH(QString, classe);
        QFETCH(int, item);
        QFETCH(bool, marcado);
        QFETCH(QString, variavel);
        QFETCH(QString, texto);
        QFETCH(QString, ordem);
        std::unique_ptr<ReportWindow> w = criaJanela(classe, f.ctx());
        w->show();
        const QList<RadioGroup*> radios = w->findChildren<RadioGroup*>();
        QCOMPARE(radios.size(), 1);
        RadioGroup* radio = radios.first();
        radio->button(item)->click();
        if (auto* check = w->findChild<QCheckBox*>(u"chckbxEntradaManual"_s))
            check->setChecked(marcado);
        w->btbtnImprimirClick();
        if (auto* acessos = qobject_cast<TfrmRelatorioAcessoEquipamento*>(w.get()))
            acessos->BitBtn1Click();
        QVERIFY2(f.dialogs().records.isEmpty(), qPrintable(f.dialogs().lastText()));
        QCOMPARE(presenter.previews.size(), 1);
        const QString* v = presenter.previews.first().input.variable(variavel);
        QVERIFY(v);
        QCOMPARE(*v, texto);
        QVERIFY2(w->ultimaConsulta()->sql.endsWith(u' ' + ordem), qPrintable(w->ultimaConsulta()->sql));
        // O índice do item vai como parâmetro (o fluxo, como texto).
        const QVariant indice = w->ultimaConsulta()->bind(
            classe == fl() ? u"PROJECAO"_s : classe == u"TfrmRelatorioContasReceber"_s ? u"SITUACAO"_s
            : classe == u"TfrmRelatorioAcessoEquipamento"_s                           ? u"RECUSADO"_s
                                                                                       : u"FILTRARPOR"_s);
        QCOMPARE(indice.toString(), QString::number(item));
    }

    // Pré-Visualizar antes de Pesquisar não faz nada; depois, mostra as
    // linhas da grade, com a coluna "Foto" em duas figuras.
    void acessosGrade()
    {
        auto w = janela<TfrmRelatorioAcessoEquipamento>();
        QCOMPARE(w->btbtnImprimir->text(), u"Pesquisar"_s);
        QCOMPARE(w->BitBtn1->text(), u"Pré-Visualizar"_s);
        w->BitBtn1->click();
        QVERIFY(presenter.previews.isEmpty());
        QVERIFY(f.dialogs().records.isEmpty());
        QVERIFY(!w->ultimaConsulta());

        w->rdgrpStatus->button(2)->click();
        w->btbtnImprimir->click();
        QVERIFY2(f.dialogs().records.isEmpty(), qPrintable(f.dialogs().lastText()));
        QVERIFY(presenter.previews.isEmpty());   // Pesquisar não abre o relatório
        QCOMPARE(w->ultimaConsulta()->bind(u"ENTRADA"_s).isNull(), true);
        QTableWidget* g = w->DBGrid1;
        QStringList titulos;
        QList<int> larguras;
        for (int c = 0; c < g->columnCount(); ++c) {
            titulos << g->horizontalHeaderItem(c)->text();
            larguras << g->columnWidth(c);
        }
        QCOMPARE(titulos, (QStringList{u"Tipo"_s, u"Data"_s, u"Equipamento"_s, u"Foto"_s, u"Pessoa"_s,
                                       u"Identificador"_s, u"Recusado"_s, u"Motivo Recusado"_s}));
        // "Foto" tem 25, alargada até o título caber.
        QCOMPARE(larguras.mid(1, 4),
                 (QList<int>{120, 150, std::max(25, g->horizontalHeader()->sectionSizeHint(3)), 350}));
        QCOMPARE(larguras.last(), 200);
        QCOMPARE(g->rowCount(), 3);
        QCOMPARE(g->item(0, 1)->text(), u"05/03/2026 08:00:00"_s);
        QCOMPARE(g->item(0, 4)->text(), u"ANA SOUZA"_s);
        QCOMPARE(g->item(1, 0)->text(), u"Saída"_s);
        QCOMPARE(g->item(1, 7)->text(), u"Fora do horário"_s);
        const QImage comFoto = TfrmRelatorioAcessoEquipamento::figuraFoto(true).toImage();
        const QImage semFoto = TfrmRelatorioAcessoEquipamento::figuraFoto(false).toImage();
        QVERIFY(comFoto != semFoto);
        QCOMPARE(g->item(0, 3)->data(Qt::DecorationRole).value<QPixmap>().toImage(), comFoto);
        QCOMPARE(g->item(1, 3)->data(Qt::DecorationRole).value<QPixmap>().toImage(), semFoto);

        w->BitBtn1->click();
        QCOMPARE(presenter.previews.size(), 1);
        const auto& call = presenter.previews.first();
        QCOMPARE(call.templateFileName, u"RelAcessos.fr3"_s);
        const report::Dataset* ds = call.input.dataset(u"frxDBAcessoEquipamento");
        QVERIFY(ds);
        QCOMPARE(colunaTexto(*ds, u"ID_LOG"_s),
                 (QStringList{QString::number(s.l1), QString::number(s.l2), QString::number(s.l3)}));

        // Duplo clique: só a linha com fotos abre o visualizador, modal, com o evento.
        w->DBGrid1DblClick(1);
        QVERIFY(opener.modals.isEmpty());
        w->DBGrid1DblClick(0);
        QCOMPARE(opener.modals.size(), 1);
        QCOMPARE(opener.modals.first().windowClass, u"TfrmVisualizadorFotoCamera"_s);
        QCOMPARE(opener.modals.first().owner, static_cast<QWidget*>(w.get()));
        QCOMPARE(opener.modals.first().properties.value(u"pLog"_s).toString(), QString::number(s.l1));
    }

    // "Estoque" lista todo produto ativo, escolhido um produto ou não;
    // "Movimentação" sem produto escolhido avisa e para.
    void produtos()
    {
        auto w = janela<TfrmRelatorioProduto>();
        QCOMPARE(w->edtProduto->title(), u"Produto"_s);
        w->btbtnImprimirClick();
        QCOMPARE(f.dialogs().texts(), QStringList{u"Informe o produto corretamente."_s});
        QVERIFY(presenter.previews.isEmpty());
        // Digitado, sem escolher: a dica continua vazia.
        QTest::keyClicks(w->edtProduto->edit, u"CAFE"_s);
        w->btbtnImprimirClick();
        QCOMPARE(f.dialogs().texts().size(), 2);
        QVERIFY(presenter.previews.isEmpty());

        w->edtProduto->setChoice(QString::number(s.cafe), u"CAFE"_s);
        w->rdgrpTipo->button(1)->click();
        QVERIFY(w->grpbxPeriodo->isHidden());
        QCOMPARE(w->edtProduto->title(), u"Produto (Opcional)"_s);
        w->btbtnImprimirClick();
        QCOMPARE(f.dialogs().texts().size(), 2);
        QCOMPARE(presenter.previews.size(), 1);
        QCOMPARE(presenter.previews.last().templateFileName, u"RelEstoqueProduto.fr3"_s);
        for (const QString& nome : {u"frxDBEstoque"_s, u"frxDBMovProduto"_s}) {
            const report::Dataset* ds = presenter.previews.last().input.dataset(nome);
            QVERIFY(ds);
            QCOMPARE(colunaTexto(*ds, u"DESCRICAO"_s), (QStringList{u"AGUA"_s, u"CAFE"_s}));
            QVERIFY(ds->fieldIndex(u"VALOR_VENDA") >= 0);
        }
        QCOMPARE(*presenter.previews.last().input.variable(u"PRODUTO"), u"CAFE"_s);

        w->rdgrpTipo->button(0)->click();
        QVERIFY(!w->grpbxPeriodo->isHidden());
        QCOMPARE(w->edtProduto->title(), u"Produto"_s);
        w->btbtnImprimirClick();
        QCOMPARE(presenter.previews.size(), 2);
        QCOMPARE(presenter.previews.last().templateFileName, u"RelMovimentacaoEstoque.fr3"_s);
        QCOMPARE(w->ultimaConsulta()->bind(u"PRODUTO"_s).toString(), QString::number(s.cafe));
        const report::Dataset* mov = presenter.previews.last().input.dataset(u"frxDBMovProduto");
        QCOMPARE(colunaTexto(*mov, u"OBS"_s), (QStringList{u"COMPRA"_s, u"VENDA"_s}));
        QCOMPARE(mov->fields().size(), 6);
    }

    // "Editar Relatório" pede o direito de alterar no módulo da janela.
    void editarRelatorio_data()
    {
        QTest::addColumn<QString>("altera");
        QTest::addColumn<bool>("abre");
        QTest::newRow("sem direito") << u"N"_s << false;
        QTest::newRow("com direito") << u"S"_s << true;
    }
    void editarRelatorio()
    {
        QFETCH(QString, altera);
        QFETCH(bool, abre);
        direito(18, altera == u"S" ? "S" : "N");
        f.dados().ModuloAtualAberto = 18;
        auto w = janela<TfrmRelatorioContasReceber>();
        QCOMPARE(w->EditarRelatrio1->text(), u"Editar Relatório"_s);
        w->EditarRelatrio1Click();
        if (abre) {
            QVERIFY2(f.dialogs().records.isEmpty(), qPrintable(f.dialogs().lastText()));
            QCOMPARE(presenter.designs.size(), 1);
            QCOMPARE(presenter.designs.first().templateFileName, u"RelContaReceber.fr3"_s);
            const report::Dataset* ds = presenter.designs.first().input.dataset(u"frxDBContaReceber");
            QVERIFY(ds);
            QCOMPARE(ds->rowCount(), 0);
            QVERIFY(ds->fieldIndex(u"PAGTO_VALOR") >= 0);
        } else {
            QCOMPARE(f.dialogs().texts(), QStringList{u"Seu usuário não tem permissão para Alterar!"_s});
            QVERIFY(presenter.designs.isEmpty());
        }
        QVERIFY(presenter.previews.isEmpty());
    }

    // Produtos: o designer abre o modelo do tipo escolhido (movimentação sem
    // produto também: só os campos).
    void editarProdutos()
    {
        direito(20, "S");
        f.dados().ModuloAtualAberto = 20;
        auto w = janela<TfrmRelatorioProduto>();
        w->EditarRelatrio1Click();
        w->rdgrpTipo->button(1)->click();
        w->EditarRelatrio1Click();
        QVERIFY2(f.dialogs().records.isEmpty(), qPrintable(f.dialogs().lastText()));
        QCOMPARE(presenter.designs.size(), 2);
        QCOMPARE(presenter.designs.at(0).templateFileName, u"RelMovimentacaoEstoque.fr3"_s);
        QCOMPARE(presenter.designs.at(1).templateFileName, u"RelEstoqueProduto.fr3"_s);
    }

    // Sem designer no programa o item continua no menu, desabilitado; os
    // botões mostram o menu.
    void editarSemDesigner()
    {
        presenter.designer = false;
        auto w = janela<TfrmRelatorioFluxoCaixa>();
        QVERIFY(!w->EditarRelatrio1->isEnabled());
        QVERIFY(w->PopupMenu1->actions().contains(w->EditarRelatrio1));
        QCOMPARE(w->btbtnImprimir->contextMenuPolicy(), Qt::CustomContextMenu);
        QCOMPARE(w->BitBtn7->contextMenuPolicy(), Qt::CustomContextMenu);
        presenter.designer = true;
        auto w2 = janela<TfrmRelatorioFluxoCaixa>();
        QVERIFY(w2->EditarRelatrio1->isEnabled());
    }

    // "Sair" fecha a sub-janela MDI, que se libera; um dia digitado conserva a
    // hora do limite do período.
    void sairEDatas()
    {
        QMdiArea area;
        auto* w = new TfrmRelatorioFluxoCaixa(f.ctx());
        QMdiSubWindow* sub = area.addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        area.show();
        sub->show();
        QPointer<QWidget> vivo(w);
        w->dtedtDataFim->setDate(QDate(2026, 3, 20));
        QCOMPARE(w->dtedtDataFim->value(), QDateTime(QDate(2026, 3, 20), QTime(23, 59, 59, 1)));
        w->BitBtn7->click();
        QTRY_VERIFY(vivo.isNull());
    }

    // Erro do procedimento: a caixa padrão; a janela continua aberta.
    void erroDoBanco()
    {
        auto w = janela<TfrmRelatorioTicketVendido>();
        picker.answers << SearchChoice{u"abc"_s, {u"abc"_s, u"QUEBRADO"_s}};
        w->edtTipoVeiculo->btnPesquisa->click();
        w->btbtnImprimir->click();
        QCOMPARE(f.dialogs().records.size(), 1);
        QCOMPARE(f.dialogs().records.first().call, u"error"_s);
        QVERIFY(presenter.previews.isEmpty());
        QVERIFY(w->isVisible());
    }

private:
    static QString fl() { return u"TfrmRelatorioFluxoCaixa"_s; }
};

QTEST_MAIN(TestRelatorios)
#include "test_relatorios.moc"
