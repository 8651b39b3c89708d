#include "common/DataIni.h"

#include "common/ConversionError.h"
#include "common/IniFile.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

const QString kSection = QStringLiteral("FIREBIRD");
constexpr qsizetype kMaxStoredDigits = 255;
constexpr qsizetype kMaxClearChars = 127;

quint16 nextKey(quint16 key, quint8 scrambled)
{
    return quint16((quint32(scrambled) + key) * DataIniScrambler::M + DataIniScrambler::A);
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

}  // namespace

QString Encrypt(const QString& S, quint16 Key)
{
    static const char digits[] = "0123456789ABCDEF";
    QString result;
    result.reserve(S.size() * 2);
    quint16 k = Key;
    for (QChar c : S) {
        const quint8 e = quint8((c.unicode() & 0xFF) ^ (k >> 8));
        result += QChar(digits[e >> 4]);
        result += QChar(digits[e & 0x0F]);
        k = nextKey(k, e);
    }
    return result;
}

QString Decrypt(const QString& S, quint16 Key)
{
    QString result;
    quint16 k = Key;
    for (qsizetype i = 0; i + 1 < S.size(); i += 2) {
        const int high = hexDigit(S.at(i));
        const int low = hexDigit(S.at(i + 1));
        if (high < 0 || low < 0)
            throw ConversionError(u"'" + S.mid(i, 2) + u"' não é um valor hexadecimal válido");
        const quint8 b = quint8(high * 16 + low);
        result += QChar(char16_t(b ^ (k >> 8)));
        k = nextKey(k, b);
    }
    return result;
}

bool DataIniStorable(const QString& text)
{
    return text.size() <= kMaxClearChars
           && std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

DataIniConnection readDataIni(const QString& path)
{
    const IniFile ini(path);
    DataIniConnection c;
    c.server = ini.read(kSection, u"Server");
    c.database = ini.read(kSection, u"Database");
    c.user = Decrypt(ini.read(kSection, u"User").left(kMaxStoredDigits), DataIniScrambler::Key);
    c.password =
        Decrypt(ini.read(kSection, u"Password").left(kMaxStoredDigits), DataIniScrambler::Key);
    return c;
}

bool writeDataIni(const QString& path, const DataIniConnection& connection, QString* error)
{
    if (!DataIniStorable(connection.user) || !DataIniStorable(connection.password)) {
        if (error)
            *error = QStringLiteral(
                "Usuário ou senha com caractere não permitido ou com mais de 127 caracteres!");
        return false;
    }
    IniFile ini(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const bool ok = ini.write(kSection, {{QStringLiteral("Server"), connection.server},
                                         {QStringLiteral("Database"), connection.database},
                                         {QStringLiteral("User"),
                                          Encrypt(connection.user, DataIniScrambler::Key)},
                                         {QStringLiteral("Password"),
                                          Encrypt(connection.password, DataIniScrambler::Key)}});
    if (!ok && error)
        *error = ini.errorString();
    return ok;
}

QString dataIniPath()
{
    return QCoreApplication::applicationDirPath() + u"/Data.ini";
}
