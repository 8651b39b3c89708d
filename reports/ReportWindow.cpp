#include "reports/ReportWindow.h"

#include "common/Clock.h"
#include "common/untBiblioteca.h"
#include "core/AppContext.h"
#include "core/ReportDataset.h"
#include "core/ReportPresenter.h"
#include "core/SlotGuard.h"
#include "core/untDados.h"
#include "core/untPesquisaRapida.h"
#include "platform/widgets/EnterAsTab.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

ReportDateEdit::ReportDateEdit(QWidget* parent) : QDateEdit(parent)
{
    setDisplayFormat(u"dd/MM/yyyy"_s);
    setCalendarPopup(true);
}

void ReportDateEdit::setValue(const QDateTime& value)
{
    setDate(value.date());
    m_time = value.time();
}

FilterBox::FilterBox(const QString& title, const QString& editName, SearchSpec (*spec)(), QWidget* parent)
    : QGroupBox(title, parent), m_spec(spec)
{
    setObjectName(u"grpbx"_s + editName.mid(3));
    edit = new QLineEdit(this);
    edit->setObjectName(editName);
    btnPesquisa = new QToolButton(this);
    btnPesquisa->setObjectName(editName + u"Pesquisa"_s);
    btnPesquisa->setText(u"..."_s);
    btnPesquisa->setFocusPolicy(Qt::NoFocus);
    btnLimpa = new QToolButton(this);
    btnLimpa->setObjectName(editName + u"Limpa"_s);
    btnLimpa->setText(u"X"_s);
    btnLimpa->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 4);
    layout->addWidget(edit, 1);
    layout->addWidget(btnPesquisa);
    layout->addWidget(btnLimpa);
    connect(btnPesquisa, &QToolButton::clicked, this, [this] { Q_EMIT searchRequested(this); });
    connect(btnLimpa, &QToolButton::clicked, this, &FilterBox::clear);
}

QString FilterBox::text() const
{
    return edit->text();
}

void FilterBox::setChoice(const QString& key, const QString& text)
{
    m_key = key;
    edit->setText(text);
}

void FilterBox::clear()
{
    m_key.clear();
    edit->clear();
}

QString FilterBox::paramValue() const
{
    return edit->text().isEmpty() ? u"0"_s : m_key;
}

ReportWindow::ReportWindow(AppContext& ctx, const QString& objectName, const QString& caption, const QSize& size,
                           int moduloPadrao, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_modulo(moduloPadrao),
      m_defaultPicker(std::make_unique<DialogSearchPicker>(ctx)), m_picker(m_defaultPicker.get())
{
    // FormCreate: o número do módulo do menu que abriu a janela.
    setObjectName(objectName);
    if (m_ctx.dados().ModuloAtualAberto > 0)
        m_modulo = m_ctx.dados().ModuloAtualAberto;
    setWindowTitle(caption);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);

    grpbxPeriodo = new QGroupBox(u"Período Desejado"_s, this);
    grpbxPeriodo->setObjectName(u"grpbxPeriodo"_s);
    dtedtDataIni = new ReportDateEdit(grpbxPeriodo);
    dtedtDataIni->setObjectName(u"dtedtDataIni"_s);
    dtedtDataFim = new ReportDateEdit(grpbxPeriodo);
    dtedtDataFim->setObjectName(u"dtedtDataFim"_s);
    auto* periodo = new QHBoxLayout(grpbxPeriodo);
    periodo->addWidget(dtedtDataIni);
    periodo->addWidget(new QLabel(u"até"_s, grpbxPeriodo));
    periodo->addWidget(dtedtDataFim);
    periodo->addStretch();
    outer->addWidget(grpbxPeriodo);

    m_corpo = new QVBoxLayout;
    outer->addLayout(m_corpo, 1);

    // Botões com o menu "Editar Relatório".
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    EditarRelatrio1 = PopupMenu1->addAction(u"Editar Relatório"_s);
    EditarRelatrio1->setObjectName(u"EditarRelatrio1"_s);
    // Sem designer no programa o item fica à vista, desabilitado.
    EditarRelatrio1->setEnabled(m_ctx.reports() && m_ctx.reports()->canDesign());
    connect(EditarRelatrio1, &QAction::triggered, this, [this] { EditarRelatrio1Click(); });

    m_botoes = new QWidget(this);
    m_botoes->setObjectName(u"pnlBotoes"_s);
    auto* botoes = new QHBoxLayout(m_botoes);
    botoes->setContentsMargins(0, 0, 0, 0);
    botoes->addStretch();
    btbtnImprimir = new QPushButton(u"Pré-Visualizar"_s, m_botoes);
    btbtnImprimir->setObjectName(u"btbtnImprimir"_s);
    BitBtn7 = new QPushButton(u"Sair"_s, m_botoes);
    BitBtn7->setObjectName(u"BitBtn7"_s);
    addButton(btbtnImprimir);
    addButton(BitBtn7);
    outer->addWidget(m_botoes);

    connect(btbtnImprimir, &QPushButton::clicked, this, [this] { guarded([this] { btbtnImprimirClick(); }); });
    connect(BitBtn7, &QPushButton::clicked, this, &ReportWindow::BitBtn7Click);

    EnterAsTab::install(this);
    move(0, 0);
    resize(size);
}

ReportWindow::~ReportWindow() = default;

void ReportWindow::setSearchPicker(SearchPicker* picker)
{
    m_picker = picker ? picker : m_defaultPicker.get();
}

void ReportWindow::addButton(QPushButton* button)
{
    // A ordem: os botões da janela antes de "Sair".
    auto* layout = static_cast<QHBoxLayout*>(m_botoes->layout());
    const int sair = BitBtn7 && button != BitBtn7 ? layout->indexOf(BitBtn7) : -1;
    if (sair >= 0)
        layout->insertWidget(sair, button);
    else
        layout->addWidget(button);
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(button, &QWidget::customContextMenuRequested, this,
            [this, button](const QPoint& pos) { PopupMenu1->popup(button->mapToGlobal(pos)); });
}

FilterBox* ReportWindow::addFilter(const QString& title, const QString& editName, SearchSpec (*spec)(),
                                   QWidget* parent)
{
    auto* box = new FilterBox(title, editName, spec, parent);
    connect(box, &FilterBox::searchRequested, this, [this](FilterBox* b) { guarded([this, b] { pesquisaFiltro(b); }); });
    return box;
}

void ReportWindow::pesquisaFiltro(FilterBox* box)
{
    const std::optional<SearchChoice> choice = m_picker->pick(box->spec(), this);
    if (choice)
        box->setChoice(choice->id, choice->value(1));
}

void ReportWindow::guarded(const std::function<void()>& f)
{
    guardSlot(m_ctx.dialogs(), f);
}

void ReportWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Só a primeira vez: o evento se repete quando a janela MDI é restaurada.
    if (m_mostrada)
        return;
    m_mostrada = true;
    FormShow();
}

void ReportWindow::FormShow()
{
    const QDateTime agora = m_ctx.clock().now();
    dtedtDataIni->setValue(FirstDayOfMonth(agora));
    dtedtDataFim->setValue(LastDayOfMonth(agora));
    dtedtDataIni->setFocus();
}

QString ReportWindow::dataTexto(const QDateTime& value)
{
    return value.toString(u"dd/MM/yyyy HH:mm:ss"_s);
}

QVariant ReportWindow::Consulta::bind(const QString& name) const
{
    for (const auto& [n, v] : binds)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

std::optional<report::Dataset> ReportWindow::executa(const Consulta& c, bool semLinhas)
{
    QString sql = c.sql;
    if (semLinhas)
        sql = u"SELECT * FROM ("_s + sql + u") R WHERE 1 = 0"_s;
    else if (!c.ordem.isEmpty())
        sql += u' ' + c.ordem;
    m_ultima = Consulta{sql, {}, c.binds};
    const QStringList nomes = datasetNames();
    if (semLinhas)
        return reportdata::select(m_ctx.db(), nomes.value(0), sql, c.binds);
    return reportdata::selectWithWait(this, m_ctx.db(), nomes.value(0), sql, c.binds);
}

report::ReportInput ReportWindow::entrada(const report::Dataset& dados) const
{
    report::ReportInput input;
    for (const QString& nome : datasetNames()) {
        report::Dataset ds(nome, dados.fields());
        ds.reserve(dados.rowCount());
        for (int r = 0; r < dados.rowCount(); ++r)
            ds.addRow(dados.row(r));
        input.setDataset(std::move(ds));
    }
    variaveis(input);
    return input;
}

void ReportWindow::visualiza(const report::Dataset& dados)
{
    if (ReportPresenter* presenter = m_ctx.reports())
        presenter->previewWithEditRight(this, templateName(), entrada(dados), m_modulo);
}

void ReportWindow::btbtnImprimirClick()
{
    const std::optional<Consulta> c = consulta(false);
    if (!c)
        return;
    if (const std::optional<report::Dataset> dados = executa(*c, false))
        visualiza(*dados);
}

void ReportWindow::EditarRelatrio1Click()
{
    guarded([this] {
        if (!m_ctx.dados().AcessoUsuario(QString::number(m_modulo), u"Alterar"_s))
            return;
        ReportPresenter* presenter = m_ctx.reports();
        if (!presenter)
            return;
        const std::optional<Consulta> c = consulta(true);
        if (!c)
            return;
        presenter->design(this, templateName(), entrada(executa(*c, true).value()));
    });
}

void ReportWindow::BitBtn7Click()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}
