#include "platform/media/QtPhotoCamera.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPainter>
#include <QVideoFrame>
#include <QVideoSink>

namespace media {

// --- vista ---

CameraView::CameraView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CameraView::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void CameraView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Dark));
    if (!m_image.isNull())
        p.drawImage(rect(), m_image);
}

// --- câmera ---

QtPhotoCamera::QtPhotoCamera(QObject* parent) : PhotoCamera(parent) {}

QtPhotoCamera::~QtPhotoCamera()
{
    stop();
    if (m_view && !m_view->parent())
        delete m_view.data();
}

QWidget* QtPhotoCamera::view()
{
    if (!m_view)
        m_view = new CameraView;
    return m_view;
}

bool QtPhotoCamera::isRunning() const
{
    return m_camera && m_camera->error() == QCamera::NoError;
}

bool QtPhotoCamera::start()
{
    if (isRunning()) {
        m_paused = false;
        return true;
    }
    stop();
    const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
    if (devices.isEmpty())
        return false;
    QCameraDevice device = m_index >= 0 && m_index < devices.size() ? devices.at(m_index)
                                                                     : QMediaDevices::defaultVideoInput();
    if (device.isNull())
        device = devices.front();
    if (!m_session) {
        m_session = new QMediaCaptureSession(this);
        m_sink = new QVideoSink(this);
        m_session->setVideoSink(m_sink);
        connect(m_sink, &QVideoSink::videoFrameChanged, this, &QtPhotoCamera::onFrame);
    }
    m_camera = new QCamera(device, this);
    connect(m_camera, &QCamera::errorOccurred, this, &QtPhotoCamera::onError);
    m_session->setCamera(m_camera);
    m_last = QImage();
    m_paused = false;
    QCamera* camera = m_camera;
    m_starting = true;
    camera->start();
    m_starting = false;
    // Um erro já na partida chega aqui pelo sinal (que desligou) ou pelo estado.
    if (m_camera != camera || camera->error() != QCamera::NoError) {
        stop();
        return false;
    }
    return true;
}

std::optional<QImage> QtPhotoCamera::grab()
{
    if (!isRunning() || m_last.isNull())
        return std::nullopt;
    return m_last;
}

void QtPhotoCamera::stop()
{
    if (!m_camera)
        return;
    QCamera* camera = m_camera;
    m_camera = nullptr;
    camera->stop();
    m_session->setCamera(nullptr);
    camera->deleteLater();   // pode ser o emissor do erro que trouxe aqui
    m_last = QImage();
    m_paused = false;
}

void QtPhotoCamera::onFrame(const QVideoFrame& frame)
{
    if (m_paused || !m_camera)
        return;
    const QImage image = frame.toImage();
    if (image.isNull())
        return;
    m_last = image;
    if (m_view)
        m_view->setImage(image);
}

void QtPhotoCamera::onError()
{
    if (!m_camera)
        return;
    stop();
    if (!m_starting)
        Q_EMIT failed();   // na partida quem chamou start() já sabe pelo retorno
}

}  // namespace media
