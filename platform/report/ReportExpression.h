#pragma once

#include "platform/report/ReportData.h"
#include "platform/report/ReportTemplate.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

// Expressões dos modelos: só leitura de dados, nada executa código.
//
//   [frxDBX."CAMPO"]            campo do conjunto (também <frxDBX."CAMPO">)
//   [VARIAVEL]                  variável entregue pela janela (texto como veio)
//   [Page#] [TotalPages#] [Line#] [Date] [Time]
//   'texto'                     literal de texto ('' dentro dele = uma aspa)
//   12  1.5                     números (ponto decimal)
//   + - * /                     aritmética; + com texto concatena
//   = <> != < > <= >=  and or not
//                               comparações e lógica (no XML, "<" se escreve &lt;)
//   IIF(cond, a, b)             condicional
//   SUM(x) AVG(x) MIN(x) MAX(x) COUNT(x) COUNT()
//                               agregados: no cabeçalho ou rodapé de grupo e
//                               na faixa de dados, sobre as linhas do grupo;
//                               nas demais faixas, sobre o relatório inteiro
//   UPPER(x) LOWER(x) TRIM(x)   texto
//   FORMAT(x, 'currency'|'number'|'date'|'datetime'|'time' [, casas])
namespace report {

class ExprError : public std::runtime_error {
public:
    explicit ExprError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

enum class SpecialVar { Page, TotalPages, Line, Date, Time };
enum class AggregateFn { Sum, Count, Avg, Min, Max };

struct Expr {
    enum Kind { Literal, Field, Variable, Special, Unary, Binary, Call, Aggregate };
    Kind kind = Literal;
    QVariant literal;
    QString dataset;                  // Field
    QString name;                     // Field: campo; Variable: nome; Call: função (maiúsculas)
    int op = 0;                       // Unary/Binary: o operador; Special: SpecialVar; Aggregate: AggregateFn
    QList<std::shared_ptr<Expr>> args;
    // Preenchidos por quem liga a expressão aos dados (renderizador).
    int datasetSlot = -1;
    int fieldIndex = -1;
    FieldType fieldType = FieldType::Text;
    int variableSlot = -1;
    int aggregateId = -1;
};
using ExprPtr = std::shared_ptr<Expr>;

// Texto de um item: literais e expressões entre colchetes. "[[" é um "["
// literal.
struct TextExpression {
    struct Segment {
        QString literal;              // usado quando expr é nulo
        ExprPtr expr;
    };
    QList<Segment> segments;
    // O texto inteiro é uma só expressão (o valor tipado vai para a primitiva).
    bool isSingleExpression() const { return segments.size() == 1 && segments.first().expr; }
    bool isConstant() const;
};

// Lança ExprError com o motivo.
ExprPtr parseExpression(const QString& text);
TextExpression parseTextExpression(const QString& text);

// Percorre a árvore (pré-ordem).
void forEachNode(const Expr& e, const std::function<void(const Expr&)>& fn);
void forEachNode(const TextExpression& t, const std::function<void(const Expr&)>& fn);

// O que a avaliação pede a quem renderiza.
class EvalEnv {
public:
    virtual ~EvalEnv() = default;
    virtual QVariant field(const Expr& e) = 0;
    virtual QVariant variable(const Expr& e) = 0;
    virtual QVariant special(const Expr& e) = 0;
    virtual QVariant aggregate(const Expr& e) = 0;
};

// Valores: QString, qint64, double, Money, QDate, QDateTime, QTime,
// QByteArray, bool; inválido = nulo. Erros (divisão por zero, tipo errado):
// ExprError.
QVariant evaluate(const Expr& e, EvalEnv& env);

// Soma, comparação e acúmulo usados também pelos agregados.
QVariant addValues(const QVariant& a, const QVariant& b);
// <0, 0, >0; nulos primeiro.
int compareValues(const QVariant& a, const QVariant& b);
bool isNumeric(const QVariant& v);
bool truthy(const QVariant& v);

// Valor como texto no formato pedido (pt-BR, independente do locale):
// moeda "R$ 1.234,56", número "1.234,56", data "31/12/2026", data e hora
// "31/12/2026 13:45:00", hora "13:45:00". Sem formato: texto como está,
// dinheiro "1.234,56", datas como acima, inteiros sem separador.
QString formatValue(const QVariant& v, const DisplayFormat& format = {});

} // namespace report
