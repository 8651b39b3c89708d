#pragma once

#include <optional>

#include <QDate>
#include <QDateTime>
#include <QTime>

// Relógio de parede "ingênuo": data e hora como aparecem no relógio da estação,
// guardadas num QDateTime marcado como Qt::UTC. Diferenças e somas de
// minutos feitas sobre esses valores ignoram o horário de verão, como o
// cálculo de permanência exige.
QDateTime naiveDateTime(const QDate& date, const QTime& time = QTime(0, 0));
// Data digitada "dd/MM/yyyy", com ou sem hora ("HH:mm" ou "HH:mm:ss"), só
// dígitos nos campos; a data sem hora vem às 00:00. Nada se inválida.
std::optional<QDateTime> parseTypedDateTime(const QString& text);

// O mesmo instante com os campos de data e hora locais, sem fuso.
QDateTime toNaive(const QDateTime& local);

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    virtual QDate today() const { return now().date(); }
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
};

// O relógio do sistema, único no processo.
Clock& systemClock();
