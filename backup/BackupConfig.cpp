#include "backup/BackupConfig.h"

#include "common/ConversionError.h"
#include "common/DataIni.h"
#include "common/IniFile.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kBanco = u"BACKUP_BANCO"_s;
const QString kXmlSaida = u"BACKUP_XML_SAIDA"_s;
const QString kXmlEntrada = u"BACKUP_XML_ENTRADA"_s;
const QString kComum = u"ARQUIVO_COMUM"_s;
constexpr qsizetype kMaxStoredDigits = 255;

QString flag(bool on)
{
    return on ? u"S"_s : u"N"_s;
}

}  // namespace

int parseDiasApaga(const QString& text)
{
    bool ok = false;
    const int days = text.trimmed().toInt(&ok);
    if (!ok)
        return kDiasApagaPadrao;
    return std::clamp(days, kDiasApagaMin, kDiasApagaMax);
}

QString configIniPath(const QString& programFolder)
{
    return programFolder + u"/Config.ini"_s;
}

BackupSettings readBackupConfig(const QString& path)
{
    const IniFile ini(path);
    BackupSettings s;
    s.servidor = ini.read(kBanco, u"servidor");
    s.backup = ini.read(kBanco, u"backup");
    s.automatico = ini.read(kBanco, u"automatico") == u"S";
    s.apagaBkp = ini.read(kBanco, u"apaga_bkp") == u"S";
    s.diasApagaBkp = parseDiasApaga(ini.read(kBanco, u"dias_apaga_bkp"));
    try {
        s.senha = Decrypt(ini.read(kBanco, u"senha").left(kMaxStoredDigits), DataIniScrambler::Key);
    } catch (const ConversionError&) {
        s.senha.clear();
    }
    s.xmlSaidaCaminho = ini.read(kXmlSaida, u"caminho");
    s.xmlSaidaSalvar = ini.read(kXmlSaida, u"salvar");
    s.xmlEntradaCaminho = ini.read(kXmlEntrada, u"caminho");
    s.xmlEntradaSalvar = ini.read(kXmlEntrada, u"salvar");
    for (int i = 0; i < 4; ++i)
        s.comumCaminho[i] = ini.read(kComum, QString(u"caminho"_s + QString::number(i + 1)));
    s.comumSalvar = ini.read(kComum, u"salvar");
    return s;
}

bool writeBackupConfig(const QString& path, const BackupSettings& s, QString* error)
{
    if (!DataIniStorable(s.senha)) {
        if (error)
            *error = u"A senha do banco tem caractere não permitido ou mais de 127 caracteres; "
                     "as configurações não foram gravadas."_s;
        return false;
    }
    IniFile ini(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    IniFile::Entries comum;
    for (int i = 0; i < 4; ++i)
        comum.append({u"caminho"_s + QString::number(i + 1), s.comumCaminho[i]});
    comum.append({u"salvar"_s, s.comumSalvar});

    const bool ok =
        ini.write(kBanco, {{u"servidor"_s, s.servidor},
                           {u"backup"_s, s.backup},
                           {u"automatico"_s, flag(s.automatico)},
                           {u"apaga_bkp"_s, flag(s.apagaBkp)},
                           {u"dias_apaga_bkp"_s, QString::number(s.diasApagaBkp)},
                           {u"senha"_s, Encrypt(s.senha, DataIniScrambler::Key)}}) &&
        ini.write(kXmlSaida, {{u"caminho"_s, s.xmlSaidaCaminho}, {u"salvar"_s, s.xmlSaidaSalvar}}) &&
        ini.write(kXmlEntrada, {{u"caminho"_s, s.xmlEntradaCaminho}, {u"salvar"_s, s.xmlEntradaSalvar}}) &&
        ini.write(kComum, comum);
    if (!ok && error)
        *error = ini.errorString();
    return ok;
}
