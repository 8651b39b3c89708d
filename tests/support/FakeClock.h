#pragma once

#include "common/Clock.h"

#include <QDateTime>

// Relógio dos testes: parado no instante marcado até alguém avançá-lo.
class FakeClock : public Clock {
public:
    explicit FakeClock(QDateTime now = QDateTime(QDate(2026, 3, 15), QTime(10, 0), Qt::UTC)) : m_now(now) {}
    QDateTime now() const override { return m_now; }
    QDate today() const override { return m_now.date(); }
    void set(const QDateTime& now) { m_now = now; }
    void set(QDate d, QTime t = QTime(10, 0)) { m_now = QDateTime(d, t, Qt::UTC); }
    void advanceSecs(qint64 s) { m_now = m_now.addSecs(s); }

private:
    QDateTime m_now;
};
