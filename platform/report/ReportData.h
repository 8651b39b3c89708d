#pragma once

#include "common/Money.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <stdexcept>

Q_DECLARE_METATYPE(Money)

// O que uma janela entrega a um modelo de relatório: conjuntos de dados com
// nome (campos tipados e linhas já copiadas) e variáveis de texto simples.
namespace report {

// Tipos dos campos. Valores guardados em cada linha:
//   Text -> QString, Integer -> qint64, Float -> double, Money -> Money,
//   Date -> QDate, DateTime -> QDateTime (hora de parede), Time -> QTime,
//   Blob -> QByteArray (bytes de imagem, por exemplo). NULL = QVariant inválido.
enum class FieldType { Text, Integer, Float, Money, Date, DateTime, Time, Blob };

struct Field {
    QString name;
    FieldType type = FieldType::Text;
};

class Dataset {
public:
    Dataset() = default;
    Dataset(QString name, QList<Field> fields) : m_name(std::move(name)), m_fields(std::move(fields)) {}

    const QString& name() const { return m_name; }
    const QList<Field>& fields() const { return m_fields; }
    // Posição do campo, sem distinção de maiúsculas; -1 se não existe.
    int fieldIndex(QStringView field) const
    {
        for (int i = 0; i < m_fields.size(); ++i)
            if (QStringView(m_fields[i].name).compare(field, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    // Uma linha com um valor por campo, na ordem dos campos.
    void addRow(QVariantList values)
    {
        if (values.size() != m_fields.size())
            throw std::invalid_argument("report::Dataset::addRow: número de valores diferente do de campos");
        m_rows.append(std::move(values));
    }
    void reserve(int rows) { m_rows.reserve(rows); }
    int rowCount() const { return int(m_rows.size()); }
    const QVariantList& row(int r) const { return m_rows.at(r); }
    const QVariant& value(int r, int field) const { return m_rows.at(r).at(field); }

private:
    QString m_name;
    QList<Field> m_fields;
    QList<QVariantList> m_rows;
};

// Conjuntos e variáveis de uma execução. Nomes sem distinção de maiúsculas.
// As variáveis são o texto em si (nada de aspas): "D'Ávila" chega como está.
struct ReportInput {
    QList<Dataset> datasets;
    QList<QPair<QString, QString>> variables;
    // Data e hora de [Date] e [Time]; inválida = o momento em que a
    // renderização começa (fixe-a para um resultado repetível).
    QDateTime now;

    const Dataset* dataset(QStringView name) const
    {
        for (const Dataset& d : datasets)
            if (QStringView(d.name()).compare(name, Qt::CaseInsensitive) == 0)
                return &d;
        return nullptr;
    }
    const QString* variable(QStringView name) const
    {
        for (const auto& v : variables)
            if (QStringView(v.first).compare(name, Qt::CaseInsensitive) == 0)
                return &v.second;
        return nullptr;
    }
    void setVariable(const QString& name, const QString& value)
    {
        for (auto& v : variables)
            if (v.first.compare(name, Qt::CaseInsensitive) == 0) {
                v.second = value;
                return;
            }
        variables.append({name, value});
    }
    void setDataset(Dataset d)
    {
        for (Dataset& x : datasets)
            if (x.name().compare(d.name(), Qt::CaseInsensitive) == 0) {
                x = std::move(d);
                return;
            }
        datasets.append(std::move(d));
    }
};

// Erro do relatório com texto para o usuário (português), já com o arquivo.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

} // namespace report
