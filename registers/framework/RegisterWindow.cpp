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
        CarregaDados();
        btbtnLimparClick();
    }
}

void RegisterWindow::reloadLookups()
{
    for (const auto& e : m_editors)
        e->reload(m_ctx.db());
}

void RegisterWindow::CarregaDados()
{
    setBrowse(m_ctx.db().select(m_gateway.browseSql()));
}

void RegisterWindow::CarregaDados(qint64 only)
{
    setBrowse(m_ctx.db().select(m_gateway.browseSql(true), {{u"ID"_s, only}}));
}

void RegisterWindow::setBrowse(db::Rows rows)
{
    m_rows = std::move(rows);
    m_pos = m_rows.empty() ? -1 : 0;
    if (m_pos >= 0)
        showCurrent();
    else
        clearForm();   // nada a mostrar: o formulário não pode apontar uma linha que sumiu
}

void RegisterWindow::showCurrent()
{
    const db::Row& row = m_rows.at(size_t(m_pos));
    m_key = row.value(m_spec.key).toLongLong();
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
    guardSlot(m_ctx.dialogs(), [this] {
        if (m_pos > 0) {
            --m_pos;
            showCurrent();
        }
    });
}

void RegisterWindow::btbtnProximoClick()
{
    guardSlot(m_ctx.dialogs(), [this] {
        if (m_pos >= 0 && m_pos + 1 < int(m_rows.size())) {
            ++m_pos;
            showCurrent();
        }
    });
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
            m_ctx.dialogs().info(e->field().required);
            return false;
        }
    }
    return true;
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
    CarregaDados();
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
        try {
            m_ctx.db().action([&](db::Transaction& tx) { deleteRow(tx, key); });
        } catch (const db::Error& e) {
            if (!refusedByServer(e))
                throw;
            m_ctx.dialogs().info(reg::texts::kExclusaoRecusada);
        }
        CarregaDados();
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
        if (m_spec.search == reg::SearchMode::ReloadOne) {
            CarregaDados(id);
            return;
        }
        const auto locate = [&](const db::Rows& rows) {
            for (size_t i = 0; i < rows.size(); ++i)
                if (rows[i].value(m_spec.key).toLongLong() == id)
                    return int(i);
            return -1;
        };
        int i = locate(m_rows);
        if (i < 0) {
            // Linha de outra estação, gravada depois da carga: relê a navegação.
            db::Rows fresh = m_ctx.db().select(m_gateway.browseSql());
            i = locate(fresh);
            if (i < 0)
                return;
            m_rows = std::move(fresh);
        }
        m_pos = i;
        showCurrent();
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
