#include "core/untDados.h"
#include "common/ServerErrors.h"

#include "common/ConversionError.h"
#include "common/DataIni.h"
#include "core/untConfiguracaoBD.h"
#include "platform/db/DataIniConnection.h"
#include "platform/widgets/Dialogs.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace {
TDados* g_dados = nullptr;
}

TDados* Dados()
{
    return g_dados;
}

void setDados(TDados* dados)
{
    g_dados = dados;
}

TDados::TDados(Dialogs& dialogs, Clock& clock, QObject* parent)
    : QObject(parent), m_dialogs(dialogs), m_clock(clock)
{
}

TDados::~TDados()
{
    if (g_dados == this)
        g_dados = nullptr;
}

QString TDados::programDir() const
{
    return m_programDir.isEmpty() ? QCoreApplication::applicationDirPath() : m_programDir;
}

QString TDados::dataIniPath() const
{
    return programDir() + u"/Data.ini"_s;
}

QString TDados::Encrypt(const QString& S)
{
    return ::Encrypt(S, DataIniScrambler::Key);
}

QString TDados::Decrypt(const QString& S)
{
    return ::Decrypt(S.left(255), DataIniScrambler::Key);
}

void TDados::Conectar()
{
    m_db.close();
    m_db.open(db::connectionFromDataIni(dataIniPath()));
    Q_EMIT conexaoAlterada();
}

void TDados::conectar(const db::ConnectionParams& params)
{
    m_db.open(params);
    Q_EMIT conexaoAlterada();
}

QString TDados::falhaConexaoTexto(const QString& motivoDoServidor)
{
    QString text = u"Ocorreu uma Falha na conexão com o Banco de Dados! Verifique as configurações"_s;
    // O motivo que o servidor deu, quando é um dos conhecidos, em português.
    if (classifyServerError(motivoDoServidor) != ServerErrorKind::Unknown)
        text += u"\n\n"_s + explainServerError(motivoDoServidor);
    return text;
}

void TDados::DataModuleCreate()
{
    QString motivo;
    try {
        Conectar();
        return;
    } catch (const db::Error& e) {
        motivo = e.text();
    } catch (const ConversionError&) {
    }
    m_db.close();
    m_dialogs.info(falhaConexaoTexto(motivo));
    TfrmConfiguracaoBD dialog(*this);
    m_dialogs.execModal(dialog);
}
