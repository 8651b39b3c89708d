#include "registers/framework/RegisterWindow.h"

#include "common/Clock.h"
#include "core/AppContext.h"
#include "core/SlotGuard.h"
#include "core/untDados.h"
#include "core/untPesquisaRapida.h"
#include "platform/widgets/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// O usuário logado como parâmetro: NULL tipado quando não é número.
QVariant userId(const QString& pCodUsuario)
{
    bool ok = false;
    const int id = pCodUsuario.trimmed().toInt(&ok);
    return ok ? QVariant(id) : db::null<int>();
}

// Recusas que vêm do servidor (chave estrangeira, gatilho, regra do banco);
// conexão caída e erros do próprio programa vão para a caixa de erro.
bool refusedByServer(const db::Error& e)
{
    return e.kind() != db::ErrorKind::Connection && e.kind() != db::ErrorKind::Identifier;
}

}  // namespace

RegisterWindow::RegisterWindow(AppContext& ctx, const reg::RegisterSpec& spec, int modulo, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_spec(spec), m_gateway(spec), m_modulo(modulo),
      m_defaultPicker(std::make_unique<DialogSearchPicker>(ctx)), m_picker(m_defaultPicker.get())
{
    setObjectName(spec.className.startsWith(u'T') ? spec.className.mid(1) : spec.className);
    setWindowTitle(spec.caption);
    if (spec.size.isValid())
        resize(spec.size);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(u"pgctrlCadastro"_s);
    m_page = new QWidget;
    m_page->setObjectName(u"tbshtCadastro"_s);
    m_pages->addTab(m_page, spec.pageCaption);
    m_editors = reg::FormBuilder::build(spec, m_page, [this](const QString& id) {
        return m_ctx.dados().BuscaUsuario(id);
    });

    auto* panel = new QWidget(this);
    panel->setObjectName(u"pnlBotoes"_s);
    auto* buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(0, 0, 0, 0);
    const auto add = [&](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, panel);
        b->setObjectName(name);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    btbtnSalvar = add(u"btbtnSalvar"_s, u"Salvar"_s);
    btbtnLimpar = add(u"btbtnLimpar"_s, u"Limpar"_s);
    btbtnExcluir = add(u"btbtnExcluir"_s, u"Excluir"_s);
    if (spec.navigation) {
        btbtnAnterior = add(u"btbtnAnterior"_s, u"Anterior"_s);
        btbtnProximo = add(u"btbtnProximo"_s, u"Próximo"_s);
    }
    btbtnPesquisar = add(u"btbtnPesquisar"_s, u"Pesquisar"_s);
    buttons->addStretch(1);
    btbtnSair = add(u"btbtnSair"_s, u"Sair"_s);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addWidget(panel);

    connect(btbtnSalvar, &QPushButton::clicked, this, &RegisterWindow::btbtnSalvarClick);
    connect(btbtnLimpar, &QPushButton::clicked, this, &RegisterWindow::btbtnLimparClick);
    connect(btbtnExcluir, &QPushButton::clicked, this, &RegisterWindow::btbtnExcluirClick);
    if (spec.navigation) {
        connect(btbtnAnterior, &QPushButton::clicked, this, &RegisterWindow::btbtnAnteriorClick);
        connect(btbtnProximo, &QPushButton::clicked, this, &RegisterWindow::btbtnProximoClick);
    }
    connect(btbtnPesquisar, &QPushButton::clicked, this, &RegisterWindow::btbtnPesquisarClick);
    connect(btbtnSair, &QPushButton::clicked, this, &RegisterWindow::btbtnSairClick);
}

RegisterWindow::~RegisterWindow() = default;

QWidget* RegisterWindow::editor(QStringView name) const
{
    for (const auto& e : m_editors)
        if (e->field().name == name)
            return e->widget();
    return nullptr;
}

void RegisterWindow::setSearchPicker(SearchPicker* picker)
{
    m_picker = picker ? picker : m_defaultPicker.get();
}

void RegisterWindow::setPickerMode(bool picker)
{
    m_pickerMode = picker;
    for (QPushButton* b : {btbtnAnterior, btbtnProximo, btbtnPesquisar, btbtnExcluir})
        if (b)
            b->setVisible(!picker);
}

void RegisterWindow::addLeaveCheck(QWidget* editor, std::function<bool()> check)
{
    m_leaveChecks.insert(editor, std::move(check));
    editor->installEventFilter(this);
}

// --- abrir ---

void RegisterWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;   // restaurar uma janela minimizada não é abri-la
    m_shown = true;
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    guardSlot(m_ctx.dialogs(), [this] { FormShow(); });
}

void RegisterWindow::FormShow()
{
    reloadLookups();
    if (m_spec.open == reg::OpenMode::FirstRecord) {
        btbtnLimparClick();
        CarregaDados();
    } else {
        // Formulário vazio: da navegação basta a posição na primeira linha.
        if (m_spec.navigation)
            rewind();
        btbtnLimparClick();
    }
}

void RegisterWindow::reloadLookups()
{
    for (const auto& e : m_editors)
        e->reload(m_ctx.db());
}

std::optional<qint64> RegisterWindow::browseKey() const
{
    return m_at ? std::optional<qint64>(m_at->key) : std::nullopt;
}

void RegisterWindow::rewind()
{
    m_at.reset();
    if (const std::optional<db::Row> r = m_ctx.db().selectOne(m_gateway.firstSql(true)))
        m_at = Position{r->toInt64(m_spec.key), r->value(m_spec.order)};
}

void RegisterWindow::CarregaDados()
{
    m_at.reset();
    if (const std::optional<db::Row> r = m_ctx.db().selectOne(m_gateway.firstSql(false)))
        showRow(*r);
    else
        clearForm();   // nada a mostrar: o formulário não pode apontar uma linha que sumiu
}

bool RegisterWindow::CarregaDados(std::optional<qint64> key)
{
    if (!key)
        return false;
    const std::optional<db::Row> r = m_ctx.db().selectOne(m_gateway.recordSql(), {{u"ID"_s, *key}});
    if (!r)
        return false;
    showRow(*r);
    return true;
}

void RegisterWindow::step(bool forward)
{
    if (!m_at)
        return;
    const bool orderIsNull = m_at->order.isNull();
    db::Binds binds{{u"K"_s, m_at->key}};
    if (!orderIsNull && m_spec.order != m_spec.key)
        binds.emplace_back(u"O"_s, m_at->order);
    if (const std::optional<db::Row> r = m_ctx.db().selectOne(m_gateway.neighbourSql(forward, orderIsNull), binds))
        showRow(*r);
}

void RegisterWindow::showRow(const db::Row& row)
{
    m_key = row.toInt64(m_spec.key);
    m_at = Position{*m_key, row.value(m_spec.order)};
    for (const auto& e : m_editors)
        e->load(row);
    loadExtras(row);
}

void RegisterWindow::clearForm()
{
    for (const auto& e : m_editors)
        e->clear();
    m_key.reset();
    clearExtras();
}

// --- botões ---

void RegisterWindow::btbtnLimparClick()
{
    guardSlot(m_ctx.dialogs(), [this] {
        reloadLookups();
        clearForm();
        if (QWidget* keyEdit = editor(m_spec.keyEditName()))
            keyEdit->setFocus();
    });
}

void RegisterWindow::btbtnAnteriorClick()
{
    guardSlot(m_ctx.dialogs(), [this] { step(false); });
}

void RegisterWindow::btbtnProximoClick()
{
    guardSlot(m_ctx.dialogs(), [this] { step(true); });
}

void RegisterWindow::btbtnSalvarClick()
{
    guardSlot(m_ctx.dialogs(), [this] { salvar(); });
}

bool RegisterWindow::salvar()
{
    // O clique tira o foco do editor antes de agir: a verificação de saída dele vem primeiro.
    if (QWidget* focus = QApplication::focusWidget()) {
        const auto it = m_leaveChecks.constFind(focus);
        if (it != m_leaveChecks.constEnd()) {
            const auto check = *it;
            if (!check())
                return false;
        }
    }
    if (!requiredOk())
        return false;
    if (!prepareSave())
        return false;
    const std::optional<qint64> existing = m_key;
    if (!m_ctx.dados().AcessoUsuario(QString::number(m_modulo), existing ? u"Alterar"_s : u"Incluir"_s))
        return false;

    const reg::Values values = collectValues(!existing);
    const reg::WriteStamp stamp{userId(m_ctx.dados().pCodUsuario), m_ctx.clock().now()};
    qint64 key = 0;
    try {
        key = m_ctx.db().action([&](db::Transaction& tx) {
            qint64 k = 0;
            if (existing) {
                m_gateway.update(tx, *existing, values, stamp);
                k = *existing;
            } else {
                k = m_gateway.insert(tx, values, stamp);
            }
            writeChildren(tx, k, !existing);
            return k;
        });
    } catch (const db::Error& e) {
        if (e.kind() != db::ErrorKind::Lost)
            throw;
        m_ctx.dialogs().info(reg::texts::kRegistroNaoEncontrado);
        return false;
    }
    m_key = key;
    afterSave(key, !existing);
    return true;
}

bool RegisterWindow::requiredOk()
{
    for (const auto& e : m_editors) {
        if (!e->field().required.isEmpty() && e->isEmpty()) {
            if (m_spec.focusRequired)
                focusField(e->widget());
            m_ctx.dialogs().info(e->field().required);
            if (m_spec.focusRequired)
                e->widget()->setFocus();
            return false;
        }
    }
    return true;
}

void RegisterWindow::focusField(QWidget* editor)
{
    for (int i = 0; i < m_pages->count(); ++i)
        if (m_pages->widget(i)->isAncestorOf(editor)) {
            m_pages->setCurrentIndex(i);
            break;
        }
    editor->setFocus();
}

reg::Values RegisterWindow::collectValues(bool inserting) const
{
    reg::Values values;
    for (const auto& e : m_editors)
        if (e->field().writes(inserting))
            values.emplace_back(e->field().column, e->value());
    return values;
}

void RegisterWindow::afterSave(qint64, bool)
{
    if (m_pickerMode) {
        closeWindow();
        return;
    }
    if (m_spec.navigation)
        rewind();
    btbtnLimparClick();
}

void RegisterWindow::btbtnExcluirClick()
{
    guardSlot(m_ctx.dialogs(), [this] {
        if (!m_key)
            return;
        if (!m_ctx.dialogs().confirm(reg::texts::kConfirmaExclusao, reg::texts::kTituloConfirmacao, false))
            return;
        if (!m_ctx.dados().AcessoUsuario(QString::number(m_modulo), u"Excluir"_s))
            return;
        const qint64 key = *m_key;
        bool deleted = false;
        try {
            // A conferência das referências e a exclusão na mesma transação.
            const std::optional<QString> usedBy = m_ctx.db().action([&](db::Transaction& tx) {
                std::optional<QString> what = m_gateway.referencedBy(tx, key);
                if (!what)
                    deleteRow(tx, key);
                return what;
            });
            if (usedBy)
                m_ctx.dialogs().info(reg::texts::kExclusaoEmUso.arg(*usedBy));
            deleted = !usedBy;
        } catch (const db::Error& e) {
            if (!refusedByServer(e))
                throw;
            m_ctx.dialogs().info(reg::texts::kExclusaoRecusada);
        }
        if (m_spec.afterDelete == reg::AfterDelete::FirstRecord)
            CarregaDados();
        else if (deleted)
            btbtnLimparClick();
    });
}

void RegisterWindow::deleteRow(db::Transaction& tx, qint64 key)
{
    m_gateway.remove(tx, key);
}

void RegisterWindow::btbtnPesquisarClick()
{
    guardSlot(m_ctx.dialogs(), [this] {
        if (!m_spec.searchPreset)
            return;
        const std::optional<SearchChoice> choice = m_picker->pick(m_spec.searchPreset(), this);
        if (!choice)
            return;
        bool ok = false;
        const qint64 id = choice->id.trimmed().toLongLong(&ok);
        if (!ok)
            return;
        CarregaDados(id);   // uma linha que sumiu não muda nada
    });
}

void RegisterWindow::btbtnSairClick()
{
    closeWindow();
}

void RegisterWindow::closeWindow()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->close();
        return;
    }
    if (auto* dialog = qobject_cast<QDialog*>(window()); dialog && dialog != static_cast<QWidget*>(this)) {
        dialog->accept();
        return;
    }
    close();
}

// --- Enter como Tab e verificações de saída ---

bool RegisterWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
            !qobject_cast<QTextEdit*>(watched) && !qobject_cast<QPlainTextEdit*>(watched)) {
            QWidget* focus = QApplication::focusWidget();
            if (focus && (focus == this || isAncestorOf(focus))) {
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                QCoreApplication::sendEvent(focus, &tab);
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusOut) {
        const auto it = m_leaveChecks.constFind(watched);
        if (it != m_leaveChecks.constEnd()) {
            // A caixa de mensagem da própria verificação (ou uma lista aberta)
            // também tira o foco: não é sair do campo.
            // Ir para outra janela (outra sub-janela MDI) ou para nenhum controle também não.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            QWidget* next = QApplication::focusWidget();
            const bool staysHere = next && (next == this || isAncestorOf(next));
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && staysHere) {
                const auto check = *it;
                guardSlot(m_ctx.dialogs(), [&] { check(); });
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
