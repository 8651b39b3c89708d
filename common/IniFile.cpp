#include "common/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

namespace {

const QByteArray kBom("\xEF\xBB\xBF");

enum class LineKind { Other, Section, Key };

struct Line {
    qsizetype start = 0;       // primeiro byte da linha
    qsizetype contentEnd = 0;  // fim do conteúdo, antes de "\r\n" ou "\n"
    qsizetype end = 0;         // depois da quebra de linha (= contentEnd na última sem quebra)
    LineKind kind = LineKind::Other;
    QString name;              // nome da seção ou da chave, sem espaços nas pontas
    QString value;             // valor da chave, sem espaços nas pontas
};

// O arquivo inteiro em bytes, com as linhas já interpretadas.
struct Document {
    QByteArray data;
    bool utf8 = true;
    QByteArray eol = "\r\n";
    QList<Line> lines;

    QString decode(QByteArrayView bytes) const
    {
        return utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    }

    void parse()
    {
        const qsizetype bom = data.startsWith(kBom) ? kBom.size() : 0;
        QStringDecoder validator(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = validator.decode(QByteArrayView(data).sliced(bom));  // decodifica já
        utf8 = !validator.hasError();
        const qsizetype firstLf = data.indexOf('\n');
        if (firstLf >= 0)
            eol = (firstLf > 0 && data.at(firstLf - 1) == '\r') ? QByteArray("\r\n") : QByteArray("\n");

        lines.clear();
        qsizetype pos = bom;
        while (pos < data.size()) {
            Line line;
            line.start = pos;
            const qsizetype lf = data.indexOf('\n', pos);
            line.end = lf < 0 ? data.size() : lf + 1;
            line.contentEnd = lf < 0 ? data.size() : lf;
            if (line.contentEnd > line.start && data.at(line.contentEnd - 1) == '\r')
                --line.contentEnd;
            classify(line);
            lines.append(line);
            pos = line.end;
        }
    }

    void classify(Line& line) const
    {
        const QString text =
            decode(QByteArrayView(data).sliced(line.start, line.contentEnd - line.start)).trimmed();
        if (text.startsWith(u'[')) {
            const qsizetype close = text.indexOf(u']');
            if (close > 0) {
                line.kind = LineKind::Section;
                line.name = text.mid(1, close - 1).trimmed();
            }
            return;
        }
        if (text.startsWith(u';'))
            return;
        const qsizetype eq = text.indexOf(u'=');
        if (eq <= 0)
            return;
        line.name = text.left(eq).trimmed();
        if (line.name.isEmpty())
            return;
        line.kind = LineKind::Key;
        line.value = text.mid(eq + 1).trimmed();
    }

    // Índice da linha da chave (primeira ocorrência em qualquer seção com esse nome), ou -1.
    qsizetype findKey(QStringView section, QStringView key) const
    {
        bool inSection = false;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const Line& l = lines.at(i);
            if (l.kind == LineKind::Section)
                inSection = QStringView(l.name).compare(section, Qt::CaseInsensitive) == 0;
            else if (inSection && l.kind == LineKind::Key
                     && QStringView(l.name).compare(key, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }

    // Índice da última linha não vazia da primeira seção com esse nome, ou -1.
    qsizetype sectionTail(QStringView section) const
    {
        qsizetype tail = -1;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const Line& l = lines.at(i);
            if (l.kind == LineKind::Section) {
                if (tail >= 0)
                    return tail;
                if (QStringView(l.name).compare(section, Qt::CaseInsensitive) == 0)
                    tail = i;
            } else if (tail >= 0 && l.contentEnd > l.start
                       && !decode(QByteArrayView(data).sliced(l.start, l.contentEnd - l.start))
                               .trimmed()
                               .isEmpty()) {
                tail = i;
            }
        }
        return tail;
    }

    // Um arquivo Latin-1 que vai receber um caractere fora do Latin-1 passa
    // inteiro para UTF-8 (as linhas continuam as mesmas, só os bytes mudam).
    void makeEncodable(const QString& text)
    {
        if (utf8 || std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0xFF; }))
            return;
        const qsizetype bom = data.startsWith(kBom) ? kBom.size() : 0;
        data = data.left(bom) + QString::fromLatin1(QByteArrayView(data).sliced(bom)).toUtf8();
        parse();
    }

    QByteArray encode(const QString& text) const { return utf8 ? text.toUtf8() : text.toLatin1(); }

    void set(QStringView section, const QString& key, const QString& value)
    {
        const qsizetype keyLine = findKey(section, key);
        const qsizetype tail = keyLine >= 0 ? -1 : sectionTail(section);
        const QString eolText = QString::fromLatin1(eol);
        QString text = (keyLine >= 0 ? lines.at(keyLine).name : key) + u'=' + value;
        if (keyLine < 0 && tail < 0)
            text = u'[' + section.toString() + u']' + eolText + text + eolText;
        makeEncodable(text);
        const QByteArray bytes = encode(text);

        if (keyLine >= 0) {
            const Line& l = lines.at(keyLine);
            data.replace(l.start, l.contentEnd - l.start, bytes);
        } else if (tail >= 0) {
            const Line& l = lines.at(tail);
            // Última linha do arquivo, sem "\n" (um "\r" solto no fim não é quebra).
            if (l.end == data.size() && !data.endsWith('\n'))
                data.insert(l.end, eol + bytes);
            else
                data.insert(l.end, bytes + eol);
        } else {
            if (!data.isEmpty() && !data.endsWith('\n') && data != kBom)
                data += eol;
            data += bytes;
        }
        keepLatin1Meaning();
        parse();
    }

    // Num arquivo Latin-1 com trechos que também são UTF-8 válido, a linha
    // trocada pode levar o único byte inválido: o arquivo passaria a ser lido
    // como UTF-8 e as outras chaves mudariam de texto. Nesse caso ele passa
    // inteiro para UTF-8, com o mesmo texto de antes.
    void keepLatin1Meaning()
    {
        if (utf8)
            return;
        const qsizetype bom = data.startsWith(kBom) ? kBom.size() : 0;
        const QByteArrayView body = QByteArrayView(data).sliced(bom);
        if (std::all_of(body.begin(), body.end(), [](char b) { return uchar(b) < 0x80; }))
            return;
        QStringDecoder validator(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = validator.decode(body);   // decodifica já
        (void)decoded;
        if (!validator.hasError())
            data = data.left(bom) + QString::fromLatin1(body).toUtf8();
    }
};

QString invalidName(QStringView section, QStringView key, const QString& value)
{
    if (section.trimmed().isEmpty() || section.contains(u']') || section.contains(u'\n')
        || section.contains(u'\r'))
        return u"nome de seção inválido: [" + section.toString() + u']';
    const QStringView k = key.trimmed();
    if (k.isEmpty() || k.contains(u'=') || k.contains(u'\n') || k.contains(u'\r')
        || k.startsWith(u'[') || k.startsWith(u';'))
        return u"nome de chave inválido: " + key.toString();
    if (value.contains(u'\n') || value.contains(u'\r'))
        return u"o valor da chave " + k.toString() + u" tem quebra de linha";
    return {};
}

}  // namespace

IniFile::IniFile(QString path, std::optional<QFileDevice::Permissions> mode)
    : m_path(std::move(path)), m_mode(mode)
{
}

QString IniFile::read(QStringView section, QStringView key) const
{
    return find(section, key).value_or(QString());
}

std::optional<QString> IniFile::find(QStringView section, QStringView key) const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Document doc;
    doc.data = file.readAll();
    doc.parse();
    const qsizetype i = doc.findKey(section.trimmed(), key.trimmed());
    if (i < 0)
        return std::nullopt;
    return doc.lines.at(i).value;
}

bool IniFile::write(QStringView section, QStringView key, const QString& value)
{
    return write(section, Entries{{key.toString(), value}});
}

bool IniFile::write(QStringView section, const Entries& entries)
{
    m_error.clear();
    const QString failure = u"Não foi possível gravar o arquivo " + m_path + u": ";
    for (const auto& [key, value] : entries) {
        const QString invalid = invalidName(section, key, value);
        if (!invalid.isEmpty()) {
            m_error = failure + invalid;
            return false;
        }
    }

    Document doc;
    QFile current(m_path);
    if (current.exists()) {
        if (!current.open(QIODevice::ReadOnly)) {
            m_error = failure + current.errorString();
            return false;
        }
        doc.data = current.readAll();
        current.close();
    }
    doc.parse();
    const QStringView trimmedSection = section.trimmed();
    for (const auto& [key, value] : entries)
        doc.set(trimmedSection, key.trimmed(), value);

    QSaveFile out(m_path);
    if (!out.open(QIODevice::WriteOnly)) {
        m_error = failure + out.errorString();
        return false;
    }
    if (m_mode && !out.setPermissions(*m_mode)) {
        m_error = failure + out.errorString();
        out.cancelWriting();
        return false;
    }
    if (out.write(doc.data) != doc.data.size() || !out.commit()) {
        m_error = failure + out.errorString();
        return false;
    }
    return true;
}
