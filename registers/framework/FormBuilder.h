#pragma once

#include "platform/db/Db.h"
#include "registers/framework/RegisterSpec.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QWidget;

namespace reg {

// O editor de um campo: carrega da linha lida, limpa, entrega o valor gravado.
class FieldEditor {
public:
    FieldEditor(const Field& field, QWidget* widget) : m_field(field), m_widget(widget) {}
    virtual ~FieldEditor() = default;
    FieldEditor(const FieldEditor&) = delete;
    FieldEditor& operator=(const FieldEditor&) = delete;

    const Field& field() const { return m_field; }
    QWidget* widget() const { return m_widget; }
    QLabel* label() const { return m_label; }
    void setLabel(QLabel* label) { m_label = label; }

    virtual void load(const db::Row& row) = 0;
    virtual void clear() = 0;
    // Valor do parâmetro da coluna (texto como digitado, chave, índice...).
    virtual QVariant value() const = 0;
    // Para a obrigatoriedade: nada digitado (inteiros: zero ou menos).
    virtual bool isEmpty() const { return false; }
    // Listas de outras tabelas: relê as linhas (as demais não fazem nada).
    virtual void reload(db::Db&) {}

private:
    const Field& m_field;
    QWidget* m_widget;
    QLabel* m_label = nullptr;
};

using FieldEditors = std::vector<std::unique_ptr<FieldEditor>>;

// Cria os pares legenda/editor na ordem dos campos dentro de `page` (linhas de
// campos, molduras para os grupos), editores com o objectName do campo. A
// ordem de criação é a ordem de tabulação.
class FormBuilder {
public:
    // Nome do usuário para as linhas de auditoria (TDados::BuscaUsuario).
    using UserName = std::function<QString(const QString& id)>;

    static FieldEditors build(const RegisterSpec& spec, QWidget* page, UserName userName);
};

// Data e hora como as linhas de auditoria e as caixas mostram: "dd/MM/yyyy HH:mm:ss".
QString dateTimeText(const QVariant& value);

}  // namespace reg
