#include "core/AppContext.h"

#include "core/untDados.h"

#include <QProcess>

db::Db& AppContext::db() const
{
    return m_dados.Conexao();
}

bool QtProcessStarter::startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}
