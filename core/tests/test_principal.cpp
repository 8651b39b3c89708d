// Janela principal: árvore do menu, direitos do menu, barra lateral,
// abertura de janelas, barra de status, monitor e atualizador.
#include "core/ModuleTable.h"
#include "core/tests/CoreFixture.h"
#include "core/tests/UsuariosFixture.h"
#include "core/untLoginSistema.h"
#include "core/untPrincipal.h"

#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// "Menu/Submenu/Item [objectName] módulo dica", "Menu/-" para separadores.
void descreve(QWidget* menu, const QString& caminho, QStringList& out)
{
    for (QAction* a : menu->actions()) {
        const QString prefixo = caminho.isEmpty() ? QString() : caminho + u'/';
        if (a->isSeparator())
            out << prefixo + u'-';
        else if (a->menu())
            descreve(a->menu(), prefixo + a->text(), out);
        else
            out << prefixo + a->text() + u" ["_s + a->objectName() + u']' +
                       (a->data().isValid() ? u' ' + a->data().toString() + u' ' + a->statusTip() : QString());
    }
}

// objectNames dos itens de módulo escondidos.
QStringList escondidos(QWidget* menu)
{
    QStringList out;
    for (QAction* a : menu->actions()) {
        if (a->menu())
            out << escondidos(a->menu());
        else if (!a->isSeparator() && a->data().isValid() && !a->isVisible())
            out << a->objectName();
    }
    return out;
}

}  // namespace

class TestPrincipal : public QObject {
    Q_OBJECT

private:
    CoreFixture f;
    WindowFactories m_todas;                  // uma janela de teste por classe do menu
    QList<QPair<QString, int>> m_criadas;     // classe e ModuloAtualAberto na criação

    std::unique_ptr<TfrmPrincipal> principal(const WindowFactories& fabricas, bool mostrar = true)
    {
        auto w = std::make_unique<TfrmPrincipal>(f.ctx(), fabricas, [](TfrmPrincipal&) { return true; });
        if (mostrar) {
            w->show();
            if (!QTest::qWaitForWindowExposed(w.get()))
                qWarning("janela principal não exposta");
        }
        return w;
    }

    static QAction* acao(TfrmPrincipal& w, const QString& nome)
    {
        QAction* a = w.findChild<QAction*>(nome);
        if (!a)
            qFatal("ação %s ausente", qPrintable(nome));
        return a;
    }

    // Loga um usuário novo de um grupo novo com estes módulos desligados.
    int logaGrupo(const QString& nome, const QList<int>& desligados = {})
    {
        const int grupo = usuarios::novoGrupo(f.db(), nome);
        for (int m : desligados)
            usuarios::direitos(f.db(), grupo, m, u"NSSS"_s);
        const int id = usuarios::novoUsuario(f.db(), nome, PasswordHash::make(u"senha"_s), grupo);
        f.dados().pCodUsuario = QString::number(id);
        f.dados().pNomeUsuario = nome;
        f.dados().pGrupoUsuario = QString::number(grupo);
        return grupo;
    }

    void limpaPastaDoPrograma()
    {
        QDir dir(f.programDir());
        for (const QFileInfo& e : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (e.isDir())
                QDir(e.filePath()).removeRecursively();
            else
                QFile::remove(e.filePath());
        }
    }

    static void criaArquivo(const QString& caminho, const QByteArray& conteudo = "x")
    {
        QDir().mkpath(QFileInfo(caminho).path());
        QFile file(caminho);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(conteudo);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(f.create(u"test_principal"_s), qPrintable(f.error()));
        for (const ModuleEntry& e : ModuleTable::entries()) {
            m_todas.add(e.windowClass, [this, classe = e.windowClass](AppContext& ctx) {
                m_criadas.append({classe, ctx.dados().ModuloAtualAberto});
                auto* w = new QWidget;
                w->setObjectName(classe);
                w->resize(400, 300);
                return w;
            });
        }
    }
    void cleanupTestCase() { f.drop(); }
    void init()
    {
        usuarios::limpa(f.db(), f.database().adminName());
        f.db().exec(u"DELETE FROM CONTA_RECEBER"_s);
        f.db().exec(u"UPDATE CONFIGURACAO SET GERA_CONTA_RECEBER_AUTOMATICO = 0, GERA_IDENTIFICADOR_AUTOMATICO = 1,"
                    " CAMINHO_RELATORIO = ''"_s);
        f.loginAdmin();
        f.dados().ModuloAtualAberto = 0;
        f.dialogs().clear();
        f.processes().started.clear();
        m_criadas.clear();
        limpaPastaDoPrograma();
    }

    // Os 24 módulos com legenda, número e descrição (byte a byte), nos
    // submenus e na ordem do menu, com os três separadores e os itens sem módulo.
    void arvoreDoMenu()
    {
        auto w = principal({}, false);
        QStringList menu;
        descreve(w->mnMenu(), {}, menu);
        const QStringList esperado{
            u"Cadastros/Pessoas [Pessoas1] 1 Cadastro->Pessoas"_s,
            u"Cadastros/Empresas [Empresas1] 2 Cadastro->Empresas"_s,
            u"Cadastros/Classificação de Pessoas [ipodePessoas1] 3 Cadastro->Classificação de Pessoas"_s,
            u"Cadastros/Tarifas [Horrio1] 4 Cadastro->Tarifas"_s,
            u"Cadastros/Convênio [Convnio1] 23 Cadastro->Convênio"_s,
            u"Cadastros/Produtos [Produtos1] 5 Cadastros->Produtos"_s,
            u"Cadastros/Serviços [Servios1] 6 Cadastros->Serviços"_s,
            u"Cadastros/Equipamentos [Equipamentos1] 7 Cadastro->Equipamentos"_s,
            u"Cadastros/Câmeras [Cmeras1] 23 Cadastro->Câmeras"_s,
            u"Cadastros/Usuários/Usuários [Usurios2] 8 Cadastro->Usuários"_s,
            u"Cadastros/Usuários/Grupo de Usuários [GrupodeUsurios1] 9 Cadastro->Grupo de Usuários"_s,
            u"Cadastros/Veículos [Veculos1] 10 Cadastros->Veículos"_s,
            u"Cadastros/Tipos de Veículo [iposdeVeculo1] 11 Cadastros->Tipos de Veículo"_s,
            u"Controles/Estacionamento [mnitmEstacionamento] 12 Controle->Estacionamento"_s,
            u"Controles/-"_s,
            u"Controles/Contas a Receber [mnitmContaReceber] 13 Controle->Contas a Receber"_s,
            u"Controles/Gerador Contas a Receber [mnitmGeradorContaReceber] 14 Controles->Gerador contas a Receber"_s,
            u"Controles/-"_s,
            u"Controles/Contas a Pagar [ContasaPagar1] 22 Controle->Contas a Pagar"_s,
            u"Relatórios/Acessos [Acessos1] 15 Relatórios->Acessos"_s,
            u"Relatórios/Tickets Vendidos [icketsVendidos1] 16 Relatórios->Tickests Vendidos"_s,
            u"Relatórios/Financeiro/Movimentação de Caixa (Estações) [MovimentaodoCaixas1] 17 "
            "Relatórios->Financeiro->Movimentação de Caixa (Estações)"_s,
            u"Relatórios/Financeiro/Contas a Receber [ContasaReceber1] 18 Relatórios->Financeiro->Contas a Receber"_s,
            u"Relatórios/Financeiro/Fluxo de Caixa [FluxodeCaixa1] 19 Relatórios->Financeiro->Fluxo de Caixa"_s,
            u"Relatórios/Produtos [Produtos2] 20 Relatórios->Produtos"_s,
            u"Configurações/Parâmetros do Sistema [ParmetrosdoSistema1] 21 Configurações->Parâmetros do Sistema"_s,
            u"Configurações/-"_s,
            u"Configurações/Atualizar Sistema [AtualizarSistema1]"_s,
        };
        QCOMPARE(menu, esperado);

        // "Fechar Janelas" e "Mudar Usuário" na ponta direita da barra.
        auto* direita = qobject_cast<QMenuBar*>(w->mnMenu()->cornerWidget(Qt::TopRightCorner));
        QVERIFY(direita);
        QStringList itens;
        descreve(direita, {}, itens);
        QCOMPARE(itens, (QStringList{u"Fechar Janelas [FecharJanelas1]"_s, u"Mudar Usuário [MudarUsurio1]"_s}));
    }

    // Item cuja janela não existe no programa fica desabilitado (e o botão
    // lateral que o aciona também).
    void itensSemJanelaDesabilitados()
    {
        WindowFactories fabricas;
        fabricas.add(u"TfrmCadastroServicos"_s, [](AppContext&) { return new QWidget; });
        fabricas.add(u"TfrmCadastroPessoas"_s, [](AppContext&) { return new QWidget; });
        auto w = principal(fabricas, false);
        for (const ModuleEntry& e : ModuleTable::entries())
            QCOMPARE(acao(*w, e.objectName)->isEnabled(), fabricas.contains(e.windowClass));
        QVERIFY(acao(*w, u"tlbtnPessoas"_s)->isEnabled());
        QVERIFY(!acao(*w, u"tlbtnEstacionamento"_s)->isEnabled());
        for (const QString& n : {u"AtualizarSistema1"_s, u"FecharJanelas1"_s, u"MudarUsurio1"_s})
            QVERIFY(acao(*w, n)->isEnabled());
    }

    void abrePeloMenu_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("classe");
        QTest::addColumn<int>("modulo");
        QTest::newRow("Serviços") << u"Servios1"_s << u"TfrmCadastroServicos"_s << 6;
        QTest::newRow("Parâmetros do Sistema") << u"ParmetrosdoSistema1"_s << u"TfrmConfiguracoes"_s << 21;
        QTest::newRow("Convênio") << u"Convnio1"_s << u"TfrmCadastroConvenio"_s << 23;
        QTest::newRow("Câmeras") << u"Cmeras1"_s << u"TfrmCadastroCameras"_s << 23;
        QTest::newRow("botão Pessoas") << u"tlbtnPessoas"_s << u"TfrmCadastroPessoas"_s << 1;
        QTest::newRow("botão Estacionamento") << u"tlbtnEstacionamento"_s << u"TfrmControleEntradas"_s << 12;
    }

    // Cada item abre a sua janela, que lê o número do seu módulo ao ser criada.
    void abrePeloMenu()
    {
        QFETCH(QString, item);
        QFETCH(QString, classe);
        QFETCH(int, modulo);
        auto w = principal(m_todas);
        acao(*w, item)->trigger();
        QCOMPARE(m_criadas, (QList<QPair<QString, int>>{{classe, modulo}}));
        QMdiSubWindow* sub = w->janelaAberta(classe);
        QVERIFY(sub);
        QCOMPARE(sub->widget()->objectName(), classe);
        QCOMPARE(sub->pos(), QPoint(0, 0));
        QCOMPARE(sub->size(), QSize(400, 300));
    }

    // Uma janela por classe: escolher de novo restaura a minimizada ou a traz
    // à frente, sem criar outra nem mudar ModuloAtualAberto.
    void criarJanelaUmaPorClasse()
    {
        auto w = principal(m_todas);
        // As outras janelas pedem pelo contexto.
        QCOMPARE(f.ctx().windows(), static_cast<WindowOpener*>(w.get()));
        QWidget* tarifas = f.ctx().windows()->CriarJanela(u"TfrmCadastroTarifas"_s, 4);
        QVERIFY(tarifas);
        QCOMPARE(f.dados().ModuloAtualAberto, 4);
        w->janelaAberta(u"TfrmCadastroTarifas"_s)->showMinimized();
        QVERIFY(w->CriarJanela(u"TfrmCadastroServicos"_s, 6));
        QCOMPARE(f.dados().ModuloAtualAberto, 6);

        acao(*w, u"Horrio1"_s)->trigger();
        QMdiSubWindow* sub = w->janelaAberta(u"TfrmCadastroTarifas"_s);
        QVERIFY(!sub->isMinimized());
        QCOMPARE(sub->widget(), tarifas);
        QCOMPARE(f.dados().ModuloAtualAberto, 6);

        w->mdiArea()->setActiveSubWindow(w->janelaAberta(u"TfrmCadastroServicos"_s));
        QCOMPARE(w->CriarJanela(u"TfrmCadastroTarifas"_s, 4), tarifas);
        QCOMPARE(w->mdiArea()->activeSubWindow(), sub);
        QCOMPARE(m_criadas.size(), 2);
        QCOMPARE(w->mdiArea()->subWindowList().size(), 2);

        // Fechada, a próxima escolha cria outra.
        sub->close();
        QTRY_VERIFY(!w->janelaAberta(u"TfrmCadastroTarifas"_s));
        QVERIFY(w->CriarJanela(u"TfrmCadastroTarifas"_s, 4));
        QCOMPARE(m_criadas.size(), 3);
        QCOMPARE(f.dados().ModuloAtualAberto, 4);
    }

    // Janela avulsa (as contas de uma pessoa pelo cadastro): uma janela nova,
    // comum, centrada, com dono e modal, liberada ao fechar; a janela da
    // mesma classe aberta pelo menu fica como estava.
    void abrirModalAParteDoMenu()
    {
        auto w = principal(m_todas);
        QPointer<QWidget> doMenu = w->CriarJanela(u"TfrmControleContaReceber"_s, 13);
        QVERIFY(doMenu);
        QWidget dono;
        QPointer<QWidget> avulsa;
        QSize tamanho;
        QPoint centro;
        QWidget* pai = nullptr;
        f.dialogs().modalHandler = [&](QDialog& caixa) {
            avulsa = caixa.findChild<QWidget*>(u"TfrmControleContaReceber"_s);
            pai = caixa.parentWidget();
            tamanho = caixa.size();
            centro = caixa.geometry().center();
            return int(QDialog::Rejected);
        };
        const bool aberta = w->AbrirModal(u"TfrmControleContaReceber"_s, 12, &dono,
                                          [](QWidget& j) { j.setProperty("vIDPessoa", u"7"_s); });
        QVERIFY(aberta);
        QCOMPARE(f.dialogs().records.size(), 1);
        QCOMPARE(f.dialogs().records.front().call, u"modal"_s);
        QCOMPARE(pai, &dono);
        QCOMPARE(tamanho, QSize(400, 300));
        QVERIFY((centro - w->screen()->availableGeometry().center()).manhattanLength() <= 40);   // moldura
        QVERIFY(!avulsa);   // liberada ao fechar
        QCOMPARE(m_criadas.size(), 2);
        QCOMPARE(m_criadas.last().second, 12);
        // A do menu não mudou: outra janela, sem a pessoa, ainda a única sub-janela.
        QVERIFY(doMenu);
        QVERIFY(!doMenu->property("vIDPessoa").isValid());
        QCOMPARE(w->mdiArea()->subWindowList().size(), 1);
        QCOMPARE(w->janelaAberta(u"TfrmControleContaReceber"_s)->widget(), doMenu.data());

        f.dialogs().clear();
        QVERIFY(!w->AbrirModal(u"TfrmNaoExiste"_s, 1, &dono, {}));
        QVERIFY(f.dialogs().records.isEmpty());
    }

    // Diálogo pedido por outra janela: filho dela, fora da área das janelas,
    // criado com o módulo pedido (o do menu fica); Esc ou o próprio fechamento
    // o encerram sem deixar moldura na área.
    void criarDialogoForaDaArea()
    {
        WindowFactories fabricas = m_todas;
        int moduloNaCriacao = -1;
        fabricas.add(u"TfrmDialogoTeste"_s, [&](AppContext& ctx) -> QWidget* {
            moduloNaCriacao = ctx.dados().ModuloAtualAberto;
            auto* d = new QDialog;
            d->setObjectName(u"TfrmDialogoTeste"_s);
            auto* sair = new QPushButton(u"Sair"_s, d);
            sair->setObjectName(u"btbtnSair"_s);
            QObject::connect(sair, &QPushButton::clicked, d, &QWidget::close);
            return d;
        });
        auto w = principal(fabricas);
        QWidget* dono = w->CriarJanela(u"TfrmCadastroTarifas"_s, 4);
        QVERIFY(dono);
        QCOMPARE(f.dados().ModuloAtualAberto, 4);
        for (const bool porEsc : {true, false}) {
            std::unique_ptr<QWidget> janela = w->CriarDialogo(u"TfrmDialogoTeste"_s, 41, dono);
            auto* dialogo = qobject_cast<QDialog*>(janela.get());
            QVERIFY(dialogo);
            QCOMPARE(moduloNaCriacao, 41);
            QCOMPARE(f.dados().ModuloAtualAberto, 4);
            QCOMPARE(dialogo->parentWidget(), dono);
            QVERIFY(dialogo->isWindow());
            QCOMPARE(w->mdiArea()->subWindowList().size(), 1);
            QTimer::singleShot(0, dialogo, [dialogo, porEsc] {
                if (porEsc)
                    QTest::keyClick(dialogo, Qt::Key_Escape);
                else
                    dialogo->findChild<QPushButton*>(u"btbtnSair"_s)->click();
            });
            dialogo->exec();
            QVERIFY(!dialogo->isVisible());
            QCOMPARE(w->mdiArea()->subWindowList().size(), 1);
        }
        QVERIFY(!w->CriarDialogo(u"TfrmInexistente"_s, 1, dono));
    }

    void fecharJanelas()
    {
        auto w = principal(m_todas);
        w->CriarJanela(u"TfrmCadastroTarifas"_s, 4);
        w->CriarJanela(u"TfrmCadastroServicos"_s, 6);
        acao(*w, u"FecharJanelas1"_s)->trigger();
        QTRY_VERIFY(w->mdiArea()->subWindowList().isEmpty());
        QVERIFY(!w->janelaAberta(u"TfrmCadastroTarifas"_s));
    }

    // Diálogo de outra biblioteca pelo nome da classe: dono, propriedades,
    // modal e liberado depois; classe sem fábrica ou que não é diálogo: -1.
    void executarModal()
    {
        WindowFactories fabricas;
        fabricas.add(u"TfrmDialogoTeste"_s, [](AppContext&) -> QWidget* { return new QDialog; });
        fabricas.add(u"TfrmNaoDialogo"_s, [](AppContext&) -> QWidget* { return new QWidget; });
        auto w = principal(fabricas, false);
        QWidget dono;
        QPointer<QDialog> aberto;
        QString log;
        QWidget* pai = nullptr;
        f.dialogs().modalHandler = [&](QDialog& d) {
            aberto = &d;
            pai = d.parentWidget();
            log = d.property("pLog").toString();
            return 7;
        };
        QCOMPARE(w->ExecutarModal(u"TfrmDialogoTeste"_s, &dono, {{u"pLog"_s, u"15"_s}}), 7);
        f.dialogs().modalHandler = nullptr;
        QCOMPARE(log, u"15"_s);
        QCOMPARE(pai, &dono);
        QVERIFY(aberto.isNull());
        QCOMPARE(w->ExecutarModal(u"TfrmNaoDialogo"_s, &dono, {}), -1);
        QCOMPARE(w->ExecutarModal(u"TfrmInexistente"_s, &dono, {}), -1);
    }

    void direitosDoMenu_data()
    {
        QTest::addColumn<QList<int>>("desligados");
        QTest::addColumn<QStringList>("escondidos");
        QTest::addColumn<bool>("pessoas");
        QTest::addColumn<bool>("estacionamento");
        QTest::newRow("tudo liberado") << QList<int>{} << QStringList{} << true << true;
        QTest::newRow("estacionamento e produtos")
            << QList<int>{12, 5} << QStringList{u"Produtos1"_s, u"mnitmEstacionamento"_s} << true << false;
        QTest::newRow("módulo 23 governa Convênio e Câmeras")
            << QList<int>{23} << QStringList{u"Convnio1"_s, u"Cmeras1"_s} << true << true;
        QTest::newRow("pessoas") << QList<int>{1} << QStringList{u"Pessoas1"_s} << false << true;
        QTest::newRow("submenus") << QList<int>{9, 18}
                                  << QStringList{u"GrupodeUsurios1"_s, u"ContasaReceber1"_s} << true << true;
    }

    // Ao mostrar, somem exatamente os itens com LIBERADO "N", e os botões da
    // barra lateral seguem os itens de Tag 1 e 2.
    void direitosDoMenu()
    {
        QFETCH(QList<int>, desligados);
        QFETCH(QStringList, escondidos);
        QFETCH(bool, pessoas);
        QFETCH(bool, estacionamento);
        logaGrupo(u"Grupo"_s, desligados);
        auto w = principal(m_todas);
        QCOMPARE(::escondidos(w->mnMenu()), escondidos);
        QCOMPARE(acao(*w, u"tlbtnPessoas"_s)->isVisible(), pessoas);
        QCOMPARE(acao(*w, u"tlbtnEstacionamento"_s)->isVisible(), estacionamento);
        QVERIFY(f.dialogs().records.isEmpty());
    }

    // Grupo que entra pela primeira vez: uma linha por módulo (23 números, uma
    // só para o 23), tudo "S", com a descrição do item; a passada seguinte não
    // cria nada.
    void primeiroLoginCriaDireitos()
    {
        const int grupo = logaGrupo(u"Novatos"_s);
        auto w = principal(m_todas);
        const auto linhas = [&] {
            return f.db().select(u"SELECT ID_MODULO, DESCRICAO, LIBERADO || INCLUI || ALTERA || EXCLUI AS FLAGS"
                                 " FROM NIVEL_ACESSO_GRUPO_USUARIO WHERE ID_GRUPO_USUARIO = :G ORDER BY ID_MODULO"_s,
                                 {{u"G"_s, grupo}});
        };
        db::Rows rows = linhas();
        QCOMPARE(rows.size(), size_t(23));
        for (int i = 0; i < 23; ++i) {
            QCOMPARE(rows[i].toInt(u"ID_MODULO"), i + 1);
            QCOMPARE(rows[i].text(u"FLAGS"), u"SSSS"_s);
        }
        QCOMPARE(rows[3].text(u"DESCRICAO"), u"Cadastro->Tarifas"_s);
        QCOMPARE(rows[15].text(u"DESCRICAO"), u"Relatórios->Tickests Vendidos"_s);
        QCOMPARE(rows[22].text(u"DESCRICAO"), u"Cadastro->Convênio"_s);
        QVERIFY(escondidos(w->mnMenu()).isEmpty());

        w->SetUsuarioMenuAccess(w->mnMenu(), f.dados().pGrupoUsuario, true);
        QCOMPARE(linhas().size(), size_t(23));
    }

    // "Mudar Usuário": o login em modo de troca; aceito, o menu e a barra de
    // status passam ao novo usuário; "Sair" mantém o anterior.
    void mudarUsuario()
    {
        logaGrupo(u"Sem Estacionamento"_s, {12});
        const int outroGrupo = usuarios::novoGrupo(f.db(), u"Completo"_s);
        const int bruno = usuarios::novoUsuario(f.db(), u"Bruno"_s, PasswordHash::make(u"b123"_s), outroGrupo);
        auto w = principal(m_todas);
        QVERIFY(!acao(*w, u"tlbtnEstacionamento"_s)->isVisible());

        QString modo;
        f.dialogs().modalHandler = [&modo](QDialog& d) {
            modo = qobject_cast<TfrmLoginSistema*>(&d)->MudaUsuario;
            d.findChild<QLineEdit*>(u"edtLogin"_s)->setText(u"Bruno"_s);
            d.findChild<QLineEdit*>(u"edtSenha"_s)->setText(u"b123"_s);
            d.findChild<QPushButton*>(u"btbtnEntrar"_s)->click();
            return d.result();
        };
        acao(*w, u"MudarUsurio1"_s)->trigger();
        QCOMPARE(modo, u"Sim"_s);
        QCOMPARE(f.dados().pCodUsuario, QString::number(bruno));
        QCOMPARE(f.dados().pGrupoUsuario, QString::number(outroGrupo));
        QVERIFY(acao(*w, u"tlbtnEstacionamento"_s)->isVisible());
        QVERIFY(acao(*w, u"mnitmEstacionamento"_s)->isVisible());
        QCOMPARE(w->findChild<QLabel*>(u"stbrPrincipalUsuario"_s)->text(), u"Usuário : Bruno"_s);

        f.dialogs().modalHandler = [](QDialog& d) {
            d.findChild<QPushButton*>(u"btbtnSair"_s)->click();
            return d.result();
        };
        acao(*w, u"MudarUsurio1"_s)->trigger();
        QCOMPARE(f.dados().pCodUsuario, QString::number(bruno));
        QVERIFY(f.dialogs().texts().isEmpty());
    }

    // O login de "Mudar Usuário" sobre a mesa tem a mesma cara do login da
    // partida: fundo branco e moldura, pintados pela própria caixa (as duas
    // imagens são iguais).
    void loginDaTrocaComoNaPartida()
    {
        logaGrupo(u"Sem Estacionamento"_s, {12});
        QImage partida;
        {
            TfrmLoginSistema login(f.ctx());
            login.show();
            QVERIFY(QTest::qWaitForWindowExposed(&login));
            partida = login.grab().toImage();
        }
        auto w = principal(m_todas);
        QImage troca;
        f.dialogs().modalHandler = [&troca](QDialog& d) {
            d.show();
            if (QTest::qWaitForWindowExposed(&d))
                troca = d.grab().toImage();
            d.findChild<QPushButton*>(u"btbtnSair"_s)->click();
            return d.result();
        };
        acao(*w, u"MudarUsurio1"_s)->trigger();
        const QString dir = QCoreApplication::applicationDirPath();
        partida.save(dir + u"/login_partida.png"_s);
        troca.save(dir + u"/login_troca.png"_s);
        QVERIFY(!troca.isNull());
        QCOMPARE(troca.size(), partida.size());
        const QColor branco(Qt::white);
        for (const QImage& img : {partida, troca}) {
            QCOMPARE(QColor(img.pixel(img.width() / 2, 3)), branco);
            QCOMPARE(QColor(img.pixel(3, img.height() - 4)), branco);
            for (const QPoint& borda : {QPoint(0, img.height() / 2), QPoint(img.width() - 1, img.height() / 2),
                                        QPoint(img.width() / 2, 0), QPoint(img.width() / 2, img.height() - 1)})
                QVERIFY2(QColor(img.pixel(borda)).lightness() < 160, "sem moldura");
        }
        QVERIFY2(troca == partida, "o login da troca de usuário não tem a cara do login da partida");
    }

    void loginDaCriacao_data()
    {
        QTest::addColumn<bool>("entra");
        QTest::newRow("Sair") << false;
        QTest::newRow("administrador") << true;
    }

    // A criação mostra o login; sem login aceito nada do "mostrar" roda
    // (nem direitos, nem monitor), e o programa termina.
    void loginDaCriacao()
    {
        QFETCH(bool, entra);
        f.dados().pCodUsuario.clear();
        f.dados().pNomeUsuario.clear();
        f.dados().pGrupoUsuario.clear();
        criaArquivo(f.programDir() + u"/BD/BDDADOS.FDB"_s);
        f.dialogs().modalHandler = [&](QDialog& d) {
            if (entra) {
                d.findChild<QLineEdit*>(u"edtLogin"_s)->setText(f.database().adminName());
                d.findChild<QLineEdit*>(u"edtSenha"_s)->setText(f.database().adminPassword());
                d.findChild<QPushButton*>(u"btbtnEntrar"_s)->click();
            } else {
                d.findChild<QPushButton*>(u"btbtnSair"_s)->click();
            }
            return d.result();
        };
        TfrmPrincipal w(f.ctx(), m_todas);
        QCOMPARE(f.dialogs().records.size(), 1);
        QCOMPARE(f.dialogs().records[0].caption, u"frmLoginSistema"_s);
        QCOMPARE(w.loginAceito(), entra);
        w.show();
        const auto direitos = f.db().selectOne(u"SELECT COUNT(*) AS N FROM NIVEL_ACESSO_GRUPO_USUARIO"_s);
        QCOMPARE(direitos->toInt(u"N") > 0, entra);
        QCOMPARE(f.processes().started.size(), entra ? 1 : 0);
        QCOMPARE(f.dados().pNomeUsuario, entra ? f.database().adminName() : QString());
    }

    void monitor_data()
    {
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<bool>("inicia");
        QTest::newRow("BD/BDDADOS.FDB") << u"BD/BDDADOS.FDB"_s << true;
        QTest::newRow("nomes em minúsculas") << u"bd/bddados.fdb"_s << true;
        QTest::newRow("outro arquivo em BD") << u"BD/OUTRO.FDB"_s << false;
        QTest::newRow("banco fora de BD") << u"BDDADOS.FDB"_s << false;
        QTest::newRow("sem banco") << QString() << false;
    }

    // O monitor só é iniciado (da pasta do programa, sem argumentos) na
    // máquina que tem o banco em BD/BDDADOS.FDB.
    void monitor()
    {
        QFETCH(QString, arquivo);
        QFETCH(bool, inicia);
        if (!arquivo.isEmpty())
            criaArquivo(f.programDir() + u'/' + arquivo);
        auto w = principal({});
        w->hide();
        w->show();   // só a primeira vez conta
        if (inicia) {
            QCOMPARE(f.processes().started.size(), 1);
            QCOMPARE(f.processes().started[0].program, f.programDir() + u"/Monitor"_s);
            QVERIFY(f.processes().started[0].arguments.isEmpty());
        } else {
            QVERIFY(f.processes().started.isEmpty());
        }
    }

    // O atualizador ausente ou que não parte: nada é dito.
    void atualizarSistema_data()
    {
        QTest::addColumn<bool>("existe");
        QTest::addColumn<bool>("parte");
        QTest::newRow("ausente") << false << true;
        QTest::newRow("presente") << true << true;
        QTest::newRow("presente, não parte") << true << false;
    }

    void atualizarSistema()
    {
        QFETCH(bool, existe);
        QFETCH(bool, parte);
        const QString renovix = f.programDir() + u"/Renovix"_s;
        QFile::remove(renovix);
        if (existe)
            criaArquivo(renovix);
        f.processes().result = parte;
        auto w = principal({});
        acao(*w, u"AtualizarSistema1"_s)->trigger();
        f.processes().result = true;
        QVERIFY2(f.dialogs().records.isEmpty(), qPrintable(f.dialogs().texts().join(u'|')));
        if (existe) {
            QCOMPARE(f.processes().started.size(), 1);
            QCOMPARE(f.processes().started[0].program, renovix);
            QVERIFY(f.processes().started[0].arguments.isEmpty());
        } else {
            QVERIFY(f.processes().started.isEmpty());
        }
        QFile::remove(renovix);
    }

    void atualizaStatus_data()
    {
        QTest::addColumn<int>("geraIdentificador");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<QByteArray>("fundo");   // conteúdo de <programa>.jpg; nulo: sem arquivo
        QTest::addColumn<bool>("comFigura");
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray jpg;
        {
            QBuffer buf(&jpg);
            buf.open(QIODevice::WriteOnly);
            img.save(&buf, "JPG");
        }
        QTest::newRow("identificador automático, sem figura") << 1 << u"S"_s << QByteArray() << false;
        QTest::newRow("identificador manual, figura ilegível") << 0 << u"N"_s << QByteArray("nada") << false;
        QTest::newRow("com figura") << 1 << u"S"_s << jpg << true;
    }

    // Título com a data do arquivo do programa, configurações no módulo de
    // dados, barra de status e figura de fundo (ausente ou ilegível: nada).
    void atualizaStatus()
    {
        QFETCH(int, geraIdentificador);
        QFETCH(QString, esperado);
        QFETCH(QByteArray, fundo);
        QFETCH(bool, comFigura);
        f.db().exec(u"UPDATE CONFIGURACAO SET CAMINHO_RELATORIO = '/srv/relatorios',"
                    " GERA_IDENTIFICADOR_AUTOMATICO = :G"_s,
                    {{u"G"_s, geraIdentificador}});
        const QFileInfo programa(QCoreApplication::applicationFilePath());
        if (!fundo.isNull())
            criaArquivo(f.programDir() + u'/' + programa.completeBaseName() + u".jpg"_s, fundo);
        auto w = principal({});
        QCOMPARE(w->windowTitle(),
                 u"Tavolim 1.0  - "_s + programa.lastModified().toString(u"dd/MM/yyyy HH:mm:ss"_s));
        QCOMPARE(f.dados().CaminhoRelatorio, u"/srv/relatorios"_s);
        QCOMPARE(f.dados().pGeraIdentificadorAutomatico, esperado);
        QCOMPARE(w->findChild<QLabel*>(u"stbrPrincipalUsuario"_s)->text(), u"Usuário : "_s + f.database().adminName());
        QCOMPARE(w->findChild<QLabel*>(u"stbrPrincipalBanco"_s)->text(), u"Banco de Dados :"_s + f.database().path());
        QCOMPARE(w->mdiArea()->background().style() == Qt::TexturePattern, comFigura);
        QVERIFY(f.dialogs().records.isEmpty());
    }

    void geraContasAoMostrar_data()
    {
        QTest::addColumn<int>("automatico");
        QTest::newRow("GERA_CONTA_RECEBER_AUTOMATICO 1") << 1;
        QTest::newRow("GERA_CONTA_RECEBER_AUTOMATICO 0") << 0;
    }

    // Com a geração automática, mostrar a janela gera as contas do mês.
    void geraContasAoMostrar()
    {
        QFETCH(int, automatico);
        f.clock().set(QDate(2024, 5, 10));
        f.db().exec(u"UPDATE CONFIGURACAO SET GERA_CONTA_RECEBER_AUTOMATICO = :A"_s, {{u"A"_s, automatico}});
        const qint64 pessoa = f.db().insertReturning(
            u"INSERT INTO PESSOA (ID_PESSOA, NOME, ATIVO) VALUES (0, 'Cliente Mensal', 1) RETURNING ID_PESSOA"_s);
        const qint64 servico = f.db().insertReturning(
            u"INSERT INTO SERVICO (ID, DESCRICAO, VALOR, GERACAO, DIA_VENCIMENTO, BLOQUEAR_ACESSO,"
            " COBRAR_MULTA_JUROS, CRIACAO_USU_ID, CRIACAO_DATA)"
            " VALUES (0, 'Mensalidade', 150, 0, 10, 0, 0, 1, CURRENT_TIMESTAMP) RETURNING ID"_s);
        f.db().exec(u"INSERT INTO PESSOA_SERVICO (PESSOA_ID, SERVICO_ID, DATA_INICIO, USA_VALORES_ESPECIAIS, VALOR,"
                    " BLOQUEAR_ACESSO, DIA_VENCIMENTO) VALUES (:P, :S, '2024-01-01', 0, 150, 0, 10)"_s,
                    {{u"P"_s, pessoa}, {u"S"_s, servico}});
        auto w = principal({});
        const db::Rows contas = f.db().select(u"SELECT VENCIMENTO FROM CONTA_RECEBER WHERE PESSOA_ID = :P"_s,
                                              {{u"P"_s, pessoa}});
        QCOMPARE(int(contas.size()), automatico);
        f.db().exec(u"DELETE FROM CONTA_RECEBER"_s);
        f.db().exec(u"DELETE FROM PESSOA_SERVICO"_s);
        f.db().exec(u"DELETE FROM SERVICO"_s);
        f.db().exec(u"DELETE FROM PESSOA"_s);
    }
};

QTEST_MAIN(TestPrincipal)
#include "test_principal.moc"
