// Todas as janelas dos três programas, abertas no tamanho de projeto: nenhum
// controle visível sai da janela (do seu pai), cobre um irmão ou fica menor
// que o seu mínimo (LayoutCheck), e nenhum título de coluna de grade é mais
// largo que a coluna. Cada página de cada
// janela vira uma imagem PNG na pasta "telas" do build, para quem revisa.

#include "backup/UFrmBackup.h"
#include "core/CoreWindows.h"
#include "core/SearchPresets.h"
#include "core/WindowOpener.h"
#include "core/tests/CoreFixture.h"
#include "core/untAcessoSenha.h"
#include "core/untConfiguracaoBD.h"
#include "core/untLoginSistema.h"
#include "core/untPesquisaRapida.h"
#include "core/untPrincipal.h"
#include "core/untSelecionaRegistros.h"
#include "desk/DeskWindows.h"
#include "finance/FinanceWindows.h"
#include "monitor/MonitorWindow.h"
#include "platform/db/Db.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportPreview.h"
#include "registers/RegisterWindows.h"
#include "registers/untControleEstoqueProdutos.h"
#include "registers/untEquipamentoCamera.h"
#include "registers/untServicosPessoa.h"
#include "registers/untVeiculosPessoa.h"
#include "reports/ReportWindows.h"
#include "tests/support/LayoutCheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QHeaderView>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// ----------------------------------------------------------------------------
// Conferência da disposição de uma janela.

// Títulos (e valores das linhas mostradas) mais largos que a coluna, em cada
// grade visível da janela.
void confereGrade(const QTableView* grade, QStringList& problemas)
{
    const QHeaderView* h = grade->horizontalHeader();
    if (!h->isVisible() || !grade->model())
        return;
    for (int c = 0; c < h->count(); ++c) {
        if (h->isSectionHidden(c) || h->sectionSize(c) <= 0)
            continue;
        const QString titulo = grade->model()->headerData(c, Qt::Horizontal).toString();
        const int precisa = h->sectionSizeHint(c);
        if (precisa > h->sectionSize(c))
            problemas << u"%1: título \"%2\" precisa de %3 px, a coluna tem %4"_s
                             .arg(LayoutCheck::describe(grade), titulo)
                             .arg(precisa)
                             .arg(h->sectionSize(c));
        if (grade->model()->rowCount() > 0) {
            const int valor = static_cast<const QAbstractItemView*>(grade)->sizeHintForColumn(c);
            if (valor > h->sectionSize(c))
                problemas << u"%1: valores da coluna \"%2\" precisam de %3 px, a coluna tem %4"_s
                                 .arg(LayoutCheck::describe(grade), titulo)
                                 .arg(valor)
                                 .arg(h->sectionSize(c));
        }
    }
}

QStringList confere(QWidget* janela)
{
    LayoutCheck::Options opcoes;
    opcoes.floatingOverViews = true;   // o painel de edição das contas flutua sobre a lista
    QStringList problemas = LayoutCheck::problems(janela, opcoes);
    for (const QTableView* grade : janela->findChildren<QTableView*>()) {
        bool dentroDeControle = false;   // a grade interna de um calendário
        for (const QWidget* p = grade->parentWidget(); p && p != janela; p = p->parentWidget())
            dentroDeControle = dentroDeControle || qobject_cast<const QCalendarWidget*>(p);
        if (grade->isVisibleTo(janela) && !dentroDeControle)
            confereGrade(grade, problemas);
    }
    return problemas;
}

// ----------------------------------------------------------------------------

QString pastaTelas()
{
    const QString pasta = QStringLiteral(QUILVEX_TELAS_DIR);
    QDir().mkpath(pasta);
    return pasta;
}

void processa()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// A página da pilha; a de uma QTabWidget pela própria QTabWidget, para a aba
// marcada acompanhar.
void mostraPagina(QStackedWidget* pilha, int i)
{
    if (auto* abas = qobject_cast<QTabWidget*>(pilha->parentWidget()))
        abas->setCurrentIndex(i);
    else
        pilha->setCurrentIndex(i);
}

// Traz à frente as páginas (e abas) onde o controle está.
void traz(QWidget* alvo, QWidget* janela)
{
    for (QWidget* filho = alvo; filho && filho->parentWidget() && filho != janela; filho = filho->parentWidget())
        if (auto* pilha = qobject_cast<QStackedWidget*>(filho->parentWidget()))
            mostraPagina(pilha, pilha->indexOf(filho));
}

// Mostra cada página (abas e pilhas de páginas), confere e fotografa. Um
// problema já visto num passo anterior não se repete.
struct Achados {
    QSet<QString> vistos;
    QStringList lista;
};

void conferePaginas(QWidget* janela, const QString& arquivo, const QString& prefixo, Achados& achados,
                    bool todasAsPaginas = true)
{
    int foto = 0;
    const auto passo = [&](const QString& rotulo) {
        processa();
        for (const QString& p : confere(janela)) {
            if (achados.vistos.contains(p))
                continue;
            achados.vistos.insert(p);
            QString onde = prefixo;
            if (!rotulo.isEmpty())
                onde += (onde.isEmpty() ? QString() : u", "_s) + u"página "_s + rotulo;
            achados.lista.append(onde.isEmpty() ? p : u"[%1] %2"_s.arg(onde, p));
        }
        const QString png = u"%1/%2-%3.png"_s.arg(pastaTelas(), arquivo).arg(foto++, 2, 10, QChar(u'0'));
        janela->grab().save(png);
    };
    passo(QString());
    if (!todasAsPaginas)
        return;
    // Ao fim, cada pilha de páginas volta à página em que estava.
    QList<std::pair<QStackedWidget*, int>> paginas;
    for (QStackedWidget* sw : janela->findChildren<QStackedWidget*>())
        paginas.append({sw, sw->currentIndex()});
    const auto abas = janela->findChildren<QTabWidget*>();
    for (QTabWidget* tw : abas) {
        traz(tw, janela);
        const int atual = tw->currentIndex();
        for (int i = 0; i < tw->count(); ++i) {
            if (i == atual || !tw->isTabEnabled(i) || !tw->isVisibleTo(janela))
                continue;
            tw->setCurrentIndex(i);
            passo(tw->tabText(i));
        }
        tw->setCurrentIndex(atual);
    }
    for (QStackedWidget* sw : janela->findChildren<QStackedWidget*>()) {
        if (qobject_cast<QTabWidget*>(sw->parentWidget()))
            continue;
        traz(sw, janela);
        const int atual = sw->currentIndex();
        for (int i = 0; i < sw->count(); ++i) {
            if (i == atual || !sw->isVisibleTo(janela))
                continue;
            sw->setCurrentIndex(i);
            passo(sw->widget(i)->objectName());
        }
        sw->setCurrentIndex(atual);
    }
    for (const auto& [sw, i] : paginas)
        mostraPagina(sw, i);
    processa();
}

using Fabrica = std::function<std::unique_ptr<QWidget>()>;

}  // namespace

class TestLayoutJanelas : public QObject {
    Q_OBJECT

    CoreFixture f;
    WindowFactories fabricas;
    QTemporaryDir pastaMonitor;
    QTemporaryDir pastaBackup;
    std::unique_ptr<db::Db> dbMonitor;
    std::unique_ptr<DialogSearchPicker> picker;

    void janela(const QString& classe, QSize tamanho, Fabrica fabrica = {}, QStringList paineis = {})
    {
        if (!fabrica)
            fabrica = [this, classe] { return std::unique_ptr<QWidget>(fabricas.create(classe, f.ctx())); };
        QTest::newRow(qPrintable(classe)) << classe << tamanho << fabrica << paineis;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(f.create(u"test_layout_janelas"_s), qPrintable(f.error()));
        f.loginAdmin();
        registerCoreWindows(fabricas);
        registerRegisterWindows(fabricas);
        registerDeskWindows(fabricas);
        registerFinanceWindows(fabricas);
        registerReportWindows(fabricas);
        // Valores típicos nas grades que abrem cheias: um ticket de número
        // longo no pátio.
        const qint64 tipo = f.db().insertReturning(
            u"INSERT INTO TIPOS_VEICULO (ID_TIPO, DESCRICAO) VALUES (0, 'Caminhonete') RETURNING ID_TIPO"_s);
        f.db().exec(u"INSERT INTO TICKETS (ID, ESTADO, IDENTIFICADOR, ENTRADA_DATA_HORA, TIPO_VEICULO_ID)"
                    u" VALUES (0, 0, '10589123456', :D, :T)"_s,
                    {{u"D"_s, QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58))}, {u"T"_s, tipo}});
    }

    void cleanupTestCase()
    {
        dbMonitor.reset();
        f.drop();
    }

    void janelas_data()
    {
        QTest::addColumn<QString>("classe");
        QTest::addColumn<QSize>("tamanho");   // inválido: a janela fica no tamanho que toma sozinha
        QTest::addColumn<Fabrica>("fabrica");
        QTest::addColumn<QStringList>("paineis");   // botões apertados e painéis escondidos mostrados, em ordem

        // Programa principal: a janela principal (login aceito) e as janelas do menu.
        // Maximizada: como numa tela de 1366 x 768.
        janela(u"TfrmPrincipal"_s, {1366, 768}, [this] {
            return std::make_unique<TfrmPrincipal>(f.ctx(), fabricas, [](TfrmPrincipal&) { return true; });
        });
        janela(u"TfrmConfiguracoes"_s, {630, 634});
        janela(u"TfrmControleEntradas"_s, {1060, 705}, {},
               {u"dxTileBar1dxTileBarItem1"_s, u"pnlEntrada"_s, u"pnlLancamentoCaixa"_s, u"pnlRegistraSaida"_s,
                u"pnlLiberar"_s, u"pnlVenda"_s, u"pnlConta"_s});
        janela(u"TfrmSimuladorTarifa"_s, {});
        janela(u"TfrmVisualizadorFotoCamera"_s, {});
        janela(u"TfrmControleContaReceber"_s, {1120, 665}, {}, {u"pnlConta"_s});
        janela(u"TfrmControleContaPagar"_s, {1120, 665}, {}, {u"pnlConta"_s});
        janela(u"TfrmGerarContaReceber"_s, {550, 350});
        janela(u"TfrmCadastroVeiculos"_s, {850, 410});
        janela(u"TfrmCadastroTipoVeiculos"_s, {850, 350});
        janela(u"TfrmCadastroEmpresas"_s, {925, 466});
        janela(u"TfrmCadastroClassificacoes"_s, {850, 350});
        janela(u"TfrmCadastroUsuario"_s, {830, 265});
        janela(u"TfrmCadastroGrupoUsuarios"_s, {990, 670});
        janela(u"TfrmCadastroEquipamentos"_s, {850, 330});
        janela(u"TfrmCadastroCameras"_s, {850, 330});
        janela(u"TfrmCadastroConvenio"_s, {850, 290});
        janela(u"TfrmCadastroProdutos"_s, {850, 350});
        janela(u"TfrmCadastroServicos"_s, {850, 420});
        janela(u"TfrmCadastroTarifas"_s, {850, 632});
        janela(u"TfrmCadastroPessoas"_s, {840, 590});
        janela(u"TfrmRelatorioMovimentacaoCaixaEstacao"_s, {630, 351});
        janela(u"TfrmRelatorioFluxoCaixa"_s, {630, 351});
        janela(u"TfrmRelatorioAcessoEquipamento"_s, {930, 580});
        janela(u"TfrmRelatorioContasReceber"_s, {630, 537});
        janela(u"TfrmRelatorioTicketVendido"_s, {630, 480});
        janela(u"TfrmRelatorioProduto"_s, {630, 378});

        // Diálogos abertos pelas janelas.
        janela(u"TfrmLoginSistema"_s, {}, [this] { return std::make_unique<TfrmLoginSistema>(f.ctx()); });
        janela(u"TfrmAcessoSenha"_s, {}, [this] { return std::make_unique<TfrmAcessoSenha>(f.ctx()); });
        janela(u"TfrmConfiguracaoBD"_s, {}, [this] { return std::make_unique<TfrmConfiguracaoBD>(f.dados()); });
        janela(u"TfrmEquipamentoCamera"_s, {}, [this] {
            picker = std::make_unique<DialogSearchPicker>(f.ctx());
            return std::make_unique<TfrmEquipamentoCamera>(f.ctx(), *picker);
        });
        janela(u"ReportPreview"_s, {}, [] { return std::make_unique<report::ReportPreview>(); });
        janela(u"ReportDesigner"_s, {}, [this] {
            auto d = std::make_unique<report::ReportDesigner>(f.dialogs());
            d->openTemplate(pastaBackup.filePath(u"novo.fr3"_s), {});
            return std::unique_ptr<QWidget>(std::move(d));
        });
        janela(u"TfrmPesquisaRapida"_s, {1003, 600}, [this] {
            auto d = std::make_unique<TfrmPesquisaRapida>(f.ctx());
            d->ShowPesquisa(SearchPresets::pessoasCadastro());
            return std::unique_ptr<QWidget>(std::move(d));
        });
        janela(u"TfrmSelecionaRegistros"_s, {642, 508}, [this] {
            auto d = std::make_unique<TfrmSelecionaRegistros>(f.ctx());
            d->CarregaRegistros(SearchPresets::tiposVeiculoSelecao());
            return std::unique_ptr<QWidget>(std::move(d));
        });
        janela(u"TfrmControleEstoqueProdutos"_s, {702, 442},
               [this] { return std::make_unique<TfrmControleEstoqueProdutos>(f.ctx()); });
        janela(u"TfrmServicosPessoa"_s, {}, [this] { return std::make_unique<TfrmServicosPessoa>(f.ctx()); });
        janela(u"TfrmVeiculosPessoa"_s, {}, [this] { return std::make_unique<TfrmVeiculosPessoa>(f.ctx()); });

        // Monitor das catracas (sem Data.ini: a partida segue sem banco).
        janela(u"MonitorWindow"_s, {}, [this] {
            MonitorSettings s;
            s.programDir = pastaMonitor.path();
            s.programFile = QCoreApplication::applicationFilePath();
            s.reconnectIntervalMs = 600000;
            s.trayAvailable = [] { return false; };
            dbMonitor = std::make_unique<db::Db>();
            return std::make_unique<MonitorWindow>(*dbMonitor, f.dialogs(), f.clock(), s);
        });
        // Gerenciador de backup.
        janela(u"TFrmBackup"_s, {}, [this] {
            TFrmBackup::Options o;
            o.timerIntervalMs = 600000;
            return std::make_unique<TFrmBackup>(pastaBackup.path(), f.clock(), f.dialogs(), o);
        });
    }

    void janelas()
    {
        QFETCH(QString, classe);
        QFETCH(QSize, tamanho);
        QFETCH(Fabrica, fabrica);
        QFETCH(QStringList, paineis);

        std::unique_ptr<QWidget> w = fabrica();
        QVERIFY2(w, qPrintable(u"sem fábrica: "_s + classe));
        w->show();
        processa();
        // No tamanho de projeto, que a janela toma sozinha (a principal abre
        // maximizada: vai ao tamanho de uma tela comum); uma janela cujo
        // conteúdo pede mais não o aceita.
        if (tamanho.isValid()) {
            if (!w->isMaximized())
                QCOMPARE(w->size(), tamanho);
            w->showNormal();
            w->resize(tamanho);
            processa();
            QCOMPARE(w->size(), tamanho);
        }

        Achados problemas;
        conferePaginas(w.get(), classe, QString(), problemas);
        // Cada passo: um botão apertado (a página que ele abre fica aberta) ou
        // um painel escondido mostrado e escondido de novo depois.
        for (const QString& p : paineis) {
            auto* alvo = w->findChild<QWidget*>(p);
            QVERIFY2(alvo, qPrintable(p));
            auto* botao = qobject_cast<QAbstractButton*>(alvo);
            if (botao) {
                botao->click();
            } else {
                // A página (e a aba) do painel vem à frente antes: trocar de aba
                // pode fechar os painéis.
                traz(alvo, w.get());
                alvo->show();
            }
            conferePaginas(w.get(), classe + u'-' + p, p, problemas, botao != nullptr);
            if (!botao)
                alvo->hide();
        }
        w->close();
        for (const QString& p : problemas.lista)
            qInfo().noquote() << p;
        QVERIFY2(problemas.lista.isEmpty(),
                 qPrintable(u"%1 problema(s) de disposição, listados acima"_s.arg(problemas.lista.size())));
    }
};

QTEST_MAIN(TestLayoutJanelas)
#include "test_layout_janelas.moc"
