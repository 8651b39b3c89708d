#include "platform/widgets/NumberEdit.h"

#include <QFocusEvent>
#include <QValidator>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Aceita, já na digitação, só números brasileiros que cabem na caixa: sinal
// opcional, pontos de milhar, vírgula e até `decimals` casas. O prefixo de
// exibição pode estar na frente (texto formatado).
class BrNumberValidator : public QValidator {
public:
    BrNumberValidator(QObject* parent) : QValidator(parent) {}
    int decimals = 2;
    int maxIntegerDigits = 14;
    bool allowNegative = true;
    QString prefix;

    State validate(QString& input, int&) const override
    {
        QStringView s(input);
        if (!prefix.isEmpty() && s.startsWith(prefix))
            s = s.mid(prefix.size());
        s = s.trimmed();
        if (s.isEmpty())
            return Intermediate;
        qsizetype i = 0;
        if (s[0] == u'-') {
            if (!allowNegative)
                return Invalid;
            ++i;
        }
        int intDigits = 0;
        int fracDigits = 0;
        bool comma = false;
        for (; i < s.size(); ++i) {
            const QChar c = s[i];
            if (c.isDigit() && c.unicode() < 128) {
                if (comma)
                    ++fracDigits;
                else
                    ++intDigits;
            } else if (c == u',' && !comma && decimals > 0) {
                comma = true;
            } else if (c == u'.' && !comma) {
                // milhar: conferido por parseBR quando o texto estiver completo
            } else {
                return Invalid;
            }
        }
        if (intDigits > maxIntegerDigits || fracDigits > decimals)
            return Invalid;
        if (intDigits + fracDigits == 0)
            return Intermediate;
        return Money::parseBR(s) ? Acceptable : Intermediate;
    }
};

}  // namespace

NumberEdit::NumberEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new BrNumberValidator(this));
    updateValidator();
    connect(this, &QLineEdit::textChanged, this, &NumberEdit::onTextChanged);
    setText(displayText(m_value));
}

void NumberEdit::setDecimals(int decimals)
{
    m_decimals = std::clamp(decimals, 0, 4);
    m_displayDecimals = std::min(m_displayDecimals, m_decimals);
    updateValidator();
    setValue(m_value);
}

void NumberEdit::setDisplayDecimals(int decimals)
{
    m_displayDecimals = std::clamp(decimals, 0, m_decimals);
    setValue(m_value);
}

void NumberEdit::setDisplayPrefix(const QString& prefix)
{
    m_prefix = prefix;
    updateValidator();
    setValue(m_value);
}

void NumberEdit::setMaxIntegerDigits(int digits)
{
    m_maxIntegerDigits = std::clamp(digits, 1, 14);
    updateValidator();
}

void NumberEdit::setAllowNegative(bool allow)
{
    m_allowNegative = allow;
    updateValidator();
}

void NumberEdit::updateValidator()
{
    auto* v = static_cast<BrNumberValidator*>(const_cast<QValidator*>(validator()));
    v->decimals = m_decimals;
    v->maxIntegerDigits = m_maxIntegerDigits;
    v->allowNegative = m_allowNegative;
    v->prefix = m_prefix;
}

void NumberEdit::setValue(Money value)
{
    // Só o que a caixa comporta: casas a mais são arredondadas aqui, uma vez.
    const qint64 unit = [this] {
        qint64 u = 1;
        for (int i = m_decimals; i < 4; ++i)
            u *= 10;
        return u;
    }();
    qint64 raw = value.raw();
    if (unit > 1) {
        const qint64 half = unit / 2;
        raw = raw >= 0 ? (raw + half) / unit * unit : -((-raw + half) / unit * unit);
    }
    m_value = Money::fromRaw(raw);
    m_formatting = true;
    setText(hasFocus() ? editText(m_value) : displayText(m_value));
    m_formatting = false;
}

QString NumberEdit::displayText(Money value) const
{
    QString s = value.toBR(m_decimals);
    if (m_decimals > m_displayDecimals) {
        const qsizetype comma = s.indexOf(u',');
        qsizetype end = s.size();
        while (end > comma + 1 + m_displayDecimals && s.at(end - 1) == u'0')
            --end;
        if (end == comma + 1)
            --end;   // sem casas: some a vírgula
        s.truncate(end);
    }
    return m_prefix + s;
}

QString NumberEdit::editText(Money value) const
{
    QString s = displayText(value).mid(m_prefix.size());
    s.remove(u'.');
    return s;
}

void NumberEdit::onTextChanged(const QString& text)
{
    if (m_formatting)
        return;
    QStringView s(text);
    if (!m_prefix.isEmpty() && s.startsWith(m_prefix))
        s = s.mid(m_prefix.size());
    s = s.trimmed();
    if (s.isEmpty()) {
        m_value = Money();
        return;
    }
    if (const auto parsed = Money::parseBR(s))
        m_value = *parsed;
}

void NumberEdit::focusInEvent(QFocusEvent* event)
{
    m_formatting = true;
    setText(editText(m_value));
    m_formatting = false;
    QLineEdit::focusInEvent(event);
}

void NumberEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Texto incompleto ("-", "12,") fica com o último número válido.
    m_formatting = true;
    setText(displayText(m_value));
    m_formatting = false;
}
