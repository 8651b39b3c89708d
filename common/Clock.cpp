#include "common/Clock.h"

#include <QRegularExpression>

QDateTime naiveDateTime(const QDate& date, const QTime& time)
{
    return QDateTime(date, time, Qt::UTC);
}

QDateTime toNaive(const QDateTime& local)
{
    if (!local.isValid())
        return {};
    return naiveDateTime(local.date(), local.time());
}

QDateTime SystemClock::now() const
{
    // Uma única leitura do relógio, para data e hora não se desencontrarem à meia-noite.
    return toNaive(QDateTime::currentDateTime());
}

Clock& systemClock()
{
    static SystemClock clock;
    return clock;
}

std::optional<QDateTime> parseTypedDateTime(const QString& text)
{
    // Só dígitos nos campos: o fromString com formato aceitaria sinais e espaços.
    static const QRegularExpression forma(
        QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4})(?: (\\d{2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QRegularExpressionMatch m = forma.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    const QTime time = m.captured(4).isEmpty()
        ? QTime(0, 0)
        : QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return naiveDateTime(date, time);
}
