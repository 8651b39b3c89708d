#include "platform/widgets/DataEdit.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

DataEdit::DataEdit(QWidget* parent) : QLineEdit(parent)
{
    setMaxLength(10);
    setPlaceholderText(u"dd/mm/aaaa"_s);
}

void DataEdit::setValue(const std::optional<QDate>& value)
{
    setText(value && value->isValid() ? format(*value) : QString());
}

QString DataEdit::format(const QDate& date)
{
    return date.toString(u"dd/MM/yyyy"_s);
}

std::optional<QDate> DataEdit::parse(const QString& text)
{
    // Só dígitos nos campos (o fromString aceitaria sinais e espaços).
    static const QRegularExpression forma(u"^(\\d{2})/(\\d{2})/(\\d{4})$"_s);
    const QRegularExpressionMatch m = forma.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}
