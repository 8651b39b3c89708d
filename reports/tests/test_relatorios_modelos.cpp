// Ponta a ponta: cada janela de relatório sobre o banco semeado, com os
// modelos padrão da pasta de modelos, renderizados pela camada de relatórios;
// o relatório de tickets exportado em PDF.
#include "core/ReportDataset.h"
#include "core/ReportPresenter.h"
#include "core/tests/CoreFixture.h"
#include "core/tests/RecordingReportPresenter.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportJob.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRenderer.h"
#include "platform/widgets/RadioGroup.h"
#include "reports/tests/ReportSeed.h"
#include "reports/tests/ReportTestSupport.h"
#include "reports/untRelatorioAcessoEquipamento.h"
#include "reports/untRelatorioContasReceber.h"
#include "reports/untRelatorioFluxoCaixa.h"
#include "reports/untRelatorioMovimentacaoCaixaEstacao.h"
#include "reports/untRelatorioProduto.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTimer>
#include "reports/untRelatorioTicketVendido.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Todos os textos das páginas, um por item.
QStringList textos(const report::PreparedReport& r)
{
    QStringList out;
    for (const report::Page& p : r.pages)
        for (const report::Primitive& prim : p.primitives)
            if (prim.kind == report::PrimitiveKind::Text)
                out << prim.text();
    return out;
}

// Linhas de dados colocadas, por conjunto, na ordem das páginas.
QList<int> linhas(const report::PreparedReport& r, const QString& dataset)
{
    QList<int> out;
    for (const report::Page& p : r.pages)
        for (const report::BandInstance& b : p.bands)
            if (b.kind == report::BandKind::MasterData && b.dataset.compare(dataset, Qt::CaseInsensitive) == 0)
                out << b.row;
    return out;
}

bool contem(const QStringList& textos, const QString& trecho)
{
    for (const QString& t : textos)
        if (t.contains(trecho))
            return true;
    return false;
}

}  // namespace

class TestRelatoriosModelos : public QObject {
    Q_OBJECT

private:
    CoreFixture f;
    ReportSeed s;
    RecordingReportPresenter presenter;
    ScriptedPicker picker;

    // A janela, preparada e com "Pré-Visualizar" clicado; o relatório pronto.
    template <class W>
    const report::PreparedReport* visualiza(const std::function<void(W&)>& prepara)
    {
        presenter.clear();
        f.dialogs().clear();
        W w(f.ctx());
        w.setSearchPicker(&picker);
        w.show();
        prepara(w);
        if (auto* a = qobject_cast<TfrmRelatorioAcessoEquipamento*>(&w)) {
            a->btbtnImprimir->click();
            a->BitBtn1->click();
        } else {
            w.btbtnImprimir->click();
        }
        if (!f.dialogs().records.isEmpty()) {
            qWarning("%s", qPrintable(f.dialogs().lastText()));
            return nullptr;
        }
        if (presenter.previews.size() != 1 || !presenter.previews.first().prepared)
            return nullptr;
        return &*presenter.previews.first().prepared;
    }

    const report::ReportInput& entrada() const { return presenter.previews.first().input; }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(f.create(u"test_relatorios_modelos"_s), qPrintable(f.error()));
        f.loginAdmin();
        s.seed(f.db(), f.dados().pCodUsuario.toInt());
        f.clock().set(QDate(2026, 3, 15), QTime(14, 0));
        // Os modelos padrão, direto da pasta do código.
        f.dados().CaminhoRelatorio = QStringLiteral(QUILVEX_REPORT_TEMPLATES);
        // Como o apresentador de produção: a empresa junto, modelo achado,
        // lido e conferido; aqui renderizado de uma vez.
        presenter.render = [this](const QString& nome, const report::ReportInput& in) {
            report::ReportInput input = in;
            input.setDataset(reportdata::empresa(f.db()));
            input.now = f.clock().now();
            report::ReportJob job = report::prepareJob(f.dados().CaminhoRelatorio, nome, std::move(input));
            return report::ReportRenderer::renderAll(job.tpl, job.input, job.templateDir);
        };
        f.ctx().setReports(&presenter);
    }
    void cleanupTestCase()
    {
        f.ctx().setReports(nullptr);
        f.drop();
    }

    void tickets()
    {
        const report::PreparedReport* r = visualiza<TfrmRelatorioTicketVendido>([this](TfrmRelatorioTicketVendido& w) {
            w.rdgrpFiltrarPor->button(2)->click();
            picker.answers << SearchChoice{QString::number(s.entrada), {QString::number(s.entrada), u"CANCELA ENTRADA"_s}};
            w.edtEquipamento->btnPesquisa->click();
        });
        QVERIFY(r);
        QCOMPARE(presenter.previews.first().templateFileName, u"RelTicketVendido.fr3"_s);
        // Pela saída: K3 (01/03 00:20) e K1 (02/03 10:10).
        QCOMPARE(linhas(*r, u"frxDBTicketVendido"_s), (QList<int>{0, 1}));
        const report::Dataset* ds = entrada().dataset(u"frxDBTicketVendido");
        QCOMPARE(ds->value(0, ds->fieldIndex(u"ID")).toInt(), s.k3);
        const QStringList t = textos(*r);
        QVERIFY(contem(t, u"KLM5555"_s));
        QVERIFY(contem(t, u"ABC1234"_s));
        QVERIFY(!contem(t, u"XYZ9876"_s));
        QVERIFY(contem(t, u"Filtrado : DATA SAÍDA"_s));
        QVERIFY(contem(t, u"Equipamento: CANCELA ENTRADA"_s));
        QVERIFY(contem(t, u"Período: 01/03/2026 00:00:01 até 31/03/2026 23:59:59"_s));
        QVERIFY(contem(t, u"EMPRESA DEMONSTRACAO"_s));
        QVERIFY(contem(t, u"R$ 17,50"_s));   // 12,50 + 5,00
    }

    void movimentacaoCaixa()
    {
        const report::PreparedReport* r = visualiza<TfrmRelatorioMovimentacaoCaixaEstacao>(
            [](TfrmRelatorioMovimentacaoCaixaEstacao&) {});
        QVERIFY(r);
        QCOMPARE(linhas(*r, u"frxDBMovCaixa"_s).size(), 3);
        const QStringList t = textos(*r);
        QVERIFY(contem(t, u"SANGRIA"_s));
        QVERIFY(contem(t, u"ABERTURA CAIXA DOIS"_s));
        QVERIFY(!contem(t, u"PAGAMENTO ABRIL"_s));
        QVERIFY(contem(t, u"Caixa Dois"_s));
    }

    void contasReceber()
    {
        const report::PreparedReport* r = visualiza<TfrmRelatorioContasReceber>([](TfrmRelatorioContasReceber& w) {
            w.rdgrpSituacao->button(2)->click();
        });
        QVERIFY(r);
        QCOMPARE(linhas(*r, u"frxDBContaReceber"_s).size(), 2);
        const QStringList t = textos(*r);
        QVERIFY(contem(t, u"Situação : TODOS"_s));
        QVERIFY(contem(t, u"ANA SOUZA"_s));
        QVERIFY(contem(t, u"BRUNO LIMA"_s));
        QCOMPARE(*entrada().variable(u"FILTRARPOR"), u"Situação : TODOS"_s);
    }

    void fluxoCaixa()
    {
        const report::PreparedReport* r = visualiza<TfrmRelatorioFluxoCaixa>([](TfrmRelatorioFluxoCaixa& w) {
            w.rdgrpTipo->button(1)->click();
        });
        QVERIFY(r);
        QCOMPARE(linhas(*r, u"frxDBFluxoCaixa"_s).size(), 3);
        const QStringList t = textos(*r);
        QVERIFY(contem(t, u"Projeção"_s));
        QVERIFY(contem(t, u"R4 FEVEREIRO"_s));
        QVERIFY(contem(t, u"C2 LUZ"_s));
        QVERIFY(!contem(t, u"C1 ALUGUEL"_s));
    }

    void acessos()
    {
        const report::PreparedReport* r = visualiza<TfrmRelatorioAcessoEquipamento>(
            [](TfrmRelatorioAcessoEquipamento& w) { w.rdgrpStatus->button(1)->click(); });
        QVERIFY(r);
        QCOMPARE(linhas(*r, u"frxDBAcessoEquipamento"_s).size(), 1);
        const QStringList t = textos(*r);
        QVERIFY(contem(t, u"Situação : RECUSADO"_s));
        QVERIFY(contem(t, u"BRUNO LIMA"_s));
        QVERIFY(contem(t, u"CANCELA SAIDA"_s));
        QVERIFY(!contem(t, u"ANA SOUZA"_s));
    }

    void produtos_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<QString>("conjunto");
        QTest::addColumn<QStringList>("presentes");
        QTest::addColumn<QStringList>("ausentes");
        QTest::newRow("movimentação") << 0 << u"RelMovimentacaoEstoque.fr3"_s << u"frxDBMovProduto"_s
                                      << QStringList{u"COMPRA"_s, u"VENDA"_s, u"CAFE"_s}
                                      << QStringList{u"FEVEREIRO"_s, u"ABRIL"_s, u"COMPRA AGUA"_s};
        QTest::newRow("estoque") << 1 << u"RelEstoqueProduto.fr3"_s << u"frxDBEstoque"_s
                                 << QStringList{u"AGUA"_s, u"CAFE"_s} << QStringList{u"BALA"_s};
    }
    void produtos()
    {
        QFETCH(int, tipo);
        QFETCH(QString, modelo);
        QFETCH(QString, conjunto);
        QFETCH(QStringList, presentes);
        QFETCH(QStringList, ausentes);
        const report::PreparedReport* r = visualiza<TfrmRelatorioProduto>([&](TfrmRelatorioProduto& w) {
            picker.answers << SearchChoice{QString::number(s.cafe), {QString::number(s.cafe), u"CAFE"_s, u"001"_s}};
            w.edtProduto->btnPesquisa->click();
            w.rdgrpTipo->button(tipo)->click();
        });
        QVERIFY(r);
        QCOMPARE(presenter.previews.first().templateFileName, modelo);
        QCOMPARE(linhas(*r, conjunto).size(), 2);
        const QStringList t = textos(*r);
        for (const QString& p : presentes)
            QVERIFY2(contem(t, p), qPrintable(p));
        for (const QString& a : ausentes)
            QVERIFY2(!contem(t, a), qPrintable(a));
    }

    // O relatório de tickets em PDF: o texto do arquivo tem as placas.
    void ticketsPdf()
    {
        const report::PreparedReport* r =
            visualiza<TfrmRelatorioTicketVendido>([](TfrmRelatorioTicketVendido&) {});
        QVERIFY(r);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"tickets.pdf"_s);
        QVERIFY(report::exportPdf(*r, path));
        QProcess p;
        p.start(u"pdftotext"_s, {path, u"-"_s});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QString texto = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(texto.contains(u"ABC1234"_s), qPrintable(texto));
        QVERIFY(texto.contains(u"XYZ9876"_s));
        QVERIFY(!texto.contains(u"KLM5555"_s));   // entrou em fevereiro
        QVERIFY(texto.contains(u"Filtrado : DATA ENTRADA"_s));
    }

    // O apresentador de produção: a visualização modal da camada, com a
    // empresa lida de novo a cada vez.
    void apresentadorDeProducao()
    {
        DefaultReportPresenter producao(f.ctx());
        f.ctx().setReports(&producao);
        QStringList vistos;
        const auto handler = [&](QDialog& d) {
            auto* preview = qobject_cast<report::ReportPreview*>(&d);
            if (!preview)
                return int(QDialog::Rejected);
            preview->waitUntilRendered();
            vistos << textos(preview->prepared()).join(u'|');
            return int(QDialog::Accepted);
        };
        for (const QString& fantasia : {u"ESTACIONAMENTO CENTRAL"_s, u"ESTACIONAMENTO NOVO"_s}) {
            f.db().exec(u"UPDATE EMPRESA SET FANTASIA = :F"_s, {{u"F"_s, fantasia}});
            f.dialogs().clear();
            f.dialogs().modalHandler = handler;
            TfrmRelatorioMovimentacaoCaixaEstacao w(f.ctx());
            w.show();
            w.btbtnImprimir->click();
            QCOMPARE(f.dialogs().records.size(), 1);
            QCOMPARE(f.dialogs().records.first().call, u"modal"_s);
        }
        f.dialogs().modalHandler = nullptr;
        f.ctx().setReports(&presenter);
        QCOMPARE(vistos.size(), 2);
        QVERIFY(vistos.at(0).contains(u"ESTACIONAMENTO CENTRAL"_s));
        QVERIFY(vistos.at(1).contains(u"ESTACIONAMENTO NOVO"_s));
        QVERIFY(vistos.at(1).contains(u"SANGRIA"_s));
    }

    // O designer pelo apresentador de produção: "Editar Relatório" da janela e
    // o botão de edição da visualização abrem o modelo da janela; sem o
    // direito "Alterar" do módulo o botão da visualização não abre nada.
    void designerPeloApresentador()
    {
        DefaultReportPresenter producao(f.ctx());
        f.ctx().setReports(&producao);
        QStringList abertos;
        QString modelo;
        qsizetype faixas = 0;
        bool editarHabilitado = false;
        // Saindo do teste (mesmo numa falha) o apresentador e o roteiro voltam.
        const auto volta = qScopeGuard([this] {
            f.dialogs().modalHandler = nullptr;
            f.ctx().setReports(&presenter);
        });
        const std::function<int(QDialog&)> roteiro = [&](QDialog& d) {
            if (auto* des = qobject_cast<report::ReportDesigner*>(&d)) {
                abertos << u"designer"_s;
                modelo = des->templatePath();
                faixas = des->currentTemplate().bands.size();
                return int(QDialog::Rejected);
            }
            if (auto* pv = qobject_cast<report::ReportPreview*>(&d)) {
                abertos << u"visualização"_s;
                pv->waitUntilRendered();
                auto* editar = pv->findChild<QAbstractButton*>(u"btnEdit"_s);
                editarHabilitado = editar && editar->isEnabled();
                if (editar)
                    editar->click();
            }
            return int(QDialog::Rejected);
        };
        const db::Binds b{{u"G"_s, f.dados().pGrupoUsuario.toInt()}};
        const auto direito = [&](const char* altera) {
            f.db().exec(u"DELETE FROM NIVEL_ACESSO_GRUPO_USUARIO WHERE ID_MODULO = 17 AND ID_GRUPO_USUARIO = :G"_s, b);
            db::Binds ins = b;
            ins.emplace_back(u"A"_s, QString::fromLatin1(altera));
            f.db().exec(u"INSERT INTO NIVEL_ACESSO_GRUPO_USUARIO (ID_NIVEL, ID_GRUPO_USUARIO, ID_MODULO, DESCRICAO,"
                        " LIBERADO, INCLUI, EXCLUI, ALTERA) VALUES (0, :G, 17, 'Relatório', 'S', 'S', 'S', :A)"_s,
                        ins);
        };
        direito("S");
        TfrmRelatorioMovimentacaoCaixaEstacao w(f.ctx());
        w.show();
        f.dialogs().clear();
        f.dialogs().modalHandler = roteiro;
        w.btbtnImprimir->click();
        QVERIFY(editarHabilitado);
        QCOMPARE(abertos, (QStringList{u"visualização"_s, u"designer"_s}));
        QVERIFY2(modelo.endsWith(u"/RelMovCaixa.fr3"_s), qPrintable(modelo));
        QVERIFY(faixas > 0);

        abertos.clear();
        QVERIFY(w.EditarRelatrio1->isEnabled());
        w.EditarRelatrio1->trigger();
        QCOMPARE(abertos, QStringList{u"designer"_s});

        // Sem "Alterar" no módulo 17: a visualização abre, o designer não.
        direito("N");
        abertos.clear();
        f.dialogs().clear();
        f.dialogs().modalHandler = roteiro;
        w.btbtnImprimir->click();
        f.db().exec(u"DELETE FROM NIVEL_ACESSO_GRUPO_USUARIO WHERE ID_MODULO = 17 AND ID_GRUPO_USUARIO = :G"_s, b);
        QCOMPARE(abertos, QStringList{u"visualização"_s});
        QVERIFY(f.dialogs().lastText().contains(u"permissão"_s));
    }

    // Modelo ausente da pasta: a caixa de erro com o arquivo; a janela segue aberta.
    void modeloAusente()
    {
        const QString pasta = f.dados().CaminhoRelatorio;
        QTemporaryDir vazia;
        f.dados().CaminhoRelatorio = vazia.path();
        f.dialogs().clear();
        presenter.clear();
        TfrmRelatorioFluxoCaixa w(f.ctx());
        w.show();
        w.btbtnImprimir->click();
        f.dados().CaminhoRelatorio = pasta;
        QCOMPARE(f.dialogs().records.size(), 1);
        QCOMPARE(f.dialogs().records.first().call, u"error"_s);
        QVERIFY2(f.dialogs().lastText().contains(u"RelFluxoCaixa.fr3"_s), qPrintable(f.dialogs().lastText()));
        QVERIFY(w.isVisible());
    }

    // Uma leitura que passa de um segundo mostra a janela de espera com as
    // linhas já lidas; "Cancelar" para a leitura e nada chega à visualização.
    void leituraLongaCancelada()
    {
        const QString milhao = u"WITH RECURSIVE N (I) AS (SELECT 1 FROM RDB$DATABASE UNION ALL"
                               " SELECT I + 1 FROM N WHERE I < 1000)"
                               " SELECT A.I * 1000 + B.I AS V FROM N A CROSS JOIN N B"_s;
        QString texto;
        QTimer cancela;
        cancela.setInterval(20);
        QObject::connect(&cancela, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* espera = qobject_cast<QProgressDialog*>(w);
                if (espera && espera->objectName() == u"dlgLendoRelatorio" && espera->isVisible()) {
                    texto = espera->labelText();
                    espera->cancel();
                    cancela.stop();
                }
            }
        });
        cancela.start();
        QElapsedTimer tempo;
        tempo.start();
        const std::optional<report::Dataset> lido =
            reportdata::selectWithWait(nullptr, f.db(), u"frxDBTicket"_s, milhao);
        QVERIFY(!lido);
        QVERIFY2(tempo.elapsed() >= 900 && tempo.elapsed() < 5000, qPrintable(QString::number(tempo.elapsed())));
        QVERIFY2(texto.startsWith(u"Lendo os dados do relatório... "_s) && texto.endsWith(u" linhas"_s),
                 qPrintable(texto));
        QCOMPARE(f.db().select(u"SELECT 1 FROM RDB$DATABASE"_s).size(), size_t(1));
    }
};

QTEST_MAIN(TestRelatoriosModelos)
#include "test_relatorios_modelos.moc"
