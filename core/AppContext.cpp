#include "core/AppContext.h"

#include "core/untDados.h"
#include "platform/media/QtPhotoCamera.h"

#include <QProcess>

db::Db& AppContext::db() const
{
    return m_dados.Conexao();
}

bool QtProcessStarter::startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

std::unique_ptr<media::PhotoCamera> AppContext::createPhotoCamera() const
{
    if (m_photoCameras)
        if (std::unique_ptr<media::PhotoCamera> camera = m_photoCameras())
            return camera;
    return std::make_unique<media::QtPhotoCamera>();
}
