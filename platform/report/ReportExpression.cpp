#include "platform/report/ReportExpression.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace report {

namespace {

enum BinOp { OpAdd, OpSub, OpMul, OpDiv, OpEq, OpNe, OpLt, OpGt, OpLe, OpGe, OpAnd, OpOr };
enum UnOp { OpNeg, OpNot };

enum class Tok { End, Number, String, Ident, Quoted, LParen, RParen, Comma, Dot, Op, LAngle, RAngle };

struct Token {
    Tok type = Tok::End;
    QString text;
    int pos = 0;
};

bool isIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'#'; }

class Parser {
public:
    explicit Parser(const QString& s) : m_s(s) { next(); }

    ExprPtr parseAll()
    {
        ExprPtr e = parseOr();
        if (m_tok.type != Tok::End)
            fail(u"símbolo inesperado \""_s + m_tok.text + u'"');
        return e;
    }

private:
    [[noreturn]] void fail(const QString& why) const
    {
        throw ExprError(why + u" em \""_s + m_s + u'"');
    }

    void next()
    {
        const int n = int(m_s.size());
        while (m_pos < n && m_s[m_pos].isSpace())
            ++m_pos;
        m_tok = Token{};
        m_tok.pos = m_pos;
        if (m_pos >= n)
            return;
        const QChar c = m_s[m_pos];
        if (c.isDigit()) {
            int b = m_pos;
            while (m_pos < n && (m_s[m_pos].isDigit() || m_s[m_pos] == u'.'))
                ++m_pos;
            m_tok = {Tok::Number, m_s.mid(b, m_pos - b), b};
            return;
        }
        if (isIdentStart(c)) {
            int b = m_pos;
            while (m_pos < n && isIdentChar(m_s[m_pos]))
                ++m_pos;
            m_tok = {Tok::Ident, m_s.mid(b, m_pos - b), b};
            return;
        }
        if (c == u'\'' || c == u'"') {
            const QChar q = c;
            int b = m_pos++;
            QString text;
            for (;;) {
                if (m_pos >= n)
                    fail(q == u'\'' ? u"texto sem aspa final"_s : u"nome de campo sem aspa final"_s);
                if (m_s[m_pos] == q) {
                    if (m_pos + 1 < n && m_s[m_pos + 1] == q) {
                        text += q;
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                text += m_s[m_pos++];
            }
            m_tok = {q == u'\'' ? Tok::String : Tok::Quoted, text, b};
            return;
        }
        ++m_pos;
        switch (c.unicode()) {
        case '(': m_tok = {Tok::LParen, u"("_s, m_pos - 1}; return;
        case ')': m_tok = {Tok::RParen, u")"_s, m_pos - 1}; return;
        case ',': m_tok = {Tok::Comma, u","_s, m_pos - 1}; return;
        case '.': m_tok = {Tok::Dot, u"."_s, m_pos - 1}; return;
        case '+': case '-': case '*': case '/': case '=':
            m_tok = {Tok::Op, QString(c), m_pos - 1};
            return;
        case '!':
            // "!=" é o mesmo que "<>" (não precisa de escape dentro do XML).
            if (m_pos < n && m_s[m_pos] == u'=') {
                m_tok = {Tok::Op, u"<>"_s, m_pos - 1};
                ++m_pos;
                return;
            }
            fail(u"caractere inesperado \"!\""_s);
        case '<':
            if (m_pos < n && (m_s[m_pos] == u'>' || m_s[m_pos] == u'=')) {
                m_tok = {Tok::Op, QString(c) + m_s[m_pos], m_pos - 1};
                ++m_pos;
                return;
            }
            m_tok = {Tok::LAngle, u"<"_s, m_pos - 1};
            return;
        case '>':
            if (m_pos < n && m_s[m_pos] == u'=') {
                m_tok = {Tok::Op, u">="_s, m_pos - 1};
                ++m_pos;
                return;
            }
            m_tok = {Tok::RAngle, u">"_s, m_pos - 1};
            return;
        default:
            fail(u"caractere inesperado \""_s + c + u'"');
        }
    }

    bool isWord(const char* w) const
    {
        return m_tok.type == Tok::Ident && m_tok.text.compare(QLatin1StringView(w), Qt::CaseInsensitive) == 0;
    }

    static ExprPtr binary(int op, ExprPtr a, ExprPtr b)
    {
        auto e = std::make_shared<Expr>();
        e->kind = Expr::Binary;
        e->op = op;
        e->args = {std::move(a), std::move(b)};
        return e;
    }

    ExprPtr parseOr()
    {
        ExprPtr e = parseAnd();
        while (isWord("or")) {
            next();
            e = binary(OpOr, e, parseAnd());
        }
        return e;
    }
    ExprPtr parseAnd()
    {
        ExprPtr e = parseNot();
        while (isWord("and")) {
            next();
            e = binary(OpAnd, e, parseNot());
        }
        return e;
    }
    ExprPtr parseNot()
    {
        if (isWord("not")) {
            next();
            auto e = std::make_shared<Expr>();
            e->kind = Expr::Unary;
            e->op = OpNot;
            e->args = {parseNot()};
            return e;
        }
        return parseCompare();
    }
    ExprPtr parseCompare()
    {
        ExprPtr e = parseAdd();
        int op = -1;
        if (m_tok.type == Tok::Op) {
            if (m_tok.text == u"=") op = OpEq;
            else if (m_tok.text == u"<>") op = OpNe;
            else if (m_tok.text == u"<=") op = OpLe;
            else if (m_tok.text == u">=") op = OpGe;
        } else if (m_tok.type == Tok::LAngle) {
            op = OpLt;
        } else if (m_tok.type == Tok::RAngle) {
            op = OpGt;
        }
        if (op < 0)
            return e;
        next();
        return binary(op, e, parseAdd());
    }
    ExprPtr parseAdd()
    {
        ExprPtr e = parseMul();
        while (m_tok.type == Tok::Op && (m_tok.text == u"+" || m_tok.text == u"-")) {
            const int op = m_tok.text == u"+" ? OpAdd : OpSub;
            next();
            e = binary(op, e, parseMul());
        }
        return e;
    }
    ExprPtr parseMul()
    {
        ExprPtr e = parseUnary();
        while (m_tok.type == Tok::Op && (m_tok.text == u"*" || m_tok.text == u"/")) {
            const int op = m_tok.text == u"*" ? OpMul : OpDiv;
            next();
            e = binary(op, e, parseUnary());
        }
        return e;
    }
    ExprPtr parseUnary()
    {
        if (m_tok.type == Tok::Op && m_tok.text == u"-") {
            next();
            auto e = std::make_shared<Expr>();
            e->kind = Expr::Unary;
            e->op = OpNeg;
            e->args = {parseUnary()};
            return e;
        }
        return parsePrimary();
    }

    ExprPtr fieldRef(const QString& dataset)
    {
        // Depois do nome do conjunto: . "CAMPO"
        if (m_tok.type != Tok::Dot)
            fail(u"falta o ponto depois de "_s + dataset);
        next();
        if (m_tok.type != Tok::Quoted && m_tok.type != Tok::Ident)
            fail(u"falta o nome do campo entre aspas depois de "_s + dataset + u'.');
        auto e = std::make_shared<Expr>();
        e->kind = Expr::Field;
        e->dataset = dataset;
        e->name = m_tok.text;
        next();
        return e;
    }

    ExprPtr parsePrimary()
    {
        auto e = std::make_shared<Expr>();
        switch (m_tok.type) {
        case Tok::Number: {
            bool ok = false;
            if (m_tok.text.contains(u'.')) {
                e->literal = m_tok.text.toDouble(&ok);
            } else {
                e->literal = m_tok.text.toLongLong(&ok);
            }
            if (!ok)
                fail(u"número inválido \""_s + m_tok.text + u'"');
            next();
            return e;
        }
        case Tok::String:
            e->literal = m_tok.text;
            next();
            return e;
        case Tok::LParen: {
            next();
            ExprPtr inner = parseOr();
            if (m_tok.type != Tok::RParen)
                fail(u"falta \")\""_s);
            next();
            return inner;
        }
        case Tok::LAngle: {
            next();
            if (m_tok.type != Tok::Ident)
                fail(u"falta o nome do conjunto depois de \"<\""_s);
            const QString ds = m_tok.text;
            next();
            ExprPtr f = fieldRef(ds);
            if (m_tok.type != Tok::RAngle)
                fail(u"falta \">\" depois do campo"_s);
            next();
            return f;
        }
        case Tok::Ident: {
            const QString word = m_tok.text;
            next();
            if (m_tok.type == Tok::Dot)
                return fieldRef(word);
            if (m_tok.type == Tok::LParen)
                return call(word);
            static const struct { const char* name; SpecialVar v; } specials[] = {
                {"Page#", SpecialVar::Page}, {"TotalPages#", SpecialVar::TotalPages},
                {"Line#", SpecialVar::Line}, {"Date", SpecialVar::Date}, {"Time", SpecialVar::Time}};
            for (const auto& s : specials)
                if (word.compare(QLatin1StringView(s.name), Qt::CaseInsensitive) == 0) {
                    e->kind = Expr::Special;
                    e->op = int(s.v);
                    return e;
                }
            if (word.compare(u"true"_s, Qt::CaseInsensitive) == 0 || word.compare(u"false"_s, Qt::CaseInsensitive) == 0) {
                e->literal = word.compare(u"true"_s, Qt::CaseInsensitive) == 0;
                return e;
            }
            if (word.contains(u'#'))
                fail(u"nome desconhecido \""_s + word + u'"');
            e->kind = Expr::Variable;
            e->name = word;
            return e;
        }
        case Tok::End:
            fail(u"expressão incompleta"_s);
        default:
            fail(u"símbolo inesperado \""_s + m_tok.text + u'"');
        }
    }

    ExprPtr call(const QString& word)
    {
        const QString fn = word.toUpper();
        next();   // (
        auto e = std::make_shared<Expr>();
        if (m_tok.type != Tok::RParen) {
            for (;;) {
                e->args.append(parseOr());
                if (m_tok.type == Tok::Comma) {
                    next();
                    continue;
                }
                break;
            }
        }
        if (m_tok.type != Tok::RParen)
            fail(u"falta \")\" em "_s + fn);
        next();
        static const struct { const char* name; AggregateFn fn; } aggs[] = {
            {"SUM", AggregateFn::Sum}, {"COUNT", AggregateFn::Count}, {"AVG", AggregateFn::Avg},
            {"MIN", AggregateFn::Min}, {"MAX", AggregateFn::Max}};
        for (const auto& a : aggs)
            if (fn == QLatin1StringView(a.name)) {
                if (e->args.size() > 1 || (a.fn != AggregateFn::Count && e->args.size() != 1))
                    fail(fn + u" pede um argumento"_s);
                bool nested = false;
                for (const ExprPtr& arg : e->args)
                    forEachNode(*arg, [&](const Expr& n) { nested = nested || n.kind == Expr::Aggregate; });
                if (nested)
                    fail(u"agregado dentro de agregado"_s);
                e->kind = Expr::Aggregate;
                e->op = int(a.fn);
                e->name = fn;
                return e;
            }
        const struct { const char* name; int min, max; } funcs[] = {
            {"IIF", 3, 3}, {"UPPER", 1, 1}, {"LOWER", 1, 1}, {"TRIM", 1, 1}, {"FORMAT", 2, 3}};
        for (const auto& f : funcs)
            if (fn == QLatin1StringView(f.name)) {
                if (e->args.size() < f.min || e->args.size() > f.max)
                    fail(u"número de argumentos errado em "_s + fn);
                e->kind = Expr::Call;
                e->name = fn;
                return e;
            }
        fail(u"função desconhecida \""_s + word + u'"');
    }

    const QString& m_s;
    int m_pos = 0;
    Token m_tok;
};

int typeOf(const QVariant& v) { return v.metaType().id(); }
bool isMoney(const QVariant& v) { return typeOf(v) == qMetaTypeId<Money>(); }
bool isInt(const QVariant& v)
{
    const int t = typeOf(v);
    return t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::UInt || t == QMetaType::ULongLong;
}
bool isDouble(const QVariant& v) { return typeOf(v) == QMetaType::Double || typeOf(v) == QMetaType::Float; }
bool isText(const QVariant& v) { return typeOf(v) == QMetaType::QString; }

double toDouble(const QVariant& v)
{
    if (isMoney(v))
        return v.value<Money>().toDouble();
    return v.toDouble();
}

Money toMoney(const QVariant& v)
{
    if (isMoney(v))
        return v.value<Money>();
    if (isInt(v))
        return Money::fromRaw(v.toLongLong() * Money::kScale);
    return Money::fromDouble(v.toDouble());
}

const QLocale& brLocale()
{
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}

QString brNumber(double d, int decimals)
{
    if (!std::isfinite(d))
        return {};
    QString s = brLocale().toString(d, 'f', decimals);
    // "-0,00" não existe num relatório
    if (s.startsWith(u'-') && std::abs(d) * std::pow(10.0, decimals) < 0.5)
        s.remove(0, 1);
    return s;
}

QString moneyNumber(const Money& m, int decimals)
{
    return m.toBR(std::clamp(decimals, 0, 4));
}

QVariant numericOp(int op, const QVariant& a, const QVariant& b)
{
    if (isMoney(a) || isMoney(b)) {
        const Money ma = toMoney(a);
        switch (op) {
        case OpAdd: return QVariant::fromValue(ma + toMoney(b));
        case OpSub: return QVariant::fromValue(ma - toMoney(b));
        case OpMul:
            if (isMoney(a) && isMoney(b))
                return toDouble(a) * toDouble(b);
            if (isInt(a) || isInt(b))
                return QVariant::fromValue(isMoney(a) ? ma * b.toLongLong() : toMoney(b) * a.toLongLong());
            return QVariant::fromValue(Money::fromDouble(toDouble(a) * toDouble(b)));
        case OpDiv:
            if (toDouble(b) == 0)
                throw ExprError(u"divisão por zero"_s);
            if (isMoney(a) && isMoney(b))
                return toDouble(a) / toDouble(b);
            return QVariant::fromValue(Money::fromDouble(toDouble(a) / toDouble(b)));
        }
    }
    if (isInt(a) && isInt(b) && op != OpDiv) {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        switch (op) {
        case OpAdd: return x + y;
        case OpSub: return x - y;
        case OpMul: return x * y;
        }
    }
    const double x = toDouble(a), y = toDouble(b);
    switch (op) {
    case OpAdd: return x + y;
    case OpSub: return x - y;
    case OpMul: return x * y;
    case OpDiv:
        if (y == 0)
            throw ExprError(u"divisão por zero"_s);
        return x / y;
    }
    return {};
}

QDateTime asDateTime(const QVariant& v)
{
    if (typeOf(v) == QMetaType::QDate)
        return v.toDate().startOfDay();
    return v.toDateTime();
}

bool isDateLike(const QVariant& v)
{
    return typeOf(v) == QMetaType::QDate || typeOf(v) == QMetaType::QDateTime;
}

} // namespace

bool TextExpression::isConstant() const
{
    for (const Segment& s : segments)
        if (s.expr)
            return false;
    return true;
}

ExprPtr parseExpression(const QString& text)
{
    Parser p(text);
    return p.parseAll();
}

TextExpression parseTextExpression(const QString& text)
{
    TextExpression out;
    QString literal;
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c != u'[') {
            literal += c;
            ++i;
            continue;
        }
        if (i + 1 < n && text[i + 1] == u'[') {
            literal += u'[';
            i += 2;
            continue;
        }
        // Procura o "]" que fecha, pulando textos entre aspas.
        int j = i + 1;
        QChar quote;
        int depth = 1;
        for (; j < n; ++j) {
            const QChar d = text[j];
            if (!quote.isNull()) {
                if (d == quote)
                    quote = QChar();
                continue;
            }
            if (d == u'\'' || d == u'"')
                quote = d;
            else if (d == u'[')
                ++depth;
            else if (d == u']' && --depth == 0)
                break;
        }
        if (j >= n)
            throw ExprError(u"falta \"]\" em \""_s + text + u'"');
        if (!literal.isEmpty()) {
            out.segments.append({literal, nullptr});
            literal.clear();
        }
        const QString inner = text.mid(i + 1, j - i - 1);
        if (inner.trimmed().isEmpty())
            throw ExprError(u"expressão vazia em \""_s + text + u'"');
        out.segments.append({QString(), parseExpression(inner)});
        i = j + 1;
    }
    if (!literal.isEmpty())
        out.segments.append({literal, nullptr});
    return out;
}

void forEachNode(const Expr& e, const std::function<void(const Expr&)>& fn)
{
    fn(e);
    for (const ExprPtr& a : e.args)
        forEachNode(*a, fn);
}

void forEachNode(const TextExpression& t, const std::function<void(const Expr&)>& fn)
{
    for (const auto& s : t.segments)
        if (s.expr)
            forEachNode(*s.expr, fn);
}

bool isNumeric(const QVariant& v) { return isMoney(v) || isInt(v) || isDouble(v); }

bool truthy(const QVariant& v)
{
    if (!v.isValid())
        return false;
    if (typeOf(v) == QMetaType::Bool)
        return v.toBool();
    if (isMoney(v))
        return !v.value<Money>().isZero();
    if (isNumeric(v))
        return toDouble(v) != 0;
    if (isText(v))
        return !v.toString().isEmpty();
    return true;
}

QVariant addValues(const QVariant& a, const QVariant& b)
{
    if (!a.isValid())
        return b;
    if (!b.isValid())
        return a;
    if (isText(a) || isText(b) || !isNumeric(a) || !isNumeric(b))
        return QVariant(formatValue(a) + formatValue(b));
    return numericOp(OpAdd, a, b);
}

int compareValues(const QVariant& a, const QVariant& b)
{
    const bool na = !a.isValid(), nb = !b.isValid();
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    if (isMoney(a) && isMoney(b)) {
        const Money x = a.value<Money>(), y = b.value<Money>();
        return x < y ? -1 : (x == y ? 0 : 1);
    }
    if (isInt(a) && isInt(b)) {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (x == y ? 0 : 1);
    }
    if (isMoney(a) || isMoney(b)) {
        if (isNumeric(a) && isNumeric(b)) {
            const Money x = toMoney(a), y = toMoney(b);
            return x < y ? -1 : (x == y ? 0 : 1);
        }
    }
    if (isNumeric(a) && isNumeric(b)) {
        const double x = toDouble(a), y = toDouble(b);
        return x < y ? -1 : (x == y ? 0 : 1);
    }
    if (isDateLike(a) && isDateLike(b)) {
        const QDateTime x = asDateTime(a), y = asDateTime(b);
        return x < y ? -1 : (x == y ? 0 : 1);
    }
    if (typeOf(a) == QMetaType::QTime && typeOf(b) == QMetaType::QTime) {
        const QTime x = a.toTime(), y = b.toTime();
        return x < y ? -1 : (x == y ? 0 : 1);
    }
    if (typeOf(a) == QMetaType::Bool && typeOf(b) == QMetaType::Bool)
        return int(a.toBool()) - int(b.toBool());
    // Texto (ou tipos misturados): pelo texto exibido.
    const QString x = isText(a) ? a.toString() : formatValue(a);
    const QString y = isText(b) ? b.toString() : formatValue(b);
    const int c = x.compare(y);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QVariant evaluate(const Expr& e, EvalEnv& env)
{
    switch (e.kind) {
    case Expr::Literal:
        return e.literal;
    case Expr::Field:
        return env.field(e);
    case Expr::Variable:
        return env.variable(e);
    case Expr::Special:
        return env.special(e);
    case Expr::Aggregate:
        return env.aggregate(e);
    case Expr::Unary: {
        const QVariant v = evaluate(*e.args[0], env);
        if (e.op == OpNot)
            return !truthy(v);
        if (!v.isValid())
            return v;
        if (isMoney(v))
            return QVariant::fromValue(-v.value<Money>());
        if (isInt(v))
            return -v.toLongLong();
        if (isDouble(v))
            return -v.toDouble();
        throw ExprError(u"sinal de menos em valor que não é número"_s);
    }
    case Expr::Binary: {
        if (e.op == OpAnd)
            return truthy(evaluate(*e.args[0], env)) && truthy(evaluate(*e.args[1], env));
        if (e.op == OpOr)
            return truthy(evaluate(*e.args[0], env)) || truthy(evaluate(*e.args[1], env));
        const QVariant a = evaluate(*e.args[0], env);
        const QVariant b = evaluate(*e.args[1], env);
        switch (e.op) {
        case OpEq: return compareValues(a, b) == 0;
        case OpNe: return compareValues(a, b) != 0;
        case OpLt: return compareValues(a, b) < 0;
        case OpGt: return compareValues(a, b) > 0;
        case OpLe: return compareValues(a, b) <= 0;
        case OpGe: return compareValues(a, b) >= 0;
        case OpAdd:
            return addValues(a, b);
        default: {
            // Nulo vale zero na aritmética.
            const QVariant x = a.isValid() ? a : QVariant(qint64(0));
            const QVariant y = b.isValid() ? b : QVariant(qint64(0));
            if (!isNumeric(x) || !isNumeric(y))
                throw ExprError(u"conta com valor que não é número"_s);
            return numericOp(e.op, x, y);
        }
        }
    }
    case Expr::Call: {
        if (e.name == u"IIF")
            return truthy(evaluate(*e.args[0], env)) ? evaluate(*e.args[1], env) : evaluate(*e.args[2], env);
        const QVariant v = evaluate(*e.args[0], env);
        if (e.name == u"UPPER")
            return formatValue(v).toUpper();
        if (e.name == u"LOWER")
            return formatValue(v).toLower();
        if (e.name == u"TRIM")
            return formatValue(v).trimmed();
        if (e.name == u"FORMAT") {
            const QString kind = formatValue(evaluate(*e.args[1], env)).trimmed().toLower();
            DisplayFormat f;
            if (kind == u"currency") f.kind = FormatKind::Currency;
            else if (kind == u"number") f.kind = FormatKind::Number;
            else if (kind == u"date") f.kind = FormatKind::Date;
            else if (kind == u"datetime") f.kind = FormatKind::DateTime;
            else if (kind == u"time") f.kind = FormatKind::Time;
            else throw ExprError(u"formato desconhecido \""_s + kind + u"\" em FORMAT"_s);
            if (e.args.size() > 2)
                f.decimals = int(evaluate(*e.args[2], env).toLongLong());
            return formatValue(v, f);
        }
        throw ExprError(u"função desconhecida "_s + e.name);
    }
    }
    return {};
}

QString formatValue(const QVariant& v, const DisplayFormat& format)
{
    if (!v.isValid())
        return {};
    const int t = typeOf(v);
    const int dec = std::clamp(format.decimals, 0, 10);
    switch (format.kind) {
    case FormatKind::Currency:
    case FormatKind::Number:
        if (isNumeric(v) || t == QMetaType::QString) {
            QString num;
            if (isMoney(v) || isInt(v)) {
                num = dec <= 4 ? moneyNumber(toMoney(v), dec) : brNumber(toDouble(v), dec);
            } else if (isDouble(v)) {
                num = brNumber(v.toDouble(), dec);
            } else {
                // Texto com número (ponto decimal): como número; senão como está.
                bool ok = false;
                const double d = v.toString().trimmed().toDouble(&ok);
                if (!ok)
                    return v.toString();
                num = brNumber(d, dec);
            }
            return format.kind == FormatKind::Currency ? u"R$ "_s + num : num;
        }
        break;
    case FormatKind::Date:
        if (t == QMetaType::QDate)
            return v.toDate().toString(u"dd/MM/yyyy"_s);
        if (t == QMetaType::QDateTime)
            return v.toDateTime().date().toString(u"dd/MM/yyyy"_s);
        break;
    case FormatKind::DateTime:
        if (t == QMetaType::QDate)
            return v.toDate().toString(u"dd/MM/yyyy"_s);
        if (t == QMetaType::QDateTime)
            return v.toDateTime().toString(u"dd/MM/yyyy hh:mm:ss"_s);
        break;
    case FormatKind::Time:
        if (t == QMetaType::QDateTime)
            return v.toDateTime().time().toString(u"hh:mm:ss"_s);
        if (t == QMetaType::QTime)
            return v.toTime().toString(u"hh:mm:ss"_s);
        break;
    case FormatKind::None:
        break;
    }
    if (t == QMetaType::QString)
        return v.toString();
    if (isMoney(v))
        return moneyNumber(v.value<Money>(), 2);
    if (isInt(v))
        return QString::number(v.toLongLong());
    if (isDouble(v)) {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return {};
        QString s = brLocale().toString(d, 'f', QLocale::FloatingPointShortest);
        return s == u"-0" ? u"0"_s : s;
    }
    if (t == QMetaType::QDate)
        return v.toDate().toString(u"dd/MM/yyyy"_s);
    if (t == QMetaType::QDateTime)
        return v.toDateTime().toString(u"dd/MM/yyyy hh:mm:ss"_s);
    if (t == QMetaType::QTime)
        return v.toTime().toString(u"hh:mm:ss"_s);
    if (t == QMetaType::Bool)
        return v.toBool() ? u"Sim"_s : u"Não"_s;
    if (t == QMetaType::QByteArray)
        return {};
    return v.toString();
}

} // namespace report
