#include "registers/framework/FormBuilder.h"

#include "common/Money.h"
#include <QDateTime>
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/UpperCaseValidator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace reg {

namespace {

// Texto vazio de verdade: um QString nulo iria ao banco como NULL.
QString typed(const QString& s)
{
    return s.isNull() ? u""_s : s;
}

class TextEditor : public FieldEditor {
public:
    TextEditor(const Field& field, const Text& kind, QLineEdit* edit) : FieldEditor(field, edit), m_edit(edit)
    {
        if (kind.maxLen > 0)
            edit->setMaxLength(kind.maxLen);
        if (kind.upper)
            edit->setValidator(new UpperCaseValidator(edit));
        else if (kind.digitsOnly)
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), edit));
        if (kind.password)
            edit->setEchoMode(QLineEdit::Password);
    }
    void load(const db::Row& row) override { m_edit->setText(row.text(field().column)); }
    void clear() override { m_edit->clear(); }
    QVariant value() const override { return typed(m_edit->text()); }
    bool isEmpty() const override { return m_edit->text().isEmpty(); }

private:
    QLineEdit* m_edit;
};

class FlagEditor : public FieldEditor {
public:
    FlagEditor(const Field& field, const Flag& kind, QCheckBox* box) : FieldEditor(field, box), m_kind(kind), m_box(box) {}
    void load(const db::Row& row) override
    {
        m_box->setChecked(row.text(field().column).trimmed() == m_kind.on.toString());
    }
    void clear() override { m_box->setChecked(m_kind.clearedChecked); }
    QVariant value() const override { return m_box->isChecked() ? m_kind.on : m_kind.off; }

private:
    const Flag& m_kind;
    QCheckBox* m_box;
};

class IndexComboEditor : public FieldEditor {
public:
    IndexComboEditor(const Field& field, const IndexCombo& kind, QComboBox* combo)
        : FieldEditor(field, combo), m_kind(kind), m_combo(combo)
    {
        combo->addItems(kind.items);
    }
    void load(const db::Row& row) override
    {
        const QVariant v = row.value(field().column);
        bool ok = false;
        const int i = v.toInt(&ok);
        m_combo->setCurrentIndex(!v.isNull() && ok && i >= 0 && i < m_combo->count() ? i : -1);
    }
    void clear() override { m_combo->setCurrentIndex(m_kind.cleared); }
    QVariant value() const override
    {
        return m_combo->currentIndex() >= 0 ? QVariant(m_combo->currentIndex()) : db::null<int>();
    }
    bool isEmpty() const override { return m_combo->currentIndex() < 0; }

private:
    const IndexCombo& m_kind;
    QComboBox* m_combo;
};

class LookupEditor : public FieldEditor {
public:
    LookupEditor(const Field& field, const Lookup& kind, QComboBox* combo)
        : FieldEditor(field, combo), m_kind(kind), m_combo(combo),
          m_sql(u"SELECT "_s + db::ident(kind.key) + u", "_s + db::ident(kind.display) + u" FROM "_s +
                db::ident(kind.table) + u" ORDER BY "_s + db::ident(kind.order) + u", "_s + db::ident(kind.key))
    {
    }
    void reload(db::Db& conexao) override
    {
        const db::Rows rows = conexao.select(m_sql);
        const QVariant current = m_combo->currentData();
        m_combo->clear();
        for (const db::Row& r : rows)
            m_combo->addItem(r[1].toString(), r[0]);
        m_combo->setCurrentIndex(current.isValid() ? m_combo->findData(current) : -1);
    }
    void load(const db::Row& row) override
    {
        m_loaded = row.value(field().column);
        m_combo->setCurrentIndex(m_loaded.isNull() ? -1 : m_combo->findData(m_loaded.toInt()));
    }
    void clear() override
    {
        m_loaded = QVariant();
        m_combo->setCurrentIndex(m_combo->count() > 0 ? 0 : -1);
    }
    QVariant value() const override
    {
        if (m_combo->currentIndex() >= 0)
            return m_combo->currentData().toInt();
        return m_loaded.isNull() ? db::null<int>() : QVariant(m_loaded.toInt());
    }
    bool isEmpty() const override { return m_combo->currentIndex() < 0 && m_loaded.isNull(); }

private:
    const Lookup& m_kind;
    QComboBox* m_combo;
    QString m_sql;
    QVariant m_loaded;   // o valor lido da linha mostrada
};

class MoneyEditor : public FieldEditor {
public:
    MoneyEditor(const Field& field, const MoneyField& kind, NumberEdit* edit)
        : FieldEditor(field, edit), m_kind(kind), m_edit(edit)
    {
        edit->setDecimals(kind.decimals);
        edit->setDisplayDecimals(kind.decimals);
    }
    void load(const db::Row& row) override { m_edit->setValue(Money::fromDb(row.value(field().column), m_kind.scale)); }
    void clear() override { m_edit->setValue(Money()); }
    QVariant value() const override
    {
        return m_kind.scale >= 4 ? m_edit->value().bind4() : m_edit->value().roundedToCents().bind2();
    }
    bool isEmpty() const override { return m_edit->text().isEmpty(); }

private:
    const MoneyField& m_kind;
    NumberEdit* m_edit;
};

class IntEditor : public FieldEditor {
public:
    IntEditor(const Field& field, NumberEdit* edit) : FieldEditor(field, edit), m_edit(edit)
    {
        edit->setDecimals(0);
        edit->setDisplayDecimals(0);
        edit->setMaxIntegerDigits(9);
    }
    void load(const db::Row& row) override
    {
        m_edit->setValue(Money::fromRaw(row.value(field().column).toLongLong() * Money::kScale));
    }
    void clear() override { m_edit->setValue(Money()); }
    QVariant value() const override { return int(m_edit->wholeValue()); }
    bool isEmpty() const override { return m_edit->wholeValue() <= 0; }

private:
    NumberEdit* m_edit;
};

// Várias linhas: o limite da coluna cortando o que passar dele (colado ou digitado).
class MemoEditor : public FieldEditor {
public:
    MemoEditor(const Field& field, const Memo& kind, QPlainTextEdit* edit) : FieldEditor(field, edit), m_edit(edit)
    {
        edit->setTabChangesFocus(true);
        edit->setFixedHeight(edit->fontMetrics().lineSpacing() * 4 + 12);
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, kind] {
            QString t = edit->toPlainText();
            const QString upper = kind.upper ? t.toUpper() : t;
            if ((kind.maxLen <= 0 || t.size() <= kind.maxLen) && upper == t)
                return;
            QTextCursor c = edit->textCursor();
            const int pos = c.position();
            t = upper;
            if (kind.maxLen > 0)
                t.truncate(kind.maxLen);
            const QSignalBlocker block(edit);
            edit->setPlainText(t);
            c = edit->textCursor();
            c.setPosition(std::min(pos, int(t.size())));
            edit->setTextCursor(c);
        });
    }
    void load(const db::Row& row) override { m_edit->setPlainText(row.text(field().column)); }
    void clear() override { m_edit->clear(); }
    QVariant value() const override { return typed(m_edit->toPlainText()); }
    bool isEmpty() const override { return m_edit->toPlainText().isEmpty(); }

private:
    QPlainTextEdit* m_edit;
};

class TextListEditor : public FieldEditor {
public:
    TextListEditor(const Field& field, const TextList& kind, QComboBox* combo)
        : FieldEditor(field, combo), m_kind(kind), m_combo(combo)
    {
        fill();
    }
    void load(const db::Row& row) override
    {
        const QString v = row.text(field().column);
        fill();
        int i = m_combo->findText(v, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (i < 0) {   // fora da lista: mostrado como está, para voltar igual
            m_combo->addItem(v);
            i = m_combo->count() - 1;
        }
        m_combo->setCurrentIndex(i);
    }
    void clear() override
    {
        fill();
        m_combo->setCurrentIndex(0);
    }
    QVariant value() const override { return typed(m_combo->currentText()); }
    bool isEmpty() const override { return m_combo->currentText().isEmpty(); }

private:
    void fill()
    {
        if (m_combo->count() == m_kind.items.size() + 1)
            return;
        m_combo->clear();
        m_combo->addItem(QString());
        m_combo->addItems(m_kind.items);
    }
    const TextList& m_kind;
    QComboBox* m_combo;
};

class AuditEditor : public FieldEditor {
public:
    AuditEditor(const Field& field, const Audit& kind, QLineEdit* edit, FormBuilder::UserName userName)
        : FieldEditor(field, edit), m_kind(kind), m_edit(edit), m_userName(std::move(userName))
    {
        edit->setReadOnly(true);
    }
    void load(const db::Row& row) override
    {
        m_edit->setText(m_userName(row.text(m_kind.userColumn)) + u" - "_s + dateTimeText(row.value(m_kind.dateColumn)));
    }
    void clear() override { m_edit->clear(); }
    QVariant value() const override { return {}; }

private:
    const Audit& m_kind;
    QLineEdit* m_edit;
    FormBuilder::UserName m_userName;
};

std::unique_ptr<FieldEditor> makeEditor(const Field& field, QWidget* parent, const FormBuilder::UserName& userName)
{
    std::unique_ptr<FieldEditor> editor = std::visit(
        [&](const auto& kind) -> std::unique_ptr<FieldEditor> {
            using K = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<K, Text>) {
                return std::make_unique<TextEditor>(field, kind, new QLineEdit(parent));
            } else if constexpr (std::is_same_v<K, Flag>) {
                return std::make_unique<FlagEditor>(field, kind, new QCheckBox(kind.caption, parent));
            } else if constexpr (std::is_same_v<K, IndexCombo>) {
                return std::make_unique<IndexComboEditor>(field, kind, new QComboBox(parent));
            } else if constexpr (std::is_same_v<K, Lookup>) {
                return std::make_unique<LookupEditor>(field, kind, new QComboBox(parent));
            } else if constexpr (std::is_same_v<K, MoneyField>) {
                return std::make_unique<MoneyEditor>(field, kind, new NumberEdit(parent));
            } else if constexpr (std::is_same_v<K, Int>) {
                return std::make_unique<IntEditor>(field, new NumberEdit(parent));
            } else if constexpr (std::is_same_v<K, Memo>) {
                return std::make_unique<MemoEditor>(field, kind, new QPlainTextEdit(parent));
            } else if constexpr (std::is_same_v<K, TextList>) {
                return std::make_unique<TextListEditor>(field, kind, new QComboBox(parent));
            } else {
                return std::make_unique<AuditEditor>(field, kind, new QLineEdit(parent), userName);
            }
        },
        field.kind);
    QWidget* w = editor->widget();
    w->setObjectName(field.name);
    if (field.readOnly) {
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->setReadOnly(true);
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
            memo->setReadOnly(true);
        else
            w->setEnabled(false);
    }
    if (!field.tabStop)
        w->setFocusPolicy(Qt::ClickFocus);
    if (field.width > 0)
        w->setFixedWidth(field.width);
    return editor;
}

// "edtPlaca" -> "lblPlaca": o prefixo minúsculo do tipo vira "lbl".
QString labelName(const QString& editorName)
{
    qsizetype i = 0;
    while (i < editorName.size() && editorName.at(i).isLower())
        ++i;
    return u"lbl"_s + editorName.mid(i);
}

// "Endereço" -> "grpbxEndereco".
QString groupName(const QString& title)
{
    QString out = u"grpbx"_s;
    for (QChar c : title.normalized(QString::NormalizationForm_D))
        if (c.isLetterOrNumber() && c.unicode() < 128)
            out += c;
    return out;
}

}  // namespace

QString dateTimeText(const QVariant& value)
{
    if (value.isNull())
        return {};
    const QDateTime dt = value.toDateTime();
    return dt.isValid() ? dt.toString(u"dd/MM/yyyy HH:mm:ss"_s) : value.toString();
}

FieldEditors FormBuilder::build(const RegisterSpec& spec, QWidget* page, UserName userName)
{
    FieldEditors editors;
    auto* pageLayout = new QVBoxLayout(page);
    QVBoxLayout* rows = pageLayout;
    QWidget* parent = page;
    QString currentGroup;
    QHBoxLayout* row = nullptr;
    std::vector<std::pair<QHBoxLayout*, bool>> rowStretch;   // linha, algum editor estica

    for (const Field& field : spec.fields) {
        if (field.group != currentGroup) {
            currentGroup = field.group;
            if (currentGroup.isEmpty()) {
                rows = pageLayout;
                parent = page;
            } else {
                auto* box = new QGroupBox(currentGroup, page);
                box->setObjectName(groupName(currentGroup));
                pageLayout->addWidget(box);
                rows = new QVBoxLayout(box);
                parent = box;
            }
            row = nullptr;
        }
        if (!row || !field.sameRow) {
            row = new QHBoxLayout;
            rows->addLayout(row);
            rowStretch.emplace_back(row, false);
        }
        auto editor = makeEditor(field, parent, userName);
        auto* cell = new QVBoxLayout;
        cell->setSpacing(2);
        if (!field.label.isEmpty()) {
            auto* label = new QLabel(field.label, parent);
            label->setObjectName(labelName(field.name));
            label->setBuddy(editor->widget());
            cell->addWidget(label);
            editor->setLabel(label);
        }
        cell->addWidget(editor->widget());
        row->addLayout(cell, field.width > 0 ? 0 : 1);
        if (field.width <= 0)
            rowStretch.back().second = true;
        editors.push_back(std::move(editor));
    }
    for (auto& [layout, stretches] : rowStretch)
        if (!stretches)
            layout->addStretch(1);
    pageLayout->addStretch(1);
    return editors;
}

}  // namespace reg
