#include "registers/DateBox.h"

#include "common/Clock.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

DateBox::DateBox(bool withTime, QWidget* parent) : QWidget(parent), m_withTime(withTime)
{
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(u"edtData"_s);
    m_edit->setMaxLength(format().size());
    m_edit->setPlaceholderText(withTime ? u"dd/mm/aaaa hh:mm:ss"_s : u"dd/mm/aaaa"_s);

    m_calendarButton = new QToolButton(this);
    m_calendarButton->setObjectName(u"btnCalendario"_s);
    m_calendarButton->setText(u"…"_s);
    m_calendarButton->setToolTip(u"Calendário"_s);
    m_calendarButton->setFocusPolicy(Qt::NoFocus);
    m_clear = new QToolButton(this);
    m_clear->setObjectName(u"btnLimpar"_s);
    m_clear->setText(u"×"_s);
    m_clear->setToolTip(u"Limpar"_s);
    m_clear->setFocusPolicy(Qt::NoFocus);
    // Botões estreitos: a caixa com hora mostra "dd/mm/aaaa hh:mm:ss" inteiro
    // na largura que a linha das datas do cadastro de pessoas comporta.
    for (QToolButton* b : {m_calendarButton, m_clear})
        b->setFixedWidth(22);

    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(u"calCalendario"_s);
    m_calendar->setWindowFlags(Qt::Popup);
    m_calendar->setGridVisible(true);
    m_calendar->hide();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_calendarButton);
    layout->addWidget(m_clear);
    setFocusProxy(m_edit);

    connect(m_edit, &QLineEdit::editingFinished, this, &DateBox::commitText);
    connect(m_calendarButton, &QToolButton::clicked, this, &DateBox::openCalendar);
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate& date) {
        m_calendar->hide();
        setDate(date);
        m_edit->setFocus();
    });
    connect(m_calendar, &QCalendarWidget::activated, m_calendar, &QCalendarWidget::clicked);
    connect(m_clear, &QToolButton::clicked, this, [this] {
        clear();
        m_edit->setFocus();
    });
}

QString DateBox::format() const
{
    return m_withTime ? u"dd/MM/yyyy HH:mm:ss"_s : u"dd/MM/yyyy"_s;
}

std::optional<QDateTime> DateBox::parse(const QString& text) const
{
    // Sem hora, a caixa não aceita um texto com hora.
    if (!m_withTime && text.trimmed().size() > 10)
        return std::nullopt;
    return parseTypedDateTime(text);
}

std::optional<QDateTime> DateBox::value() const
{
    const QString t = m_edit->text().trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (auto typed = parse(t))
        return typed;
    return m_value;
}

QVariant DateBox::bindValue() const
{
    const std::optional<QDateTime> v = value();
    if (m_withTime)
        return v ? QVariant(*v) : QVariant(QMetaType::fromType<QDateTime>());
    return v ? QVariant(v->date()) : QVariant(QMetaType::fromType<QDate>());
}

void DateBox::setValue(const std::optional<QDateTime>& value)
{
    if (value && value->isValid()) {
        const QDateTime v = toNaive(*value);
        const QTime t = m_withTime ? QTime(v.time().hour(), v.time().minute(), v.time().second()) : QTime(0, 0);
        m_value = naiveDateTime(v.date(), t);
    } else {
        m_value.reset();
    }
    m_edit->setText(m_value ? m_value->toString(format()) : QString());
    Q_EMIT valueChanged();
}

void DateBox::setDate(const QDate& date)
{
    // O calendário troca só a data: a hora que havia fica.
    const std::optional<QDateTime> atual = value();
    const QTime t = atual ? atual->time() : QTime(0, 0);
    setValue(date.isValid() ? std::optional<QDateTime>(naiveDateTime(date, t)) : std::nullopt);
}

void DateBox::setReadOnly(bool readOnly)
{
    m_edit->setReadOnly(readOnly);
    m_calendarButton->setVisible(!readOnly);
    m_clear->setVisible(!readOnly);
    m_edit->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
    setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
}

bool DateBox::isReadOnly() const
{
    return m_edit->isReadOnly();
}

QString DateBox::text() const
{
    return m_edit->text();
}

void DateBox::commitText()
{
    const QString t = m_edit->text().trimmed();
    if (t.isEmpty()) {
        if (m_value)
            setValue(std::nullopt);
        return;
    }
    const std::optional<QDateTime> typed = parse(t);
    setValue(typed ? typed : m_value);
}

void DateBox::openCalendar()
{
    if (m_edit->isReadOnly())
        return;
    const std::optional<QDateTime> v = value();
    m_calendar->setSelectedDate(v ? v->date() : QDate::currentDate());
    m_calendar->adjustSize();
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus();
}
