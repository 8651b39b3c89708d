#pragma once

#include <QDateTime>
#include <QWidget>

#include <optional>

class QCalendarWidget;
class QLineEdit;
class QToolButton;

// Caixa de data que pode ficar vazia, no molde da data e hora do guichê: a
// data digitada ("dd/MM/yyyy", com hora também "dd/MM/yyyy HH:mm[:ss]"), um
// botão que abre o calendário (escolhe só a data) e outro que limpa. Ao sair
// da caixa o texto é reescrito por extenso; um texto que não é data volta ao
// último valor aceito. Valores de relógio de parede (QDateTime marcado UTC).
class DateBox : public QWidget {
    Q_OBJECT
public:
    // `withTime`: mostra e guarda também a hora.
    explicit DateBox(bool withTime, QWidget* parent = nullptr);

    // Vazio quando a caixa está vazia; a data sem hora vem às 00:00.
    std::optional<QDateTime> value() const;
    void setValue(const std::optional<QDateTime>& value);
    void setDate(const QDate& date);
    void clear() { setValue(std::nullopt); }
    // Valor para o banco: data (ou data e hora) ou NULL do tipo certo.
    QVariant bindValue() const;

    // Só para ver: sem os botões, fora da tabulação.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;

    QString text() const;
    QLineEdit* lineEdit() const { return m_edit; }
    QToolButton* calendarButton() const { return m_calendarButton; }
    QToolButton* clearButton() const { return m_clear; }
    QCalendarWidget* calendar() const { return m_calendar; }

    QString format() const;
    // Texto digitado como data; nada se vazio ou inválido.
    std::optional<QDateTime> parse(const QString& text) const;

Q_SIGNALS:
    void valueChanged();

private:
    void commitText();
    void openCalendar();

    bool m_withTime;
    QLineEdit* m_edit;
    QToolButton* m_calendarButton;
    QToolButton* m_clear;
    QCalendarWidget* m_calendar;
    std::optional<QDateTime> m_value;
};
