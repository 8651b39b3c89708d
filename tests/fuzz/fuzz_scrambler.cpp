// Embaralhador do Data.ini e do Config.ini: decifrar texto qualquer, ida e
// volta, e a leitura dos dois arquivos inteiros.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "backup/BackupConfig.h"
#include "common/ConversionError.h"
#include "common/DataIni.h"

using namespace Qt::Literals::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApp();
    const QString text = QString::fromLatin1(fuzz::bytes(data, size));

    // Decifrar: hexadecimal válido volta a ser o mesmo texto ao cifrar.
    try {
        const QString clear = Decrypt(text, DataIniScrambler::Key);
        FUZZ_CHECK(clear.size() == text.size() / 2);
        FUZZ_CHECK(Encrypt(clear, DataIniScrambler::Key) == text.left(text.size() / 2 * 2).toUpper());
    } catch (const ConversionError&) {
    }
    // Cifrar: só dígitos hexadecimais maiúsculos, e decifra de volta.
    const QString scrambled = Encrypt(text, DataIniScrambler::Key);
    FUZZ_CHECK(scrambled.size() == text.size() * 2);
    for (const QChar c : scrambled)
        FUZZ_CHECK((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'));
    FUZZ_CHECK(Decrypt(scrambled, DataIniScrambler::Key) == text);

    // Os dois arquivos inteiros vindos da entrada.
    const QString path = fuzz::workFile(u"fuzz-scrambler.ini"_s);
    fuzz::writeFile(path, data, size);
    try {
        const DataIniConnection c = readDataIni(path);
        FUZZ_CHECK(c.user.size() <= 128 && c.password.size() <= 128);
    } catch (const ConversionError&) {
    }
    const BackupSettings s = readBackupConfig(path);
    FUZZ_CHECK(s.diasApagaBkp >= kDiasApagaMin && s.diasApagaBkp <= kDiasApagaMax);
    FUZZ_CHECK(s.senha.size() <= 128);

    // Gravar usuário e senha tirados da entrada e ler de volta.
    const QString user = text.left(text.size() / 2).left(127);
    const QString password = text.mid(text.size() / 2).left(127);
    const QString out = fuzz::workFile(u"fuzz-data.ini"_s);
    QFile::remove(out);
    if (writeDataIni(out, {u"Localhost"_s, u"C:\\Dados"_s, user, password})) {
        const DataIniConnection back = readDataIni(out);
        FUZZ_CHECK(back.user == user);
        FUZZ_CHECK(back.password == password);
    }
    return 0;
}
