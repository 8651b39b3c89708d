#include "platform/widgets/TimeTyping.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QTimeEdit>

using namespace Qt::Literals::StringLiterals;

TimeTyping::TimeTyping(QLineEdit* edit, QTimeEdit* timeBox)
    : QObject(edit), m_edit(edit), m_timeBox(timeBox)
{
    edit->installEventFilter(this);
}

void TimeTyping::install(QLineEdit* maskedBox)
{
    new TimeTyping(maskedBox, nullptr);
}

void TimeTyping::install(QTimeEdit* box)
{
    // A caixa de texto interna da QTimeEdit é quem recebe o clique.
    if (auto* edit = box->findChild<QLineEdit*>())
        new TimeTyping(edit, box);
}

QLineEdit* TimeTyping::maskedBox(const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setInputMask(u"99:99; "_s);
    e->setMaxLength(5);
    install(e);
    return e;
}

QTimeEdit* TimeTyping::timeEdit(const QString& name, const QString& displayFormat, QWidget* parent)
{
    auto* t = new QTimeEdit(parent);
    t->setObjectName(name);
    t->setDisplayFormat(displayFormat);
    install(t);
    return t;
}

bool TimeTyping::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit || event->type() != QEvent::MouseButtonRelease
        || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return QObject::eventFilter(watched, event);
    // A caixa trata o clique primeiro (foco, cursor, fim do arraste); depois,
    // sem texto selecionado, a digitação volta ao começo da hora.
    static_cast<QObject*>(m_edit)->event(event);
    if (!m_edit->hasSelectedText()) {
        if (m_timeBox) {
            const QDateTimeEdit::Section first = m_timeBox->sectionAt(0);
            m_timeBox->setCurrentSection(first);
            m_timeBox->setSelectedSection(first);
        } else {
            m_edit->setCursorPosition(0);
        }
    }
    return true;
}
