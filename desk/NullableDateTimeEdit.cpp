#include "desk/NullableDateTimeEdit.h"

#include "common/Clock.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kFormato = u"dd/MM/yyyy HH:mm:ss"_s;

}  // namespace

NullableDateTimeEdit::NullableDateTimeEdit(Clock& clock, QWidget* parent)
    : QWidget(parent), m_clock(clock)
{
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(u"edtDataHora"_s);
    m_edit->setMaxLength(kFormato.size());
    m_edit->setPlaceholderText(u"dd/mm/aaaa hh:mm:ss"_s);

    m_now = new QToolButton(this);
    m_now->setObjectName(u"btnAgora"_s);
    m_now->setText(u"Agora"_s);
    m_now->setFocusPolicy(Qt::NoFocus);
    m_clear = new QToolButton(this);
    m_clear->setObjectName(u"btnLimpar"_s);
    m_clear->setText(u"Limpar"_s);
    m_clear->setFocusPolicy(Qt::NoFocus);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_now);
    layout->addWidget(m_clear);
    setFocusProxy(m_edit);

    connect(m_edit, &QLineEdit::editingFinished, this, &NullableDateTimeEdit::commitText);
    connect(m_now, &QToolButton::clicked, this, [this] { setValue(toNaive(m_clock.now())); });
    connect(m_clear, &QToolButton::clicked, this, [this] {
        clear();
        m_edit->setFocus();
    });
}

QString NullableDateTimeEdit::format(const QDateTime& value)
{
    return value.toString(kFormato);
}

std::optional<QDateTime> NullableDateTimeEdit::parse(const QString& text)
{
    return parseTypedDateTime(text);
}

std::optional<QDateTime> NullableDateTimeEdit::value() const
{
    const QString text = m_edit->text().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (auto typed = parse(text))
        return typed;
    return m_value;
}

void NullableDateTimeEdit::setValue(const std::optional<QDateTime>& value)
{
    if (value && value->isValid()) {
        // Segundos inteiros: a caixa não mostra os milissegundos.
        const QDateTime v = toNaive(*value);
        m_value = naiveDateTime(v.date(), QTime(v.time().hour(), v.time().minute(), v.time().second()));
    } else {
        m_value.reset();
    }
    m_edit->setText(m_value ? format(*m_value) : QString());
    Q_EMIT valueChanged();
}

void NullableDateTimeEdit::commitText()
{
    const QString text = m_edit->text().trimmed();
    if (text.isEmpty()) {
        if (m_value)
            setValue(std::nullopt);
        return;
    }
    // Um texto que não é data volta ao último valor aceito.
    const std::optional<QDateTime> typed = parse(text);
    setValue(typed ? typed : m_value);
}
