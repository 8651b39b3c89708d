#include "core/untPrincipal.h"

#include "core/AppContext.h"
#include "core/ModuleTable.h"
#include "core/SlotGuard.h"
#include "core/untDados.h"
#include "core/untLoginSistema.h"
#include "platform/widgets/Dialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kPainelUsuarioLargura = 500;

// Módulos do menu abaixo de `menu`, em profundidade e na ordem do menu.
void coletaModulos(QWidget* menu, std::vector<std::pair<QAction*, const ModuleEntry*>>& out)
{
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        if (QMenu* sub = action->menu()) {
            coletaModulos(sub, out);
            continue;
        }
        if (const ModuleEntry* e = ModuleTable::byObjectName(action->objectName()))
            out.emplace_back(action, e);
    }
}

// Entrada da pasta com este nome, sem distinguir maiúsculas (o Linux distingue).
QString entradaSemCaixa(const QString& pasta, const QString& nome, QDir::Filters tipo)
{
    const QFileInfoList lista = QDir(pasta).entryInfoList(tipo | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& info : lista)
        if (info.fileName().compare(nome, Qt::CaseInsensitive) == 0)
            return info.filePath();
    return {};
}

// O banco fica nesta máquina quando há BD/BDDADOS.FDB abaixo da pasta do programa.
bool bancoNestaMaquina(const QString& programDir)
{
    const QString bd = entradaSemCaixa(programDir, u"BD"_s, QDir::Dirs);
    return !bd.isEmpty() && !entradaSemCaixa(bd, u"BDDADOS.FDB"_s, QDir::Files).isEmpty();
}

}  // namespace

void MdiFundo::setFundo(const QPixmap& pixmap)
{
    m_fundo = pixmap;
    aplicaFundo();
}

void MdiFundo::resizeEvent(QResizeEvent* event)
{
    QMdiArea::resizeEvent(event);
    aplicaFundo();
}

void MdiFundo::aplicaFundo()
{
    if (m_fundo.isNull()) {
        setBackground(palette().brush(QPalette::Dark));
        return;
    }
    setBackground(QBrush(m_fundo.scaled(viewport()->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

bool loginSistema(TfrmPrincipal& principal)
{
    TfrmLoginSistema login(principal.ctx());
    return principal.ctx().dialogs().execModal(login) == QDialog::Accepted;
}

TfrmPrincipal::TfrmPrincipal(AppContext& ctx, const WindowFactories& factories, LoginStep login, QWidget* parent)
    : QMainWindow(parent), m_ctx(ctx), m_factories(factories)
{
    setObjectName(u"frmPrincipal"_s);
    setWindowTitle(u"Tavolim 1.0"_s);
    m_mdi = new MdiFundo(this);
    m_mdi->setObjectName(u"mdiPrincipal"_s);
    setCentralWidget(m_mdi);
    montaMenu();
    montaBarraLateral();

    m_pnlUsuario = new QLabel(this);
    m_pnlUsuario->setObjectName(u"stbrPrincipalUsuario"_s);
    m_pnlUsuario->setFixedWidth(kPainelUsuarioLargura);
    m_pnlBanco = new QLabel(this);
    m_pnlBanco->setObjectName(u"stbrPrincipalBanco"_s);
    statusBar()->setObjectName(u"stbrPrincipal"_s);
    statusBar()->addWidget(m_pnlUsuario);
    statusBar()->addWidget(m_pnlBanco, 1);

    m_ctx.setWindows(this);

    m_loginAceito = login ? login(*this) : loginSistema(*this);
    if (!m_loginAceito)
        return;
    setWindowState(windowState() | Qt::WindowMaximized);
}

TfrmPrincipal::~TfrmPrincipal()
{
    if (m_ctx.windows() == this)
        m_ctx.setWindows(nullptr);
}

QMenuBar* TfrmPrincipal::mnMenu() const
{
    return menuBar();
}

void TfrmPrincipal::montaMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(u"mnMenu"_s);
    // Numa barra global do ambiente os itens da direita se perderiam.
    bar->setNativeMenuBar(false);
    ModuleTable::buildMenu(bar);

    for (const ModuleEntry& e : ModuleTable::entries()) {
        QAction* action = bar->findChild<QAction*>(e.objectName);
        // Item cuja janela ainda não existe no programa: presente, desabilitado.
        action->setEnabled(m_factories.contains(e.windowClass));
        connect(action, &QAction::triggered, this, [this, entry = &e] {
            guardSlot(m_ctx.dialogs(), [&] { CriarJanela(entry->windowClass, entry->modulo); });
        });
    }

    QMenu* configuracoes = bar->findChild<QMenu*>(ModuleTable::submenuObjectName(u"Configurações"_s));
    QAction* atualizar = configuracoes->addAction(u"Atualizar Sistema"_s);
    atualizar->setObjectName(u"AtualizarSistema1"_s);
    connect(atualizar, &QAction::triggered, this, &TfrmPrincipal::AtualizarSistema1Click);

    // "Fechar Janelas" e "Mudar Usuário" ficam na ponta direita da barra.
    m_direita = new QMenuBar(bar);
    m_direita->setObjectName(u"mnMenuDireita"_s);
    m_direita->setNativeMenuBar(false);
    QAction* fechar = m_direita->addAction(u"Fechar Janelas"_s);
    fechar->setObjectName(u"FecharJanelas1"_s);
    QAction* mudar = m_direita->addAction(u"Mudar Usuário"_s);
    mudar->setObjectName(u"MudarUsurio1"_s);
    bar->setCornerWidget(m_direita, Qt::TopRightCorner);
    connect(fechar, &QAction::triggered, this, &TfrmPrincipal::FecharJanelas1Click);
    connect(mudar, &QAction::triggered, this, &TfrmPrincipal::MudarUsurio1Click);
}

void TfrmPrincipal::montaBarraLateral()
{
    m_barraLateral = new QToolBar(this);
    m_barraLateral->setObjectName(u"tlbPrincipal"_s);
    m_barraLateral->setMovable(false);
    m_barraLateral->setFloatable(false);
    m_barraLateral->toggleViewAction()->setVisible(false);
    m_barraLateral->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_barraLateral->setIconSize(QSize(48, 48));
    QFont fonte(u"Segoe UI"_s);
    fonte.setPixelSize(16);
    fonte.setBold(true);
    m_barraLateral->setFont(fonte);
    addToolBar(Qt::LeftToolBarArea, m_barraLateral);
    setContextMenuPolicy(Qt::NoContextMenu);

    // Cada botão aciona o item do menu que o governa.
    const auto botao = [this](const QString& texto, const QString& nome, const QString& item) {
        QAction* menuItem = mnMenu()->findChild<QAction*>(item);
        QAction* action = m_barraLateral->addAction(texto);
        action->setObjectName(nome);
        action->setEnabled(menuItem->isEnabled());
        connect(action, &QAction::triggered, menuItem, &QAction::trigger);
        return action;
    };
    m_btnPessoas = botao(u"Pessoas"_s, u"tlbtnPessoas"_s, u"Pessoas1"_s);
    m_btnEstacionamento = botao(u"Estacionamento"_s, u"tlbtnEstacionamento"_s, u"mnitmEstacionamento"_s);
}

void TfrmPrincipal::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_mostrada || !m_loginAceito)
        return;
    m_mostrada = true;
    FormShow();
}

void TfrmPrincipal::FormShow()
{
    Dialogs& dialogs = m_ctx.dialogs();
    guardSlot(dialogs, [this] { SetUsuarioMenuAccess(mnMenu(), m_ctx.dados().pGrupoUsuario, true); });
    guardSlot(dialogs, [this] { AtualizaStatus(); });
    guardSlot(dialogs, [this] { iniciaMonitor(); });
}

void TfrmPrincipal::iniciaMonitor()
{
    // O monitor recusa uma segunda instância sozinho.
    const QString pasta = m_ctx.dados().programDir();
    if (bancoNestaMaquina(pasta))
        m_ctx.processes().startDetached(pasta + u"/Monitor"_s, {});
}

void TfrmPrincipal::SetUsuarioMenuAccess(QWidget* Menu, const QString& IDGrupoUsuario, bool Ativa)
{
    if (Ativa) {
        m_btnPessoas->setVisible(true);
        m_btnEstacionamento->setVisible(true);
    }
    std::vector<std::pair<QAction*, const ModuleEntry*>> itens;
    coletaModulos(Menu, itens);

    // Módulo -> LIBERADO da primeira linha do grupo para ele.
    std::map<int, bool> liberado;
    bool grupoOk = false;
    const int grupo = IDGrupoUsuario.trimmed().toInt(&grupoOk);
    // Sem grupo não há direitos a criar: nenhum módulo aparece.
    if (grupoOk) {
        m_ctx.db().action([&](db::Transaction& tx) {
            liberado.clear();
            const db::Rows rows = tx.select(u"SELECT LIBERADO, ID_MODULO FROM NIVEL_ACESSO_GRUPO_USUARIO"
                                            " WHERE ID_GRUPO_USUARIO = :GRUPO ORDER BY ID_NIVEL"_s,
                                            {{u"GRUPO"_s, grupo}});
            for (const db::Row& row : rows)
                liberado.try_emplace(row.toInt(u"ID_MODULO"), row.text(u"LIBERADO") == u"S");
            // Módulo que o grupo nunca viu: liberado por inteiro.
            for (const auto& [action, e] : itens) {
                if (liberado.contains(e->modulo))
                    continue;
                tx.exec(u"INSERT INTO NIVEL_ACESSO_GRUPO_USUARIO (ID_NIVEL, DESCRICAO, LIBERADO, INCLUI, EXCLUI,"
                        " ALTERA, ID_GRUPO_USUARIO, ID_MODULO) VALUES (0, :DESCRICAO, 'S', 'S', 'S', 'S', :GRUPO,"
                        " :MODULO)"_s,
                        {{u"DESCRICAO"_s, e->descricao}, {u"GRUPO"_s, grupo}, {u"MODULO"_s, e->modulo}});
                liberado.emplace(e->modulo, true);
            }
        });
    }

    for (const auto& [action, e] : itens) {
        const auto it = liberado.find(e->modulo);
        const bool visivel = it != liberado.end() && it->second;
        action->setVisible(visivel);
        if (e->tag == 1 && !visivel)
            m_btnPessoas->setVisible(false);
        if (e->tag == 2 && !visivel)
            m_btnEstacionamento->setVisible(false);
    }
}

QString TfrmPrincipal::programFile() const
{
    return QCoreApplication::applicationFilePath();
}

void TfrmPrincipal::AtualizaStatus()
{
    TDados& dados = m_ctx.dados();
    const QFileInfo programa(programFile());
    setWindowTitle(u"Tavolim 1.0  - "_s + programa.lastModified().toString(u"dd/MM/yyyy HH:mm:ss"_s));

    const auto cfg = m_ctx.db().selectOne(
        u"SELECT CAMINHO_RELATORIO, GERA_IDENTIFICADOR_AUTOMATICO, GERA_CONTA_RECEBER_AUTOMATICO"
        " FROM CONFIGURACAO WHERE ID_REGISTRO = 1"_s);
    dados.CaminhoRelatorio = cfg ? cfg->text(u"CAMINHO_RELATORIO") : QString();
    dados.pGeraIdentificadorAutomatico =
        cfg && cfg->toInt(u"GERA_IDENTIFICADOR_AUTOMATICO") == 1 ? u"S"_s : u"N"_s;

    m_pnlUsuario->setText(u"Usuário : "_s + dados.pNomeUsuario);
    m_pnlBanco->setText(u"Banco de Dados :"_s + dados.databasePath());

    if (cfg && cfg->toInt(u"GERA_CONTA_RECEBER_AUTOMATICO") == 1)
        dados.GerarContaReceber(0, 1);

    // Figura de fundo com o nome do programa; ausente ou ilegível, nada.
    const QString fundo = dados.programDir() + u'/' + programa.completeBaseName() + u".jpg"_s;
    m_mdi->setFundo(QPixmap(fundo));
}

QMdiSubWindow* TfrmPrincipal::janelaAberta(const QString& FClass) const
{
    // Uma janela fechada sai da lista da área já no fechamento (e é apagada depois).
    const auto it = m_janelas.find(FClass);
    QMdiSubWindow* sub = it == m_janelas.end() ? nullptr : it->second.data();
    return sub && m_mdi->subWindowList().contains(sub) ? sub : nullptr;
}

QWidget* TfrmPrincipal::CriarJanela(const QString& FClass, int Modulo)
{
    if (QMdiSubWindow* aberta = janelaAberta(FClass)) {
        if (aberta->isMinimized())
            aberta->showNormal();
        else
            m_mdi->setActiveSubWindow(aberta);
        aberta->raise();
        return aberta->widget();
    }
    if (!m_factories.contains(FClass))
        return nullptr;
    // A janela lê o número do módulo ao ser criada.
    m_ctx.dados().ModuloAtualAberto = Modulo;
    QWidget* janela = m_factories.create(FClass, m_ctx);
    if (!janela)
        return nullptr;
    // O tamanho da janela é o tamanho externo da sub-janela.
    const QSize tamanho = janela->size();
    const bool temTamanho = janela->testAttribute(Qt::WA_Resized);
    QMdiSubWindow* sub = m_mdi->addSubWindow(janela);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setObjectName(FClass);
    if (temTamanho)
        sub->resize(tamanho);
    sub->move(0, 0);
    m_janelas[FClass] = sub;
    sub->show();
    return janela;
}

bool TfrmPrincipal::AbrirModal(const QString& FClass, int Modulo, QWidget* Dono, const Preparo& prepara)
{
    if (!m_factories.contains(FClass))
        return false;
    m_ctx.dados().ModuloAtualAberto = Modulo;
    QWidget* janela = m_factories.create(FClass, m_ctx);
    if (!janela)
        return false;
    // Uma janela comum com a janela dentro: a caixa a libera ao sair daqui.
    const QSize tamanho = janela->testAttribute(Qt::WA_Resized) ? janela->size() : janela->sizeHint();
    QDialog caixa(Dono ? Dono : this);
    caixa.setObjectName(FClass);
    caixa.setWindowTitle(janela->windowTitle());
    auto* layout = new QVBoxLayout(&caixa);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(janela);
    caixa.resize(tamanho);
    if (const QScreen* tela = caixa.screen()) {
        QRect area(QPoint(), tamanho);
        area.moveCenter(tela->availableGeometry().center());
        caixa.move(area.topLeft());
    }
    if (prepara)
        prepara(*janela);
    m_ctx.dialogs().execModal(caixa);
    return true;
}

std::unique_ptr<QWidget> TfrmPrincipal::CriarDialogo(const QString& FClass, int Modulo, QWidget* Owner)
{
    if (!m_factories.contains(FClass))
        return nullptr;
    // O módulo vale só para esta criação: as janelas abertas depois pelo menu
    // trazem o seu.
    const int anterior = m_ctx.dados().ModuloAtualAberto;
    m_ctx.dados().ModuloAtualAberto = Modulo;
    std::unique_ptr<QWidget> janela(m_factories.create(FClass, m_ctx));
    m_ctx.dados().ModuloAtualAberto = anterior;
    if (!janela)
        return nullptr;
    janela->setParent(Owner, (janela->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    janela->setWindowModality(Qt::WindowModal);
    if (Owner) {
        const QRect dono = Owner->window()->frameGeometry();
        janela->move(dono.center() - janela->rect().center());
    }
    return janela;
}

int TfrmPrincipal::ExecutarModal(const QString& FClass, QWidget* owner, const QVariantMap& properties)
{
    std::unique_ptr<QWidget> janela(m_factories.create(FClass, m_ctx));
    auto* dialogo = qobject_cast<QDialog*>(janela.get());
    if (!dialogo)
        return -1;
    if (owner)
        dialogo->setParent(owner, dialogo->windowFlags() | Qt::Dialog);
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        dialogo->setProperty(it.key().toUtf8().constData(), it.value());
    // O dono pode levar o diálogo junto durante o modal; senão ele é liberado aqui.
    QPointer<QDialog> vivo(dialogo);
    janela.release();
    const int result = m_ctx.dialogs().execModal(*dialogo);
    delete vivo.data();
    return result;
}

void TfrmPrincipal::FecharJanelas1Click()
{
    const QList<QMdiSubWindow*> janelas = m_mdi->subWindowList(QMdiArea::CreationOrder);
    for (auto i = janelas.size(); i-- > 0;)
        janelas.at(i)->close();
}

void TfrmPrincipal::MudarUsurio1Click()
{
    guardSlot(m_ctx.dialogs(), [this] {
        {
            TfrmLoginSistema login(m_ctx, this);
            login.MudaUsuario = u"Sim"_s;
            m_ctx.dialogs().execModal(login);
        }
        SetUsuarioMenuAccess(mnMenu(), m_ctx.dados().pGrupoUsuario, true);
        AtualizaStatus();
    });
}

void TfrmPrincipal::AtualizarSistema1Click()
{
    // O atualizador é um programa à parte: ausente ou sem partir, nada é dito.
    const QString programa = m_ctx.dados().programDir() + u"/Renovix"_s;
    if (QFileInfo(programa).isFile())
        m_ctx.processes().startDetached(programa, {});
}
