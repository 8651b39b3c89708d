#include "platform/report/ReportPreview.h"

#include "platform/report/ReportExport.h"
#include "platform/report/ReportOutput_p.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/ReportRenderer.h"
#include "platform/report/ReportTemplateIO.h"
#include "platform/widgets/Dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QRadioButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace report {

namespace {

constexpr int kGap = 12;               // borda cinza em volta da folha, em px
constexpr double kZoomStep = 1.25;
constexpr double kZoomMin = 0.1;
constexpr double kZoomMax = 8.0;
constexpr int kRenderSliceMs = 40;     // trabalho do renderizador por volta do laço de eventos

enum class ZoomMode { Percent, PageWidth, WholePage };
enum class ExportKind { Pdf, Xlsx, Docx };

// A folha da página atual, pintada pelo mesmo pintor da impressão e do PDF.
class PageView : public QWidget {
public:
    explicit PageView(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("pageView"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    std::function<const Page*()> page;
    double pixelsPerMm = 96 / 25.4;
    QString highlight;

    void relayout()
    {
        const Page* p = page ? page() : nullptr;
        const QSizeF mm = p ? p->sizeMm : QSizeF(210, 297);
        resize(qCeil(mm.width() * pixelsPerMm) + 2 * kGap, qCeil(mm.height() * pixelsPerMm) + 2 * kGap);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Dark));
        const Page* p = page ? page() : nullptr;
        if (!p)
            return;
        const QRectF sheet(kGap, kGap, p->sizeMm.width() * pixelsPerMm, p->sizeMm.height() * pixelsPerMm);
        painter.fillRect(sheet.translated(3, 3), QColor(0, 0, 0, 60));
        painter.fillRect(sheet, Qt::white);
        painter.translate(sheet.topLeft());
        painter.setClipRect(QRectF(QPointF(0, 0), sheet.size()));
        paintPage(painter, *p, pixelsPerMm, highlight);
    }
};

// Eventos da área da folha: tamanho (o zoom "largura" e "página inteira"
// acompanham a janela) e roda do mouse (passa de página nas pontas).
class ViewportWatcher : public QObject {
public:
    ViewportWatcher(QObject* parent, std::function<bool(QEvent*)> f) : QObject(parent), m_f(std::move(f)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override { return m_f(e); }

private:
    std::function<bool(QEvent*)> m_f;
};

// "Configurar página": papel, orientação e margens do modelo. Nosso, e não o
// QPageSetupDialog, que só funciona com uma impressora do sistema instalada.
class PageSetupDialog : public QDialog {
public:
    PageSetupDialog(const PageSettings& current, QWidget* parent) : QDialog(parent), m_page(current)
    {
        setObjectName(QStringLiteral("dlgConfigurarPagina"));
        setWindowTitle(QStringLiteral("Configurar página"));
        auto* form = new QFormLayout;
        cmbPapel = new QComboBox(this);
        cmbPapel->setObjectName(QStringLiteral("cmbPapel"));
        const QList<QPageSize::PageSizeId> sizes{QPageSize::A4,     QPageSize::A3,    QPageSize::A5,
                                                 QPageSize::Letter, QPageSize::Legal, QPageSize::Executive,
                                                 QPageSize::B5,     QPageSize::Tabloid};
        for (QPageSize::PageSizeId id : sizes)
            cmbPapel->addItem(QPageSize::name(id), int(id));
        if (cmbPapel->findData(int(current.paper)) < 0)
            cmbPapel->addItem(QPageSize::name(current.paper), int(current.paper));
        cmbPapel->setCurrentIndex(cmbPapel->findData(int(current.paper)));
        form->addRow(QStringLiteral("Papel:"), cmbPapel);

        auto* orient = new QWidget(this);
        auto* ol = new QHBoxLayout(orient);
        ol->setContentsMargins(0, 0, 0, 0);
        rbRetrato = new QRadioButton(QStringLiteral("Retrato"), orient);
        rbRetrato->setObjectName(QStringLiteral("rbRetrato"));
        rbPaisagem = new QRadioButton(QStringLiteral("Paisagem"), orient);
        rbPaisagem->setObjectName(QStringLiteral("rbPaisagem"));
        ol->addWidget(rbRetrato);
        ol->addWidget(rbPaisagem);
        ol->addStretch(1);
        (current.orientation == QPageLayout::Landscape ? rbPaisagem : rbRetrato)->setChecked(true);
        form->addRow(QStringLiteral("Orientação:"), orient);

        auto margin = [&](const char* name, const QString& label, double value) {
            auto* sb = new QDoubleSpinBox(this);
            sb->setObjectName(QString::fromLatin1(name));
            sb->setRange(0, 100);
            sb->setDecimals(1);
            sb->setSuffix(QStringLiteral(" mm"));
            sb->setValue(value);
            form->addRow(label, sb);
            return sb;
        };
        edtMargemEsquerda = margin("edtMargemEsquerda", QStringLiteral("Margem esquerda:"), current.marginsMm.left());
        edtMargemSuperior = margin("edtMargemSuperior", QStringLiteral("Margem superior:"), current.marginsMm.top());
        edtMargemDireita = margin("edtMargemDireita", QStringLiteral("Margem direita:"), current.marginsMm.right());
        edtMargemInferior = margin("edtMargemInferior", QStringLiteral("Margem inferior:"), current.marginsMm.bottom());

        auto* buttons = new QDialogButtonBox(this);
        auto* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
        ok->setObjectName(QStringLiteral("btnOk"));
        auto* cancel = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
        cancel->setObjectName(QStringLiteral("btnCancelar"));
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto* main = new QVBoxLayout(this);
        main->addLayout(form);
        main->addWidget(buttons);
    }

    PageSettings settings() const
    {
        PageSettings p = m_page;
        p.paper = QPageSize::PageSizeId(cmbPapel->currentData().toInt());
        p.orientation = rbPaisagem->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
        p.marginsMm = QMarginsF(edtMargemEsquerda->value(), edtMargemSuperior->value(), edtMargemDireita->value(),
                                edtMargemInferior->value());
        return p;
    }

private:
    PageSettings m_page;
    QComboBox* cmbPapel;
    QRadioButton *rbRetrato, *rbPaisagem;
    QDoubleSpinBox *edtMargemEsquerda, *edtMargemSuperior, *edtMargemDireita, *edtMargemInferior;
};

QString safeFileName(const QString& title)
{
    QString name = title.trimmed();
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]+")), QStringLiteral(" "));
    name = name.simplified();
    return name.isEmpty() ? QStringLiteral("Relatório") : name;
}

} // namespace

struct ReportPreview::Impl {
    ReportPreview* q;

    // O que está sendo mostrado.
    ReportTemplate tpl;
    ReportInput input;
    QString templatePath;
    bool hasTemplate = false;
    std::unique_ptr<ReportRenderer> renderer;
    PreparedReport prepared;
    QTimer renderTimer;

    std::function<void(const QString&)> editHandler;
    QtDialogs ownDialogs;
    Dialogs* dialogs = &ownDialogs;

    // Estado da tela.
    int page = 0;
    ZoomMode zoomMode = ZoomMode::PageWidth;
    double zoom = 1.0;
    QString findText;
    int findPage = -1, findPrim = -1;
    QString lastDir;
    QString quickExportPath;

    // Operações longas (exportar, imprimir, terminar de renderizar).
    bool busy = false;
    bool cancelRequested = false;
    bool closeRequested = false;

    // Controles.
    QToolBar* toolbar = nullptr;
    QToolBar* viewbar = nullptr;
    QToolButton *btnPrint, *btnOpen, *btnSave, *btnExportPdf, *btnExportXlsx, *btnExportDocx, *btnQuickExport;
    QToolButton *btnZoomIn, *btnZoomOut, *btnZoomPageWidth, *btnZoomWholePage, *btnZoom100;
    QToolButton *btnFind, *btnOutline, *btnPageSetup, *btnEdit;
    QToolButton *btnFirst, *btnPrior, *btnNext, *btnLast, *btnClose;
    QSpinBox* edtPage;
    QLabel* lblPageCount;
    QLabel* lblZoom;
    QWidget* findBar;
    QLineEdit* edtFind;
    QPushButton* btnFindNext;
    QToolButton* btnFindClose;
    QTreeWidget* treeOutline;
    QScrollArea* scroll;
    PageView* view;
    QObject* viewportWatcher = nullptr;
    QLabel* lblStatus;
    QProgressBar* progressBar;
    QPushButton* btnCancel;
    int outlineBuiltFor = -1;

    explicit Impl(ReportPreview* owner) : q(owner), ownDialogs(owner) {}

    const PreparedReport& current() const { return renderer ? renderer->result() : prepared; }
    int pageCount() const { return int(current().pages.size()); }

    QToolButton* button(const char* name, const QString& text, const QString& tip, QStyle::StandardPixmap icon = QStyle::SP_CustomBase)
    {
        auto* b = new QToolButton(toolbar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(tip);
        b->setAutoRaise(true);
        if (icon != QStyle::SP_CustomBase) {
            b->setIcon(q->style()->standardIcon(icon));
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        } else {
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        }
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    }

    void build();
    void connectAll();

    // Renderização.
    void startRender();
    void renderSlice();
    bool stepRenderer(int pages);
    void finishRenderer();
    bool ensureRendered();            // termina com progresso e cancelamento
    void stopRendering(bool keepPages);

    // Tela.
    void goToPage(int index, double yMm = -1);
    void pageDown();                  // desce a folha; no fim dela, a próxima
    void pageUp();
    void applyZoom();
    void setZoomMode(ZoomMode mode);
    void zoomBy(double factor);
    void refreshControls();
    void rebuildOutline();
    void updateStatus();

    // Ações.
    QString chooseFile(bool save, const QString& caption, const QString& filter, const QString& suffix);
    void openPrepared();
    void savePreparedAs();
    void exportAs(ExportKind kind);
    void quickExport();
    bool runExport(ExportKind kind, const QString& path);
    void print();
    void pageSetup();
    void edit();
    void showFind();
    void findNext();

    // Operação longa com barra de progresso e "Cancelar".
    void beginBusy(const QString& text);
    void endBusy();
    bool progress(int done, int total);
    QElapsedTimer lastEvents;
};

void ReportPreview::Impl::build()
{
    q->setWindowTitle(QStringLiteral("Visualização do Relatório"));
    q->resize(1000, 760);
    q->setSizeGripEnabled(true);
    q->setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    // Barra de ferramentas: o que não couber na largura vai para o botão de
    // extensão (») da própria barra.
    toolbar = new QToolBar(q);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    QToolBar* bar = toolbar;

    btnPrint = button("btnPrint", QStringLiteral("Imprimir"), QStringLiteral("Imprimir o relatório (Ctrl+P)"));
    btnOpen = button("btnOpen", QStringLiteral("Abrir"), QStringLiteral("Abrir um relatório preparado"),
                     QStyle::SP_DialogOpenButton);
    btnSave = button("btnSave", QStringLiteral("Salvar"), QStringLiteral("Salvar o relatório preparado"),
                     QStyle::SP_DialogSaveButton);
    btnExportPdf = button("btnExportPdf", QStringLiteral("PDF"), QStringLiteral("Exportar para PDF"));
    btnExportXlsx = button("btnExportXlsx", QStringLiteral("XLSX"), QStringLiteral("Exportar para planilha XLSX"));
    btnExportDocx = button("btnExportDocx", QStringLiteral("DOCX"), QStringLiteral("Exportar para documento DOCX"));
    btnQuickExport = button("btnQuickExport", QStringLiteral("Exportação rápida"),
                            QStringLiteral("Exportar para PDF no arquivo já escolhido nesta janela"));
    btnZoomIn = button("btnZoomIn", QStringLiteral("+"), QStringLiteral("Aumentar o zoom"));
    btnZoomOut = button("btnZoomOut", QStringLiteral("−"), QStringLiteral("Diminuir o zoom"));
    btnZoomPageWidth = button("btnZoomPageWidth", QStringLiteral("Largura"), QStringLiteral("Zoom: largura da página"));
    btnZoomWholePage = button("btnZoomWholePage", QStringLiteral("Página inteira"), QStringLiteral("Zoom: página inteira"));
    btnZoom100 = button("btnZoom100", QStringLiteral("100%"), QStringLiteral("Zoom: tamanho real (100%)"));
    lblZoom = new QLabel(toolbar);
    lblZoom->setObjectName(QStringLiteral("lblZoom"));
    lblZoom->setMinimumWidth(48);
    lblZoom->setAlignment(Qt::AlignCenter);
    btnFind = button("btnFind", QStringLiteral("Localizar"), QStringLiteral("Localizar texto (Ctrl+F)"));
    btnOutline = button("btnOutline", QStringLiteral("Índice"), QStringLiteral("Mostrar ou esconder o índice de páginas e grupos"));
    btnOutline->setCheckable(true);
    btnPageSetup = button("btnPageSetup", QStringLiteral("Configurar página"),
                          QStringLiteral("Papel, orientação e margens (o relatório é gerado de novo)"));
    btnEdit = button("btnEdit", QStringLiteral("Editar"), QStringLiteral("Editar o modelo do relatório"));
    btnFirst = button("btnFirst", QStringLiteral("Primeira"), QStringLiteral("Primeira página"), QStyle::SP_MediaSkipBackward);
    btnPrior = button("btnPrior", QStringLiteral("Anterior"), QStringLiteral("Página anterior (PgUp)"), QStyle::SP_MediaSeekBackward);
    edtPage = new QSpinBox(toolbar);
    edtPage->setObjectName(QStringLiteral("edtPage"));
    edtPage->setToolTip(QStringLiteral("Número da página"));
    edtPage->setRange(1, 1);
    edtPage->setKeyboardTracking(false);
    edtPage->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edtPage->setAlignment(Qt::AlignRight);
    edtPage->setMinimumWidth(56);
    lblPageCount = new QLabel(QStringLiteral("de 0"), toolbar);
    lblPageCount->setObjectName(QStringLiteral("lblPageCount"));
    btnNext = button("btnNext", QStringLiteral("Próxima"), QStringLiteral("Próxima página (PgDn)"), QStyle::SP_MediaSeekForward);
    btnLast = button("btnLast", QStringLiteral("Última"), QStringLiteral("Última página"), QStyle::SP_MediaSkipForward);
    btnClose = button("btnClose", QStringLiteral("Fechar"), QStringLiteral("Fechar a visualização (Esc)"));

    // Duas linhas: arquivo, exportações e modelo em cima; zoom, busca,
    // índice e navegação embaixo.
    viewbar = new QToolBar(q);
    viewbar->setObjectName(QStringLiteral("viewbar"));
    viewbar->setMovable(false);
    viewbar->setFloatable(false);
    auto add = [](QToolBar* tb, std::initializer_list<QWidget*> ws) {
        for (QWidget* w : ws)
            tb->addWidget(w);
    };
    add(bar, {btnPrint, btnOpen, btnSave});
    bar->addSeparator();
    add(bar, {btnExportPdf, btnExportXlsx, btnExportDocx, btnQuickExport});
    bar->addSeparator();
    add(bar, {btnPageSetup, btnEdit});
    auto* spacer = new QWidget(toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    bar->addWidget(btnClose);

    add(viewbar, {btnFirst, btnPrior, edtPage, lblPageCount, btnNext, btnLast});
    viewbar->addSeparator();
    add(viewbar, {btnZoomOut, lblZoom, btnZoomIn, btnZoomPageWidth, btnZoomWholePage, btnZoom100});
    viewbar->addSeparator();
    add(viewbar, {btnFind, btnOutline});

    // Barra de busca (Ctrl+F).
    findBar = new QWidget(q);
    findBar->setObjectName(QStringLiteral("findBar"));
    auto* fl = new QHBoxLayout(findBar);
    fl->setContentsMargins(4, 0, 4, 0);
    fl->addWidget(new QLabel(QStringLiteral("Localizar:"), findBar));
    edtFind = new QLineEdit(findBar);
    edtFind->setObjectName(QStringLiteral("edtFind"));
    edtFind->setToolTip(QStringLiteral("Texto a localizar (sem distinção de maiúsculas)"));
    edtFind->setClearButtonEnabled(true);
    fl->addWidget(edtFind, 1);
    btnFindNext = new QPushButton(QStringLiteral("Próximo"), findBar);
    btnFindNext->setObjectName(QStringLiteral("btnFindNext"));
    btnFindNext->setToolTip(QStringLiteral("Localizar a próxima ocorrência (Enter, F3)"));
    btnFindNext->setAutoDefault(false);
    fl->addWidget(btnFindNext);
    btnFindClose = new QToolButton(findBar);
    btnFindClose->setObjectName(QStringLiteral("btnFindClose"));
    btnFindClose->setText(QStringLiteral("×"));
    btnFindClose->setToolTip(QStringLiteral("Fechar a busca"));
    btnFindClose->setAutoRaise(true);
    fl->addWidget(btnFindClose);
    findBar->hide();

    // Índice à esquerda, folha à direita.
    auto* split = new QSplitter(Qt::Horizontal, q);
    treeOutline = new QTreeWidget(split);
    treeOutline->setObjectName(QStringLiteral("treeOutline"));
    treeOutline->setHeaderHidden(true);
    treeOutline->setToolTip(QStringLiteral("Páginas e grupos: clique para ir"));
    treeOutline->hide();
    scroll = new QScrollArea(split);
    scroll->setObjectName(QStringLiteral("scrollPage"));
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll->setBackgroundRole(QPalette::Dark);
    view = new PageView(scroll);
    view->page = [this]() -> const Page* {
        const PreparedReport& r = current();
        return page >= 0 && page < r.pages.size() ? &r.pages[page] : nullptr;
    };
    scroll->setWidget(view);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 780});

    // Rodapé: situação, progresso e cancelamento.
    auto* status = new QWidget(q);
    auto* sl = new QHBoxLayout(status);
    sl->setContentsMargins(4, 0, 4, 2);
    lblStatus = new QLabel(status);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    sl->addWidget(lblStatus, 1);
    progressBar = new QProgressBar(status);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setMaximumWidth(260);
    progressBar->hide();
    sl->addWidget(progressBar);
    btnCancel = new QPushButton(QStringLiteral("Cancelar"), status);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setToolTip(QStringLiteral("Interromper a geração ou a exportação"));
    btnCancel->setAutoDefault(false);
    btnCancel->hide();
    sl->addWidget(btnCancel);

    auto* main = new QVBoxLayout(q);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(2);
    main->addWidget(toolbar);
    main->addWidget(viewbar);
    main->addWidget(findBar);
    main->addWidget(split, 1);
    main->addWidget(status);

    viewportWatcher = new ViewportWatcher(q, [this](QEvent* e) {
        if (e->type() == QEvent::Resize && zoomMode != ZoomMode::Percent)
            applyZoom();
        if (e->type() == QEvent::Wheel && !busy) {
            auto* w = static_cast<QWheelEvent*>(e);
            const int dy = w->angleDelta().y();
            if (w->modifiers() & Qt::ControlModifier) {
                if (dy != 0)
                    zoomBy(dy > 0 ? kZoomStep : 1 / kZoomStep);
                return true;
            }
            const QScrollBar* sb = scroll->verticalScrollBar();
            if (dy < 0 && sb->value() >= sb->maximum() && page < pageCount() - 1) {
                pageDown();
                return true;
            }
            if (dy > 0 && sb->value() <= sb->minimum() && page > 0) {
                pageUp();
                return true;
            }
        }
        return false;
    });
    scroll->viewport()->installEventFilter(viewportWatcher);

    renderTimer.setInterval(0);
    lastEvents.start();
}

void ReportPreview::Impl::connectAll()
{
    QObject::connect(btnPrint, &QToolButton::clicked, q, [this] { print(); });
    QObject::connect(btnOpen, &QToolButton::clicked, q, [this] { openPrepared(); });
    QObject::connect(btnSave, &QToolButton::clicked, q, [this] { savePreparedAs(); });
    QObject::connect(btnExportPdf, &QToolButton::clicked, q, [this] { exportAs(ExportKind::Pdf); });
    QObject::connect(btnExportXlsx, &QToolButton::clicked, q, [this] { exportAs(ExportKind::Xlsx); });
    QObject::connect(btnExportDocx, &QToolButton::clicked, q, [this] { exportAs(ExportKind::Docx); });
    QObject::connect(btnQuickExport, &QToolButton::clicked, q, [this] { quickExport(); });
    QObject::connect(btnZoomIn, &QToolButton::clicked, q, [this] { zoomBy(kZoomStep); });
    QObject::connect(btnZoomOut, &QToolButton::clicked, q, [this] { zoomBy(1 / kZoomStep); });
    QObject::connect(btnZoomPageWidth, &QToolButton::clicked, q, [this] { setZoomMode(ZoomMode::PageWidth); });
    QObject::connect(btnZoomWholePage, &QToolButton::clicked, q, [this] { setZoomMode(ZoomMode::WholePage); });
    QObject::connect(btnZoom100, &QToolButton::clicked, q, [this] {
        zoom = 1.0;
        setZoomMode(ZoomMode::Percent);
    });
    QObject::connect(btnFind, &QToolButton::clicked, q, [this] { showFind(); });
    QObject::connect(btnFindNext, &QPushButton::clicked, q, [this] { findNext(); });
    QObject::connect(edtFind, &QLineEdit::returnPressed, q, [this] { findNext(); });
    QObject::connect(edtFind, &QLineEdit::textChanged, q, [this] {
        findPage = findPrim = -1;   // texto novo: a busca recomeça na página atual
    });
    QObject::connect(btnFindClose, &QToolButton::clicked, q, [this] {
        findBar->hide();
        findText.clear();
        view->highlight.clear();
        view->update();
    });
    QObject::connect(btnOutline, &QToolButton::toggled, q, [this](bool on) {
        treeOutline->setVisible(on);
        if (on)
            rebuildOutline();
        if (zoomMode != ZoomMode::Percent)
            QTimer::singleShot(0, q, [this] { applyZoom(); });
    });
    QObject::connect(treeOutline, &QTreeWidget::itemClicked, q, [this](QTreeWidgetItem* item, int) {
        goToPage(item->data(0, Qt::UserRole).toInt(), item->data(0, Qt::UserRole + 1).toDouble());
    });
    QObject::connect(btnPageSetup, &QToolButton::clicked, q, [this] { pageSetup(); });
    QObject::connect(btnEdit, &QToolButton::clicked, q, [this] { edit(); });
    QObject::connect(btnFirst, &QToolButton::clicked, q, [this] { goToPage(0); });
    QObject::connect(btnPrior, &QToolButton::clicked, q, [this] { goToPage(page - 1); });
    QObject::connect(btnNext, &QToolButton::clicked, q, [this] { goToPage(page + 1); });
    QObject::connect(btnLast, &QToolButton::clicked, q, [this] { goToPage(pageCount() - 1); });
    QObject::connect(edtPage, &QSpinBox::valueChanged, q, [this](int v) {
        if (v - 1 != page)
            goToPage(v - 1);
    });
    QObject::connect(btnClose, &QToolButton::clicked, q, [this] { q->reject(); });
    QObject::connect(btnCancel, &QPushButton::clicked, q, [this] {
        if (busy)
            cancelRequested = true;
        else if (renderer)
            stopRendering(true);
    });
    QObject::connect(&renderTimer, &QTimer::timeout, q, [this] { renderSlice(); });

    auto shortcut = [this](const QKeySequence& keys, std::function<void()> f) {
        auto* s = new QShortcut(keys, q);
        s->setContext(Qt::WindowShortcut);
        QObject::connect(s, &QShortcut::activated, q, [this, f] {
            if (!busy)
                f();
        });
    };
    shortcut(QKeySequence(Qt::Key_PageUp), [this] { pageUp(); });
    shortcut(QKeySequence(Qt::Key_PageDown), [this] { pageDown(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { goToPage(0); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_End), [this] { goToPage(pageCount() - 1); });
    shortcut(QKeySequence::Find, [this] { showFind(); });
    shortcut(QKeySequence(Qt::Key_F3), [this] { findNext(); });
    shortcut(QKeySequence::Print, [this] { print(); });
    shortcut(QKeySequence::ZoomIn, [this] { zoomBy(kZoomStep); });
    shortcut(QKeySequence::ZoomOut, [this] { zoomBy(1 / kZoomStep); });
}

// --- renderização ------------------------------------------------------

void ReportPreview::Impl::startRender()
{
    renderTimer.stop();
    renderer.reset();
    prepared = PreparedReport{};
    findPage = findPrim = -1;
    outlineBuiltFor = -1;
    page = 0;
    const QString dir = templatePath.isEmpty() ? QString() : QFileInfo(templatePath).absolutePath();
    try {
        renderer = std::make_unique<ReportRenderer>(tpl, input, dir);
    } catch (const ReportError& e) {
        dialogs->error(e.text());
    }
    // A primeira página sai já, antes de a janela aparecer.
    if (renderer) {
        if (stepRenderer(1)) {
            if (renderer)
                finishRenderer();
        } else {
            renderTimer.start();
        }
    }
    applyZoom();
    refreshControls();
}

// Um passo do renderizador; erros param a geração e aparecem numa caixa.
// true quando terminou (bem ou com erro).
bool ReportPreview::Impl::stepRenderer(int pages)
{
    try {
        return renderer->step(pages);
    } catch (const ReportError& e) {
        stopRendering(true);
        dialogs->error(e.text());
    } catch (const std::exception& e) {
        stopRendering(true);
        dialogs->error(QStringLiteral("Erro ao gerar o relatório: %1").arg(QString::fromLocal8Bit(e.what())));
    }
    return true;
}

void ReportPreview::Impl::renderSlice()
{
    if (!renderer || busy) {
        renderTimer.stop();
        return;
    }
    QElapsedTimer t;
    t.start();
    bool done = false;
    const int before = pageCount();
    while (!done && t.elapsed() < kRenderSliceMs)
        done = stepRenderer(1);
    if (done && renderer)
        finishRenderer();
    else if (before == 0 && pageCount() > 0)
        applyZoom();
    refreshControls();
}

void ReportPreview::Impl::finishRenderer()
{
    renderTimer.stop();
    if (renderer) {
        prepared = renderer->takeResult();
        renderer.reset();
    }
    if (page >= pageCount())
        page = qMax(0, pageCount() - 1);
    applyZoom();
    refreshControls();
    view->update();
}

void ReportPreview::Impl::stopRendering(bool keepPages)
{
    renderTimer.stop();
    if (!renderer)
        return;
    if (keepPages) {
        // Cópia do que já existe (takeResult terminaria a renderização).
        prepared = renderer->result();
        prepared.complete = false;
    }
    renderer.reset();
    refreshControls();
    view->update();
}

// Termina a geração antes de imprimir, salvar ou exportar, com a barra de
// progresso e "Cancelar". false quando o usuário cancelou ou houve erro (já
// mostrado): quem chama desiste.
bool ReportPreview::Impl::ensureRendered()
{
    if (!renderer)
        return true;
    renderTimer.stop();
    beginBusy(QStringLiteral("Gerando o relatório..."));
    bool done = false;
    while (!cancelRequested) {
        done = stepRenderer(1);
        if (!renderer || done)
            break;   // sem renderizador: erro, já mostrado
        progress(renderer->rowsDone(), renderer->rowsTotal());
    }
    const bool ok = done && renderer;
    endBusy();
    if (renderer) {
        if (done)
            finishRenderer();
        else
            stopRendering(true);
    }
    return ok;
}

// --- tela --------------------------------------------------------------

void ReportPreview::Impl::goToPage(int index, double yMm)
{
    const int n = pageCount();
    if (n == 0)
        return;
    index = qBound(0, index, n - 1);
    const bool changed = index != page;
    page = index;
    if (changed)
        view->relayout();
    if (yMm >= 0)
        scroll->verticalScrollBar()->setValue(qMax(0, int(yMm * view->pixelsPerMm) + kGap - 20));
    else if (changed)
        scroll->verticalScrollBar()->setValue(0);
    refreshControls();
    view->update();
}

void ReportPreview::Impl::pageDown()
{
    QScrollBar* sb = scroll->verticalScrollBar();
    if (sb->value() < sb->maximum()) {
        sb->setValue(sb->value() + sb->pageStep());
        return;
    }
    if (page < pageCount() - 1)
        goToPage(page + 1);   // no alto da próxima
}

void ReportPreview::Impl::pageUp()
{
    QScrollBar* sb = scroll->verticalScrollBar();
    if (sb->value() > sb->minimum()) {
        sb->setValue(sb->value() - sb->pageStep());
        return;
    }
    if (page > 0) {
        goToPage(page - 1);
        sb->setValue(sb->maximum());   // no pé da anterior
    }
}

void ReportPreview::Impl::applyZoom()
{
    const double screenPxPerMm = q->logicalDpiX() / 25.4;
    const Page* p = view->page();
    const QSizeF mm = p ? p->sizeMm : QSizeF(210, 297);
    const QSize vp = scroll->viewport()->size();
    const double availW = qMax(50, vp.width() - 2 * kGap - 2);
    const double availH = qMax(50, vp.height() - 2 * kGap - 2);
    if (zoomMode == ZoomMode::PageWidth)
        zoom = availW / (mm.width() * screenPxPerMm);
    else if (zoomMode == ZoomMode::WholePage)
        zoom = qMin(availW / (mm.width() * screenPxPerMm), availH / (mm.height() * screenPxPerMm));
    zoom = qBound(kZoomMin, zoom, kZoomMax);
    view->pixelsPerMm = zoom * screenPxPerMm;
    view->relayout();
    lblZoom->setText(QStringLiteral("%1%").arg(qRound(zoom * 100)));
}

void ReportPreview::Impl::setZoomMode(ZoomMode mode)
{
    zoomMode = mode;
    applyZoom();
}

void ReportPreview::Impl::zoomBy(double factor)
{
    zoom = qBound(kZoomMin, zoom * factor, kZoomMax);
    setZoomMode(ZoomMode::Percent);
}

void ReportPreview::Impl::refreshControls()
{
    const int n = pageCount();
    const bool any = n > 0;
    const bool rendering = renderer != nullptr;
    {
        const QSignalBlocker block(edtPage);
        edtPage->setRange(1, qMax(1, n));
        edtPage->setValue(page + 1);
    }
    lblPageCount->setText(rendering ? QStringLiteral("de %1...").arg(n) : QStringLiteral("de %1").arg(n));
    btnFirst->setEnabled(any && page > 0);
    btnPrior->setEnabled(any && page > 0);
    btnNext->setEnabled(any && page < n - 1);
    btnLast->setEnabled(any && page < n - 1);
    edtPage->setEnabled(any);
    for (QToolButton* b : {btnPrint, btnSave, btnExportPdf, btnExportXlsx, btnExportDocx, btnQuickExport})
        b->setEnabled(any);
    btnFind->setEnabled(any);
    btnPageSetup->setEnabled(hasTemplate);
    btnEdit->setEnabled(bool(editHandler) && hasTemplate && !templatePath.isEmpty());
    toolbar->setEnabled(!busy);
    viewbar->setEnabled(!busy);
    if (treeOutline->isVisible() && outlineBuiltFor != n + int(current().outline.size()) * 100003)
        rebuildOutline();
    updateStatus();
}

void ReportPreview::Impl::updateStatus()
{
    if (busy)
        return;
    if (renderer) {
        lblStatus->setText(QStringLiteral("Gerando o relatório... %1 página(s)").arg(pageCount()));
        progressBar->setRange(0, qMax(1, renderer->rowsTotal()));
        progressBar->setValue(qMin(renderer->rowsDone(), progressBar->maximum()));
        progressBar->show();
        btnCancel->show();
    } else {
        progressBar->hide();
        btnCancel->hide();
        if (!current().complete)
            lblStatus->setText(QStringLiteral("Relatório interrompido: %1 página(s)").arg(pageCount()));
        else
            lblStatus->setText(QStringLiteral("%1 página(s)").arg(pageCount()));
    }
}

void ReportPreview::Impl::rebuildOutline()
{
    const PreparedReport& r = current();
    outlineBuiltFor = int(r.pages.size()) + int(r.outline.size()) * 100003;
    treeOutline->clear();
    if (r.outline.isEmpty()) {
        for (int i = 0; i < r.pages.size(); ++i) {
            auto* item = new QTreeWidgetItem(treeOutline, {QStringLiteral("Página %1").arg(i + 1)});
            item->setData(0, Qt::UserRole, i);
            item->setData(0, Qt::UserRole + 1, -1.0);
        }
        return;
    }
    QList<QTreeWidgetItem*> parents;   // o último item de cada nível
    for (const OutlineEntry& e : r.outline) {
        const int level = qMax(0, e.level);
        while (parents.size() > level)
            parents.removeLast();
        QTreeWidgetItem* item = parents.isEmpty() ? new QTreeWidgetItem(treeOutline, {e.title})
                                                  : new QTreeWidgetItem(parents.last(), {e.title});
        item->setData(0, Qt::UserRole, e.page);
        item->setData(0, Qt::UserRole + 1, e.level == 0 ? -1.0 : e.yMm);
        while (parents.size() < level)
            parents.append(item);   // nível pulado: o item serve de pai
        parents.append(item);
    }
    treeOutline->expandToDepth(0);
}

// --- ações -------------------------------------------------------------

QString ReportPreview::Impl::chooseFile(bool save, const QString& caption, const QString& filter, const QString& suffix)
{
    if (lastDir.isEmpty())
        lastDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QFileDialog dlg(q, caption, lastDir, filter);
    dlg.setObjectName(QStringLiteral("dlgArquivo"));
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    dlg.setDefaultSuffix(suffix);
    dlg.setLabelText(QFileDialog::Accept, save ? QStringLiteral("Salvar") : QStringLiteral("Abrir"));
    dlg.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
    dlg.setLabelText(QFileDialog::LookIn, QStringLiteral("Pasta:"));
    dlg.setLabelText(QFileDialog::FileName, QStringLiteral("Nome do arquivo:"));
    dlg.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo:"));
    if (save)
        dlg.selectFile(safeFileName(current().title) + QLatin1Char('.') + suffix);
    if (dialogs->execModal(dlg) != QDialog::Accepted)
        return {};
    const QStringList files = dlg.selectedFiles();
    if (files.isEmpty() || files.first().isEmpty())
        return {};
    QString path = files.first();
    if (save && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + suffix;
    lastDir = QFileInfo(path).absolutePath();
    return path;
}

void ReportPreview::Impl::openPrepared()
{
    const QString path = chooseFile(false, QStringLiteral("Abrir relatório preparado"),
                                    QStringLiteral("Relatório preparado (*.qrp);;Todos os arquivos (*)"),
                                    QStringLiteral("qrp"));
    if (path.isEmpty())
        return;
    try {
        PreparedReport r = loadPrepared(path);
        q->setPrepared(std::move(r));
    } catch (const ReportError& e) {
        dialogs->error(e.text());
    }
}

void ReportPreview::Impl::savePreparedAs()
{
    const QString path = chooseFile(true, QStringLiteral("Salvar relatório preparado"),
                                    QStringLiteral("Relatório preparado (*.qrp)"), QStringLiteral("qrp"));
    if (path.isEmpty() || !ensureRendered())
        return;
    beginBusy(QStringLiteral("Salvando o relatório preparado..."));
    try {
        savePrepared(current(), path);
        endBusy();
        lblStatus->setText(QStringLiteral("Relatório salvo em %1").arg(QDir::toNativeSeparators(path)));
    } catch (const ReportError& e) {
        endBusy();
        dialogs->error(e.text());
    }
}

void ReportPreview::Impl::exportAs(ExportKind kind)
{
    QString caption, filter, suffix;
    switch (kind) {
    case ExportKind::Pdf:
        caption = QStringLiteral("Exportar para PDF");
        filter = QStringLiteral("Documento PDF (*.pdf)");
        suffix = QStringLiteral("pdf");
        break;
    case ExportKind::Xlsx:
        caption = QStringLiteral("Exportar para XLSX");
        filter = QStringLiteral("Planilha do Excel (*.xlsx)");
        suffix = QStringLiteral("xlsx");
        break;
    case ExportKind::Docx:
        caption = QStringLiteral("Exportar para DOCX");
        filter = QStringLiteral("Documento do Word (*.docx)");
        suffix = QStringLiteral("docx");
        break;
    }
    const QString path = chooseFile(true, caption, filter, suffix);
    if (!path.isEmpty())
        runExport(kind, path);
}

void ReportPreview::Impl::quickExport()
{
    if (quickExportPath.isEmpty()) {
        quickExportPath = chooseFile(true, QStringLiteral("Exportação rápida para PDF"),
                                     QStringLiteral("Documento PDF (*.pdf)"), QStringLiteral("pdf"));
        if (quickExportPath.isEmpty())
            return;
    }
    runExport(ExportKind::Pdf, quickExportPath);
}

bool ReportPreview::Impl::runExport(ExportKind kind, const QString& path)
{
    if (!ensureRendered())
        return false;
    beginBusy(QStringLiteral("Exportando para %1...").arg(QDir::toNativeSeparators(path)));
    bool ok = false;
    const ProgressFn fn = [this](int done, int total) { return progress(done, total); };
    try {
        switch (kind) {
        case ExportKind::Pdf:
            ok = exportPdf(current(), path, fn);
            break;
        case ExportKind::Xlsx:
            ok = exportXlsx(current(), path, fn);
            break;
        case ExportKind::Docx:
            ok = exportDocx(current(), path, fn);
            break;
        }
    } catch (const ReportError& e) {
        endBusy();
        dialogs->error(e.text());
        return false;
    }
    endBusy();
    lblStatus->setText(ok ? QStringLiteral("Exportado para %1").arg(QDir::toNativeSeparators(path))
                          : QStringLiteral("Exportação cancelada"));
    return ok;
}

void ReportPreview::Impl::print()
{
    if (!ensureRendered())
        return;
    const PreparedReport& r = current();
    const int n = int(r.pages.size());
    if (n == 0)
        return;

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(r.title.isEmpty() ? QStringLiteral("Relatório") : r.title);
    printer.setFullPage(true);
    printer.setPageLayout(detail::pageLayoutOf(r.pages.first()));
    printer.setFromTo(1, n);
    QPrintDialog dlg(&printer, q);
    dlg.setObjectName(QStringLiteral("dlgImprimir"));
    dlg.setWindowTitle(QStringLiteral("Imprimir"));
    dlg.setMinMax(1, n);
    dlg.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCurrentPage
                   | QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintCollateCopies
                   | QAbstractPrintDialog::PrintShowPageSize);
    if (dialogs->execModal(dlg) != QDialog::Accepted)
        return;

    int from = 0, to = n - 1;
    switch (printer.printRange()) {
    case QPrinter::PageRange:
        from = qBound(1, printer.fromPage(), n) - 1;
        to = qBound(from + 1, printer.toPage() > 0 ? printer.toPage() : n, n) - 1;
        break;
    case QPrinter::CurrentPage:
        from = to = page;
        break;
    default:
        break;
    }
    // Se o driver não faz as cópias, fazemos nós (agrupadas ou não).
    const int copies = printer.supportsMultipleCopies() ? 1 : qMax(1, printer.copyCount());
    const bool collate = printer.collateCopies();
    QList<int> order;
    if (collate || copies == 1) {
        for (int c = 0; c < copies; ++c)
            for (int i = from; i <= to; ++i)
                order.append(i);
    } else {
        for (int i = from; i <= to; ++i)
            for (int c = 0; c < copies; ++c)
                order.append(i);
    }

    printer.setPageLayout(detail::pageLayoutOf(r.pages[order.first()]));
    QPainter painter;
    if (!painter.begin(&printer)) {
        dialogs->error(QStringLiteral("Não foi possível iniciar a impressão em %1.").arg(printer.printerName()));
        return;
    }
    beginBusy(QStringLiteral("Imprimindo..."));
    const double k = printer.resolution() / 25.4;
    bool cancelled = false;
    for (int i = 0; i < order.size(); ++i) {
        if (!progress(i, int(order.size()))) {
            cancelled = true;
            break;
        }
        if (i > 0) {
            if (r.pages[order[i]].sizeMm != r.pages[order[i - 1]].sizeMm)
                printer.setPageLayout(detail::pageLayoutOf(r.pages[order[i]]));
            printer.newPage();
        }
        paintPage(painter, r.pages[order[i]], k);
    }
    if (cancelled)
        printer.abort();
    painter.end();
    endBusy();
    lblStatus->setText(cancelled ? QStringLiteral("Impressão cancelada") : QStringLiteral("Enviado para a impressão"));
}

void ReportPreview::Impl::pageSetup()
{
    if (!hasTemplate)
        return;
    PageSetupDialog dlg(tpl.page, q);
    if (dialogs->execModal(dlg) != QDialog::Accepted)
        return;
    const PageSettings page = dlg.settings();
    if (page == tpl.page)
        return;
    tpl.page = page;
    startRender();
}

void ReportPreview::Impl::edit()
{
    if (!editHandler || templatePath.isEmpty())
        return;
    editHandler(templatePath);
    // O modelo pode ter mudado: lê de novo e gera outra vez.
    if (!hasTemplate || !QFileInfo::exists(templatePath))
        return;
    try {
        ReportTemplate fresh = loadTemplateFile(templatePath);
        if (fresh == tpl)
            return;
        tpl = std::move(fresh);
        startRender();
    } catch (const ReportError& e) {
        dialogs->error(e.text());
    }
}

void ReportPreview::Impl::showFind()
{
    findBar->show();
    edtFind->setFocus();
    edtFind->selectAll();
}

void ReportPreview::Impl::findNext()
{
    const QString needle = edtFind->text();
    if (needle.isEmpty()) {
        showFind();
        return;
    }
    if (!findBar->isVisible())
        findBar->show();
    const PreparedReport& r = current();
    const int n = int(r.pages.size());
    if (n == 0)
        return;
    if (needle.compare(findText, Qt::CaseInsensitive) != 0 || findPage < 0) {
        findText = needle;
        findPage = page;
        findPrim = -1;
    }
    // Da ocorrência atual em diante, dando a volta uma vez.
    for (int step = 0; step <= n; ++step) {
        const int p = (findPage + step) % n;
        const QList<Primitive>& prims = r.pages[p].primitives;
        for (int i = (step == 0 ? findPrim + 1 : 0); i < prims.size(); ++i) {
            const Primitive& prim = prims[i];
            if (prim.kind != PrimitiveKind::Text)
                continue;
            bool hit = false;
            for (const QString& line : prim.lines)
                if (line.contains(needle, Qt::CaseInsensitive)) {
                    hit = true;
                    break;
                }
            if (!hit)
                continue;
            findPage = p;
            findPrim = i;
            view->highlight = needle;
            goToPage(p, prim.rectMm.top());
            view->update();
            lblStatus->setText(QStringLiteral("Encontrado na página %1").arg(p + 1));
            return;
        }
    }
    view->highlight.clear();
    view->update();
    dialogs->info(QStringLiteral("O texto \"%1\" não foi encontrado.").arg(needle));
}

// --- operação longa ----------------------------------------------------

void ReportPreview::Impl::beginBusy(const QString& text)
{
    busy = true;
    cancelRequested = false;
    toolbar->setEnabled(false);
    viewbar->setEnabled(false);
    lblStatus->setText(text);
    progressBar->setRange(0, 0);
    progressBar->show();
    btnCancel->show();
    QApplication::setOverrideCursor(Qt::BusyCursor);
    lastEvents.restart();
}

void ReportPreview::Impl::endBusy()
{
    QApplication::restoreOverrideCursor();
    busy = false;
    cancelRequested = false;
    toolbar->setEnabled(true);
    viewbar->setEnabled(true);
    refreshControls();
    if (closeRequested) {
        closeRequested = false;
        QTimer::singleShot(0, q, [q = q] { q->reject(); });
    }
}

bool ReportPreview::Impl::progress(int done, int total)
{
    // O laço de eventos roda a cada ~50 ms: a barra anda e "Cancelar" responde.
    if (lastEvents.elapsed() >= 50) {
        progressBar->setRange(0, qMax(1, total));
        progressBar->setValue(qBound(0, done, qMax(1, total)));
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        lastEvents.restart();
    }
    return !cancelRequested;
}

// --- ReportPreview -----------------------------------------------------

ReportPreview::ReportPreview(QWidget* parent) : QDialog(parent), d(std::make_unique<Impl>(this))
{
    setObjectName(QStringLiteral("ReportPreview"));
    d->build();
    d->connectAll();
    d->refreshControls();
    d->applyZoom();
}

ReportPreview::~ReportPreview()
{
    // Os filhos (QDialog) morrem depois do Impl: nada deles pode chamá-lo.
    d->renderTimer.stop();
    d->scroll->viewport()->removeEventFilter(d->viewportWatcher);
    d->view->page = {};
}

void ReportPreview::setReport(ReportTemplate tpl, ReportInput input, QString templatePath)
{
    d->tpl = std::move(tpl);
    d->input = std::move(input);
    d->templatePath = std::move(templatePath);
    d->hasTemplate = true;
    d->quickExportPath.clear();
    setWindowTitle(d->tpl.title.isEmpty() ? QStringLiteral("Visualização do Relatório") : d->tpl.title);
    d->startRender();
}

void ReportPreview::setPrepared(PreparedReport prepared)
{
    d->renderTimer.stop();
    d->renderer.reset();
    d->prepared = std::move(prepared);
    d->hasTemplate = false;
    d->page = 0;
    d->findPage = d->findPrim = -1;
    d->outlineBuiltFor = -1;
    if (!d->prepared.title.isEmpty())
        setWindowTitle(d->prepared.title);
    d->applyZoom();
    d->refreshControls();
    d->view->update();
}

void ReportPreview::setEditHandler(std::function<void(const QString&)> handler)
{
    d->editHandler = std::move(handler);
    d->refreshControls();
}

const PreparedReport& ReportPreview::prepared() const
{
    return d->current();
}

bool ReportPreview::renderingFinished() const
{
    return !d->renderer;
}

void ReportPreview::waitUntilRendered()
{
    d->renderTimer.stop();
    while (d->renderer) {
        if (d->stepRenderer(50) && d->renderer)
            d->finishRenderer();
    }
    d->refreshControls();
}

void ReportPreview::setDialogs(Dialogs* dialogs)
{
    d->dialogs = dialogs ? dialogs : &d->ownDialogs;
}

int ReportPreview::currentPage() const
{
    return d->page;
}

double ReportPreview::zoom() const
{
    return d->zoom;
}

void ReportPreview::reject()
{
    if (d->busy) {
        // Dentro de uma exportação ou impressão: cancela e fecha ao terminar.
        d->cancelRequested = true;
        d->closeRequested = true;
        return;
    }
    d->renderTimer.stop();
    QDialog::reject();
}

} // namespace report
