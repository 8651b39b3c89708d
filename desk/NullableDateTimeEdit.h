#pragma once

#include <QDateTime>
#include <QWidget>

#include <optional>

class Clock;
class QLineEdit;
class QToolButton;

// Data com hora que pode ficar vazia ("dd/MM/yyyy HH:mm:ss"), com um botão que
// põe o instante atual do relógio e outro que limpa. Digita-se a data, com ou
// sem a hora ("21/12/2026", "21/12/2026 10:15"); ao sair da caixa o texto é
// reescrito por extenso, e um texto que não é data volta ao último valor.
// Os valores são de relógio de parede (QDateTime marcado como UTC).
class NullableDateTimeEdit : public QWidget {
    Q_OBJECT
public:
    explicit NullableDateTimeEdit(Clock& clock, QWidget* parent = nullptr);

    // Vazio quando a caixa está vazia. Um texto incompleto vale o último
    // valor aceito.
    std::optional<QDateTime> value() const;
    void setValue(const std::optional<QDateTime>& value);
    void clear() { setValue(std::nullopt); }
    bool isNull() const { return !value().has_value(); }

    QLineEdit* lineEdit() const { return m_edit; }
    QToolButton* nowButton() const { return m_now; }
    QToolButton* clearButton() const { return m_clear; }

    static QString format(const QDateTime& value);
    // Texto digitado como data e hora; nada se vazio ou inválido.
    static std::optional<QDateTime> parse(const QString& text);

Q_SIGNALS:
    void valueChanged();

private:
    void commitText();

    Clock& m_clock;
    QLineEdit* m_edit;
    QToolButton* m_now;
    QToolButton* m_clear;
    std::optional<QDateTime> m_value;
};
