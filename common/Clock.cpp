#include "common/Clock.h"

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
