#pragma once

#include <QDate>
#include <QLineEdit>

#include <optional>

// Caixa de data que pode ficar vazia ("dd/MM/yyyy"), sem depender do locale.
// Um texto vazio, incompleto ou que não é data vale "sem data".
class DataEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DataEdit(QWidget* parent = nullptr);

    std::optional<QDate> value() const { return parse(text()); }
    void setValue(const std::optional<QDate>& value);

    static QString format(const QDate& date);
    static std::optional<QDate> parse(const QString& text);
};
