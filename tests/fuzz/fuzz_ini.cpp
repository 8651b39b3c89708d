// Leitor e gravador de INI sobre um arquivo qualquer: ler não quebra, e gravar
// uma chave muda só essa chave.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "common/IniFile.h"

#include <QRegularExpression>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// Seções e chaves que aparecem no próprio texto, mais umas fixas.
QList<std::pair<QString, QString>> probes(const QString& text)
{
    QList<std::pair<QString, QString>> out{{u"FIREBIRD"_s, u"Server"_s}, {u"BACKUP_BANCO"_s, u"senha"_s}};
    QString section;
    const QStringList lines = text.split(u'\n');
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            if (close > 0)
                section = line.mid(1, close - 1).trimmed();
        } else if (const qsizetype eq = line.indexOf(u'='); eq > 0 && !section.isEmpty()) {
            out.append({section, line.left(eq).trimmed()});
        }
        if (out.size() >= 10)
            break;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApp();
    const QString path = fuzz::workFile(u"fuzz.ini"_s);
    fuzz::writeFile(path, data, size);

    IniFile ini(path);
    const auto keys = probes(QString::fromLatin1(fuzz::bytes(data, size)));
    QStringList before;
    for (const auto& [s, k] : keys)
        before.append(ini.read(s, k));

    // Grava a primeira chave encontrada (ou uma fixa) e confere.
    const auto& [section, key] = keys.size() > 2 ? keys.at(2) : keys.at(0);
    const QString value = u"valor gravado"_s;
    if (!ini.write(section, key, value))
        return 0;
    FUZZ_CHECK(ini.read(section, key) == value);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const auto& [s, k] = keys.at(i);
        if (s.compare(section, Qt::CaseInsensitive) == 0 && k.compare(key, Qt::CaseInsensitive) == 0)
            continue;
        const QString after = ini.read(s, k);
        if (after != before.at(i))
            std::fprintf(stderr, "[%s] %s: '%s' virou '%s' ao gravar [%s] %s\n", qPrintable(s), qPrintable(k),
                         qPrintable(before.at(i)), qPrintable(after), qPrintable(section), qPrintable(key));
        FUZZ_CHECK(after == before.at(i));
    }
    return 0;
}
