#include "backup/UFrmBackup.h"

#include "common/ServerErrors.h"

#include "backup/BackupJobs.h"
#include "backup/PathEdit.h"
#include "common/Clock.h"
#include "platform/fbsvc/FbService.h"
#include "platform/widgets/Dialogs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kApagarCaption = u"Apagar arquivos de backup criados a mais de                dias."_s;
const QString kApagarPrefix = u"Apagar arquivos de backup criados a mais de "_s;
constexpr int kProgressStep = 10;

}  // namespace

// Leva o relato do trabalho (thread de trabalho) à janela, pela fila de
// eventos da thread da janela; nada da janela é tocado fora dela.
class PostedRunReport : public RunReport {
public:
    PostedRunReport(TFrmBackup* window, QPlainTextEdit* log, bool unattended,
                    std::shared_ptr<std::atomic<bool>> cancel)
        : m_window(window), m_log(log), m_unattended(unattended), m_cancel(std::move(cancel))
    {
    }

    bool cancelled() const override { return m_cancel->load(); }

    void line(const QString& text) override
    {
        post([log = m_log, text] { log->appendPlainText(text); });
    }
    void stepProgress() override
    {
        post([w = m_window] { w->stepProgress(); });
    }
    void finishProgress() override
    {
        post([w = m_window] { w->IniciarProgresso(0, 1000); });
    }
    void progress(int done, int total) override
    {
        post([w = m_window, log = m_log, done, total] { w->showProgress(log, done, total); });
    }
    // Sem ninguém à janela, o aviso vai ao quadro e à saída de erros, e o
    // programa termina com falha.
    void notice(const QString& text) override
    {
        if (m_unattended)
            post([w = m_window, log = m_log, text] { w->unattendedProblem(log, text); });
        else
            post([w = m_window, text] { w->m_dialogs.info(text); });
    }
    void failed(const QString& text)
    {
        post([w = m_window, text] { w->m_runError = text; });
    }
    void stopped()
    {
        post([w = m_window] { w->m_runCancelled = true; });
    }

private:
    template <class F>
    void post(F&& f)
    {
        QMetaObject::invokeMethod(m_window, std::forward<F>(f), Qt::QueuedConnection);
    }

    TFrmBackup* m_window;
    QPlainTextEdit* m_log;
    bool m_unattended;
    std::shared_ptr<std::atomic<bool>> m_cancel;
};

TFrmBackup::TFrmBackup(const QString& programFolder, Clock& clock, Dialogs& dialogs, QWidget* parent)
    : TFrmBackup(programFolder, clock, dialogs, Options{}, parent)
{
}

TFrmBackup::TFrmBackup(const QString& programFolder, Clock& clock, Dialogs& dialogs,
                       const Options& options, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_programFolder(programFolder),
      m_clock(clock),
      m_dialogs(dialogs),
      m_options(options)
{
    setObjectName(u"FrmBackup"_s);
    setWindowTitle(u"  QuilvexSoftware - Gerenciador de Backup e Restauração do Banco de Dados  2.0"_s);
    buildUi();

    Timer2 = new QTimer(this);
    Timer2->setObjectName(u"Timer2"_s);
    Timer2->setInterval(m_options.timerIntervalMs);
    Timer2->setSingleShot(true);
    connect(Timer2, &QTimer::timeout, this, &TFrmBackup::Timer2Timer);

    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, this, &TFrmBackup::FormKeyPress);
}

TFrmBackup::~TFrmBackup()
{
    // O trabalho em andamento é cancelado, e espera-se que o servidor pare.
    if (m_thread) {
        m_cancel->store(true);
        m_thread->wait();
        delete m_thread;
    }
}

QString TFrmBackup::configPath() const
{
    return configIniPath(m_programFolder);
}

namespace {

// Página "Backup" ou "Restaurar": grupo com rótulo, botões, barra e quadro de avisos.
struct LogPage {
    QWidget* page;
    QPushButton* run;
    QPushButton* close;
    QPushButton* cancel;
    QProgressBar* bar;
    QPlainTextEdit* log;
};

struct LogPageNames {
    QString page, group, label, run, runCaption, close, cancel, bar, log;
};

LogPage makeLogPage(const LogPageNames& n)
{
    LogPage p{new QWidget, new QPushButton(n.runCaption), new QPushButton(u"Fechar Backup"_s),
              new QPushButton(u"Cancelar"_s), new QProgressBar, new QPlainTextEdit};
    p.page->setObjectName(n.page);
    p.run->setObjectName(n.run);
    p.close->setObjectName(n.close);
    p.cancel->setObjectName(n.cancel);
    p.cancel->setEnabled(false);   // só durante o trabalho
    p.bar->setObjectName(n.bar);
    p.bar->setRange(0, 100);
    p.bar->setValue(0);
    p.log->setObjectName(n.log);
    p.log->setReadOnly(true);
    p.log->setMinimumSize(560, 300);

    auto* box = new QGroupBox(n.group, p.page);
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(n.label), 0, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(p.run);
    buttons->addWidget(p.close);
    buttons->addStretch();
    buttons->addWidget(p.cancel);
    grid->addLayout(buttons, 1, 0);
    grid->addWidget(p.bar, 2, 0);
    grid->addWidget(p.log, 3, 0);
    auto* layout = new QVBoxLayout(p.page);
    layout->addWidget(box);
    return p;
}

void addPathRow(QGridLayout* grid, int row, const QString& caption, QWidget* edit)
{
    grid->addWidget(new QLabel(caption), row, 0);
    grid->addWidget(edit, row, 1);
}

}  // namespace

void TFrmBackup::buildUi()
{
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(u"PageControl1"_s);
    const LogPage backup = makeLogPage({u"tsBackup"_s, u"Log do backup"_s, u"Processo de Backup"_s,
                                        u"btnBackup"_s, u"Iniciar Backup"_s, u"btnFechar"_s,
                                        u"btnCancelarBackup"_s, u"BarraProgresso"_s, u"mmAvisos"_s});
    tsBackup = backup.page;
    btnBackup = backup.run;
    btnFechar = backup.close;
    btnCancelarBackup = backup.cancel;
    BarraProgresso = backup.bar;
    mmAvisos = backup.log;
    const LogPage restore = makeLogPage({u"tsRestaurar"_s, u"Log de Restauração"_s,
                                         u"Processo de Restauração"_s, u"btnRestaurar"_s,
                                         u"Restaurar Backup"_s, u"btnFechar1"_s,
                                         u"btnCancelarRestauracao"_s, u"BarraProgresso2"_s,
                                         u"mmAvisoRestaura"_s});
    tsRestaurar = restore.page;
    btnRestaurar = restore.run;
    btnFechar1 = restore.close;
    btnCancelarRestauracao = restore.cancel;
    BarraProgresso2 = restore.bar;
    mmAvisoRestaura = restore.log;
    connect(btnBackup, &QPushButton::clicked, this, &TFrmBackup::btnBackupClick);
    connect(btnRestaurar, &QPushButton::clicked, this, &TFrmBackup::btnRestaurarClick);
    connect(btnFechar, &QPushButton::clicked, this, &TFrmBackup::btnFecharClick);
    connect(btnFechar1, &QPushButton::clicked, this, &TFrmBackup::btnFecharClick);
    connect(btnCancelarBackup, &QPushButton::clicked, this, &TFrmBackup::cancelRun);
    connect(btnCancelarRestauracao, &QPushButton::clicked, this, &TFrmBackup::cancelRun);
    TabSheet1 = buildSettingsPage();
    m_pages->addTab(tsBackup, u"Backup"_s);
    m_pages->addTab(tsRestaurar, u"Restaurar"_s);
    m_pages->addTab(TabSheet1, u"Configurações"_s);
    connect(m_pages, &QTabWidget::currentChanged, this, &TFrmBackup::pageChanged);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // borda simples: sem redimensionar
}

QWidget* TFrmBackup::buildSettingsPage()
{
    auto* page = new QWidget;
    page->setObjectName(u"TabSheet1"_s);
    auto folder = [this](const QString& name) {
        auto* e = new PathEdit(name, PathEdit::Kind::Folder, m_dialogs);
        e->setMinimumWidth(320);
        return e;
    };

    // Backup do banco.
    auto* banco = new QGroupBox(u"Backup"_s);
    auto* g1 = new QGridLayout(banco);
    txtCaminhoBanco = new PathEdit(u"txtCaminhoBanco"_s, PathEdit::Kind::File, m_dialogs);
    txtCaminhoBanco->setNameFilters({u"Arquivo Firebird (*.FDB *.fdb)"_s, u"Arquivo Interbase (*.GDB *.gdb)"_s});
    txtCaminhoBanco->setMinimumWidth(320);
    txtCaminhoBackup = folder(u"txtCaminhoBackup"_s);
    txtSenhaBanco = new QLineEdit;
    txtSenhaBanco->setObjectName(u"txtSenhaBanco"_s);
    txtSenhaBanco->setEchoMode(QLineEdit::Password);
    txtSenhaBanco->setMaxLength(127);
    chckbxAutomatico = new QCheckBox(u"Backup Banco de Dados Automático ?"_s);
    chckbxAutomatico->setObjectName(u"chckbxAutomatico"_s);
    chckbxApagar = new QCheckBox(kApagarCaption);
    chckbxApagar->setObjectName(u"chckbxApagar"_s);
    spnedtDia = new QSpinBox(chckbxApagar);  // no vão do texto da caixa
    spnedtDia->setObjectName(u"spnedtDia"_s);
    spnedtDia->setRange(kDiasApagaMin, kDiasApagaMax);
    spnedtDia->setValue(kDiasApagaPadrao);
    placeDaysBox();
    addPathRow(g1, 0, u"Banco de dados"_s, txtCaminhoBanco);
    addPathRow(g1, 1, u"Salvar backup em"_s, txtCaminhoBackup);
    addPathRow(g1, 2, u"Senha do administrador do banco (sysdba)"_s, txtSenhaBanco);
    g1->addWidget(chckbxAutomatico, 3, 0, 1, 2);
    g1->addWidget(chckbxApagar, 4, 0, 1, 2);

    auto xmlGroup = [&](const QString& title, PathEdit*& caminho, const QString& caminhoName,
                        PathEdit*& salvar, const QString& salvarName) {
        auto* box = new QGroupBox(title);
        auto* g = new QGridLayout(box);
        caminho = folder(caminhoName);
        salvar = folder(salvarName);
        addPathRow(g, 0, u"Caminho dos XML (NF-e e CC-e)"_s, caminho);
        addPathRow(g, 1, u"Salvar em"_s, salvar);
        return box;
    };
    QGroupBox* saida = xmlGroup(u"XML de saída"_s, txtCaminhoXMLSaida, u"txtCaminhoXMLSaida"_s,
                                txtSalvarXMLSaida, u"txtSalvarXMLSaida"_s);
    QGroupBox* entrada = xmlGroup(u"XML de entrada"_s, txtCaminhoXMLEntrada, u"txtCaminhoXMLEntrada"_s,
                                  txtSalvarXMLEntrada, u"txtSalvarXMLEntrada"_s);

    auto* comuns = new QGroupBox(u"Backup de arquivos comuns"_s);
    auto* g4 = new QGridLayout(comuns);
    g4->addWidget(new QLabel(u"Selecione até 4 caminhos que deseja salvar"_s), 0, 0, 1, 2);
    for (int i = 0; i < 4; ++i) {
        txtLocal[i] = folder(u"txtLocal"_s + QString::number(i + 1));
        addPathRow(g4, i + 1, u"Local "_s + QString::number(i + 1), txtLocal[i]);
    }
    txtSalvaArquivoComum = folder(u"txtSalvaArquivoComum"_s);
    addPathRow(g4, 5, u"Salvar em"_s, txtSalvaArquivoComum);

    auto* aviso = new QLabel(
        u"AVISO : Backup de XML de entrada, saída e arquivos comuns não são restaurados pelo utilitário."_s);
    aviso->setObjectName(u"lblAviso"_s);
    aviso->setWordWrap(true);

    auto* grid = new QGridLayout(page);
    grid->addWidget(banco, 0, 0);
    grid->addWidget(comuns, 0, 1, 2, 1);
    grid->addWidget(saida, 1, 0);
    grid->addWidget(entrada, 2, 0);
    grid->addWidget(aviso, 2, 1);
    return page;
}

// A caixa de dias fica no vão de brancos do texto de chckbxApagar.
void TFrmBackup::placeDaysBox()
{
    const QFontMetrics fm(chckbxApagar->font());
    const int x = chckbxApagar->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, chckbxApagar) +
                  chckbxApagar->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, chckbxApagar) +
                  fm.horizontalAdvance(kApagarPrefix);
    const int gap = fm.horizontalAdvance(kApagarCaption) - fm.horizontalAdvance(kApagarPrefix) -
                    fm.horizontalAdvance(u"dias."_s);
    const QSize hint = spnedtDia->sizeHint();
    chckbxApagar->setMinimumHeight(hint.height());
    spnedtDia->setGeometry(x, 0, std::max(gap - 4, hint.width()), hint.height());
}

BackupSettings TFrmBackup::settingsFromControls() const
{
    BackupSettings s;
    s.servidor = txtCaminhoBanco->text();
    s.backup = txtCaminhoBackup->text();
    s.automatico = chckbxAutomatico->isChecked();
    s.apagaBkp = chckbxApagar->isChecked();
    s.diasApagaBkp = spnedtDia->value();
    s.xmlSaidaCaminho = txtCaminhoXMLSaida->text();
    s.xmlSaidaSalvar = txtSalvarXMLSaida->text();
    s.xmlEntradaCaminho = txtCaminhoXMLEntrada->text();
    s.xmlEntradaSalvar = txtSalvarXMLEntrada->text();
    for (int i = 0; i < 4; ++i)
        s.comumCaminho[i] = txtLocal[i]->text();
    s.comumSalvar = txtSalvaArquivoComum->text();
    s.senha = txtSenhaBanco->text();
    return s;
}

void TFrmBackup::settingsToControls(const BackupSettings& s)
{
    txtCaminhoBanco->setText(s.servidor);
    txtCaminhoBackup->setText(s.backup);
    chckbxAutomatico->setChecked(s.automatico);
    chckbxApagar->setChecked(s.apagaBkp);
    spnedtDia->setValue(s.diasApagaBkp);
    txtCaminhoXMLSaida->setText(s.xmlSaidaCaminho);
    txtSalvarXMLSaida->setText(s.xmlSaidaSalvar);
    txtCaminhoXMLEntrada->setText(s.xmlEntradaCaminho);
    txtSalvarXMLEntrada->setText(s.xmlEntradaSalvar);
    for (int i = 0; i < 4; ++i)
        txtLocal[i]->setText(s.comumCaminho[i]);
    txtSalvaArquivoComum->setText(s.comumSalvar);
    txtSenhaBanco->setText(s.senha);
}

fbsvc::ServiceLogin TFrmBackup::serviceLogin() const
{
    return {m_options.serviceHost, m_options.servicePort, m_options.serviceUser, txtSenhaBanco->text()};
}

void TFrmBackup::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        FormShow();
    }
}

void TFrmBackup::FormShow()
{
    m_vIniciou = false;
    settingsToControls(readBackupConfig(configPath()));
    m_pages->setCurrentWidget(tsBackup);
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    Timer2->start();
}

void TFrmBackup::closeEvent(QCloseEvent* event)
{
    if (busy()) {
        event->ignore();
        return;
    }
    Timer2->stop();
    FormClose();
    event->accept();
}

void TFrmBackup::FormClose()
{
    QString error;
    if (writeBackupConfig(configPath(), settingsFromControls(), &error))
        return;
    const QString text = u"Não foi possível gravar as configurações em %1: %2"_s.arg(configPath(), error);
    if (m_closeAfterRun)
        unattendedProblem(mmAvisos, text);
    else
        m_dialogs.error(text);
}

void TFrmBackup::pageChanged(int index)
{
    QWidget* page = m_pages->widget(index);
    if (page == TabSheet1)
        m_vIniciou = false;          // TabSheet1Show
    else if (page == tsBackup)
        BarraProgresso->setValue(0);  // tsBackupShow
    else if (page == tsRestaurar)
        BarraProgresso2->setValue(0);  // tsRestaurarShow
}

void TFrmBackup::IniciarProgresso(int minimo, int maximo)
{
    m_vIniciou = true;
    for (QProgressBar* bar : {BarraProgresso, BarraProgresso2}) {
        bar->setMinimum(minimo);
        bar->setMaximum(maximo);
        bar->setValue(maximo);
    }
}

void TFrmBackup::stepProgress()
{
    BarraProgresso->setValue(std::min(BarraProgresso->value() + kProgressStep, BarraProgresso->maximum()));
}

void TFrmBackup::showProgress(QPlainTextEdit* log, int done, int total)
{
    // A barra da página do trabalho anda pelas tabelas que o servidor já
    // terminou; nunca volta, e o fim (IniciarProgresso) a enche.
    QProgressBar* bar = log == mmAvisoRestaura ? BarraProgresso2 : BarraProgresso;
    if (total <= 0)
        return;
    const int span = bar->maximum() - bar->minimum();
    const int value = bar->minimum() + int(qint64(span) * qMin(done, total) / total);
    if (value > bar->value())
        bar->setValue(value);
}

void TFrmBackup::btnBackupClick()
{
    if (busy())
        return;
    mmAvisos->clear();
    BackupRequest request;
    request.settings = settingsFromControls();
    request.login = serviceLogin();
    request.iniciou = m_vIniciou;
    request.today = m_clock.today();
    startRun(mmAvisos, [request](RunReport& report) { runBackup(request, report); });
}

void TFrmBackup::btnRestaurarClick()
{
    if (busy())
        return;
    mmAvisoRestaura->clear();
    QFileDialog dialog(this);
    dialog.setObjectName(u"pndlgArquivoBackup"_s);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({u"Backup Firebird (*.fbk *.FBK)"_s, u"Backup InterBase (*.gbk *.GBK)"_s});
    if (QFileInfo(txtCaminhoBackup->text().trimmed()).isDir())
        dialog.setDirectory(txtCaminhoBackup->text().trimmed());
    if (m_dialogs.execModal(dialog) != QDialog::Accepted)
        return;
    const QString chosen = dialog.selectedFiles().value(0);
    const QString folder = m_programFolder;
    const fbsvc::ServiceLogin login = serviceLogin();
    const QDateTime now = m_clock.now();
    startRun(mmAvisoRestaura, [chosen, folder, login, now](RunReport& report) {
        runRestore(chosen, folder, login, now, report);
    });
}

void TFrmBackup::btnFecharClick()
{
    close();
}

void TFrmBackup::Timer2Timer()
{
    Timer2->stop();
    if (!chckbxAutomatico->isChecked())
        return;
    m_closeAfterRun = true;
    btnBackupClick();
}

void TFrmBackup::requestStop()
{
    const bool pendingAutomatic = Timer2->isActive() && chckbxAutomatico->isChecked();
    Timer2->stop();
    if (m_stopRequested)
        return;
    m_stopRequested = true;
    if (pendingAutomatic || (busy() && m_closeAfterRun))
        unattendedProblem(mmAvisos, u"Backup interrompido pelo pedido de término."_s);
    if (!busy())
        close();   // senão, cancela e fecha no fim do trabalho
    else
        cancelRun();
}

void TFrmBackup::cancelRun()
{
    if (!busy() || m_cancel->load())
        return;
    m_cancel->store(true);
    for (QPushButton* b : {btnCancelarBackup, btnCancelarRestauracao})
        b->setEnabled(false);
    if (m_runLog)
        m_runLog->appendPlainText(u"Cancelando..."_s);
}

void TFrmBackup::FormKeyPress()
{
    if (busy())
        return;
    Timer2->stop();
    chckbxAutomatico->setChecked(false);
    m_dialogs.info(u"Acesse novamente o gerenciador de backup."_s);
    close();
}

void TFrmBackup::setBusy(bool on)
{
    for (QPushButton* b : {btnBackup, btnFechar, btnRestaurar, btnFechar1})
        b->setEnabled(!on);
    for (QPushButton* b : {btnCancelarBackup, btnCancelarRestauracao})
        b->setEnabled(on);
}

void TFrmBackup::startRun(QPlainTextEdit* log, std::function<void(RunReport&)> job)
{
    m_runError.clear();
    m_runCancelled = false;
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    m_runLog = log;
    auto report = std::make_shared<PostedRunReport>(this, log, m_closeAfterRun, m_cancel);
    m_thread = QThread::create([report, job = std::move(job)] {
        try {
            job(*report);
        } catch (const RunCancelled&) {
            report->stopped();   // o motivo já está no quadro
        } catch (const std::exception& e) {
            // O texto do servidor (em inglês) ganha a explicação em português.
            report->failed(explainServerError(QString::fromUtf8(e.what())));
        } catch (...) {
            report->failed(u"Erro inesperado."_s);
        }
    });
    m_thread->setObjectName(u"BackupTrabalho"_s);
    setBusy(true);
    connect(m_thread, &QThread::finished, this, &TFrmBackup::runEnded, Qt::QueuedConnection);
    m_thread->start();
}

void TFrmBackup::runEnded()
{
    if (!m_thread)
        return;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    setBusy(false);
    const QString error = m_runError;
    m_runError.clear();
    const bool cancelled = m_runCancelled;
    m_runCancelled = false;
    const bool unattended = m_closeAfterRun;
    if (cancelled && unattended)
        m_exitCode = 1;   // o backup automático não chegou ao fim
    if (!error.isEmpty()) {
        // Sem ninguém à janela, nada modal: o erro vai ao quadro e à saída de
        // erros, e o programa fecha com falha.
        if (unattended)
            unattendedProblem(m_runLog, error);
        else
            m_dialogs.error(error);
    }
    emit runFinished(error.isEmpty() && !cancelled);
    if (unattended || m_stopRequested)
        close();   // grava as configurações; m_closeAfterRun ainda marca a execução sem operador
    m_closeAfterRun = false;
}

void TFrmBackup::unattendedProblem(QPlainTextEdit* log, const QString& text)
{
    m_exitCode = 1;
    const QStringList lines = text.split(u'\n');
    if (log && !log->toPlainText().contains(text)) {
        for (const QString& l : lines)
            log->appendPlainText(l);
    }
    for (const QString& l : lines)
        std::fprintf(stderr, "Backup: %s\n", l.toLocal8Bit().constData());
    std::fflush(stderr);
}
