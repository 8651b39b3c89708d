#include "monitor/MonitorWindow.h"

#include "platform/db/DataIniConnection.h"

#include "common/Clock.h"
#include "common/ConversionError.h"
#include "common/DataIni.h"
#include "platform/db/Db.h"
#include "platform/widgets/Dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

MonitorWindow::MonitorWindow(db::Db& db, Dialogs& dialogs, Clock& clock, MonitorSettings settings,
                             QWidget* parent)
    : QMainWindow(parent), m_db(db), m_dialogs(dialogs), m_clock(clock), m_settings(std::move(settings))
{
    if (!m_settings.trayAvailable)
        m_settings.trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    EquipmentLinks::Options o;
    o.reconnectIntervalMs = m_settings.reconnectIntervalMs;
    o.connectTimeoutMs = m_settings.connectTimeoutMs;
    m_links = new EquipmentLinks(m_db, m_tabela, o, this);
    connect(m_links, &EquipmentLinks::statusChanged, this, &MonitorWindow::setLinkStatus);
    connect(m_links, &EquipmentLinks::errorReported, this, &MonitorWindow::logError);
    buildUi();
    FormCreate();
    m_links->start();
}

MonitorWindow::~MonitorWindow()
{
    // As conexões e a grade usam a tabela, que é membro: saem antes dela; o
    // executor das liberações usa as conexões, e o serviço da catraca, as
    // conexões e as câmeras.
    m_links->setMessageHandler(nullptr);
    m_gate.reset();
    delete m_liberacoes;
    delete m_camera;
    delete m_links;
    m_grade->setModel(nullptr);
}

QString MonitorWindow::connectionFailureText()
{
    return u"Ocorreu uma Falha na conexão com o Banco de Dados!"_s;
}

void MonitorWindow::buildUi()
{
    setObjectName(u"frmPrincipal"_s);
    const QIcon icon = style()->standardIcon(QStyle::SP_ComputerIcon);
    setWindowIcon(icon);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* painel = new QWidget(central);
    painel->setObjectName(u"Panel1"_s);
    auto* topo = new QHBoxLayout(painel);
    m_inicia = new QPushButton(painel);
    m_inicia->setObjectName(u"btbtnInicia"_s);
    m_minimizar = new QPushButton(u"Minimizar"_s, painel);
    m_minimizar->setObjectName(u"Button1"_s);
    topo->addWidget(m_inicia);
    topo->addStretch(1);
    topo->addWidget(m_minimizar);
    layout->addWidget(painel);

    m_paginas = new QTabWidget(central);
    m_paginas->setObjectName(u"pgctrlPrincipal"_s);
    m_grade = new QTableView;
    m_grade->setObjectName(u"dbgrdMonitoramento"_s);
    m_grade->setModel(&m_tabela);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->horizontalHeader()->setStretchLastSection(true);
    m_paginas->addTab(m_grade, u"Monitoramento"_s);
    m_log = new QPlainTextEdit;
    m_log->setObjectName(u"mmLogErro"_s);
    m_log->setReadOnly(true);
    m_paginas->addTab(m_log, u"Log de Erros"_s);
    layout->addWidget(m_paginas, 1);
    setCentralWidget(central);

    // Três painéis de mesma largura: entrada, saída, liberação.
    auto* barra = new QStatusBar(this);
    static const char16_t* const names[] = {u"stsEntrada", u"stsSaida", u"stsLiberacao"};
    for (int i = 0; i < 3; ++i) {
        m_status[i] = new QLabel(barra);
        m_status[i]->setObjectName(QString::fromUtf16(names[i]));
        barra->addWidget(m_status[i], 1);
    }
    setStatusBar(barra);

    m_menu = new QMenu(this);
    m_menu->setObjectName(u"pmMenu"_s);
    m_restaurar = m_menu->addAction(u"Restaurar Aplicação"_s);
    m_restaurar->setObjectName(u"RestaurarAplicao1"_s);
    m_menu->addSeparator();
    m_sair = m_menu->addAction(u"Sair da Aplicação"_s);
    m_sair->setObjectName(u"SairdaAplicao1"_s);
    m_tray = new QSystemTrayIcon(icon, this);
    m_tray->setObjectName(u"CtiPrincipal"_s);
    m_tray->setContextMenu(m_menu);

    connect(m_inicia, &QPushButton::clicked, this, &MonitorWindow::btbtnIniciaClick);
    connect(m_minimizar, &QPushButton::clicked, this, &MonitorWindow::Button1Click);
    connect(m_restaurar, &QAction::triggered, this, &MonitorWindow::RestaurarAplicao1Click);
    connect(m_sair, &QAction::triggered, this, &MonitorWindow::SairdaAplicao1Click);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::DoubleClick)
            CtiPrincipalDblClick();
    });
}

void MonitorWindow::FormCreate()
{
    const QDateTime alterado = QFileInfo(m_settings.programFile).lastModified();
    setWindowTitle(u"Duvovaz Idorirevuzivur 1.0"_s + QString(30, u' ') +
                   alterado.toString(u"dd/MM/yyyy HH:mm:ss"_s));
    m_inicia->setText(u"Iniciar Serviço"_s);
    try {
        conectaBanco();
        m_conectado = true;
        if (m_settings.afterConnect) {
            try {
                m_settings.afterConnect(m_db);
            } catch (const std::exception& e) {
                logError(QString::fromUtf8(e.what()));
            }
        }
    } catch (const db::Error& e) {
        logError(connectionFailureText() + u' ' + e.text());
        m_dialogs.info(connectionFailureText());
    } catch (const ConversionError& e) {
        logError(connectionFailureText() + u' ' + e.message());
        m_dialogs.info(connectionFailureText());
    }

    CameraCredentials credenciais;
    try {
        credenciais = readCameraCredentials(m_settings.programDir + u"/Data.ini"_s);
    } catch (const ConversionError& e) {
        logError(u"Data.ini [CAMERA_IP] : "_s + e.message());
    }
    m_camera = new CameraClient(m_db, m_clock, credenciais, {m_settings.cameraTransferTimeoutMs}, this);
    connect(m_camera, &CameraClient::errorLine, this, &MonitorWindow::appendLog);
    m_gate = std::make_unique<GateService>(m_db, *m_links, m_tabela, m_clock,
                                           GateService::AsyncSnapshots(
                                               [this](int equipamento, int ticket, qint64 log,
                                                      std::function<void()> done) {
                                                   m_camera->tirarRetratos(equipamento, ticket, log,
                                                                           std::move(done));
                                               }));
    m_links->setMessageHandler(m_gate.get());

    ReleaseExecutor::Options o;
    o.pollIntervalMs = m_settings.releasePollIntervalMs;
    o.connectTimeoutMs = m_settings.releaseConnectTimeoutMs;
    m_liberacoes = new ReleaseExecutor(m_db, *m_links, m_dialogs, m_clock, o, this);
    connect(m_liberacoes, &ReleaseExecutor::errorReported, this, &MonitorWindow::logError);
    m_liberacoes->start();
}

void MonitorWindow::conectaBanco()
{
    m_db.close();
    m_db.open(db::connectionFromDataIni(m_settings.programDir + u"/Data.ini"_s));
    m_db.select(u"SELECT ID_EQUIPAMENTO FROM EQUIPAMENTO WHERE ATIVO = '1' ORDER BY NOME_EQUIPAMENTO"_s);
}

void MonitorWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void MonitorWindow::FormShow()
{
    m_paginas->setCurrentIndex(0);
    m_tabela.clear();
    setWindowState(windowState() | Qt::WindowMaximized);
    try {
        m_db.ensureOpen();
        const auto row = m_db.selectOne(u"SELECT FIRST 1 CAMINHO_FOTO_CAMERA FROM CONFIGURACAO"_s);
        m_caminhoFoto = row ? row->text(u"CAMINHO_FOTO_CAMERA") : QString();
        m_camera->setCaminhoFoto(m_caminhoFoto);
    } catch (const db::Error& e) {
        logError(e.text());
    }
}

void MonitorWindow::appendLog(const QString& line)
{
    m_log->appendPlainText(line);
}

void MonitorWindow::logError(const QString& message)
{
    appendLog(m_clock.now().toString(u"dd/MM/yyyy HH:mm:ss"_s) + u' ' + message);
}

QLabel* MonitorWindow::statusPanel(Link link) const
{
    return m_status[int(link)];
}

void MonitorWindow::setLinkStatus(Link link, bool conectado)
{
    m_status[int(link)]->setText(linkStatusText(link, conectado));
}

void MonitorWindow::btbtnIniciaClick()
{
    m_links->reconnect();
}

void MonitorWindow::toTray()
{
    m_tray->show();
    QApplication::setQuitOnLastWindowClosed(false);   // escondida, a janela não encerra nada
    hide();
}

void MonitorWindow::fromTray()
{
    m_tray->hide();
    QApplication::setQuitOnLastWindowClosed(true);
    showNormal();
    raise();
    activateWindow();
}

void MonitorWindow::HideApplication()
{
    // Sem área de notificação (ambiente sem bandeja) a janela escondida não
    // voltaria mais: fica minimizada.
    if (m_settings.trayAvailable())
        toTray();
    else
        showMinimized();
    ChangeStatusWindow();
}

void MonitorWindow::ShowApplication()
{
    fromTray();
    ChangeStatusWindow();
}

void MonitorWindow::ChangeStatusWindow()
{
    m_sair->setText(isVisible() ? u"Minimizar para a bandeja"_s : u"Sair da Aplicação"_s);
    QCoreApplication::processEvents();
}

void MonitorWindow::CtiPrincipalDblClick()
{
    if (isVisible())
        toTray();
    else
        fromTray();
}

void MonitorWindow::SairdaAplicao1Click()
{
    close();
}

void MonitorWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    m_links->stop();
    m_liberacoes->stop();
    Q_EMIT encerrar();
}
