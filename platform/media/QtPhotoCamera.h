#pragma once

#include "platform/media/PhotoCamera.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class QCamera;
class QMediaCaptureSession;
class QVideoFrame;
class QVideoSink;

namespace media {

// Vista da câmera: o último quadro esticado para caber no controle.
class CameraView : public QWidget {
    Q_OBJECT
public:
    explicit CameraView(QWidget* parent = nullptr);
    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

// Webcam pelo Qt Multimedia: QCamera numa QMediaCaptureSession que entrega os
// quadros a um QVideoSink; o último quadro vai para a vista e é o que grab()
// devolve. A sessão só é criada ao ligar, então uma máquina sem câmera (ou sem
// os plug-ins do GStreamer) só fica sabendo disso em start(), que devolve falso.
class QtPhotoCamera : public PhotoCamera {
    Q_OBJECT
public:
    explicit QtPhotoCamera(QObject* parent = nullptr);
    ~QtPhotoCamera() override;

    void setDeviceIndex(int index) override { m_index = index; }
    int deviceIndex() const override { return m_index; }
    bool start() override;
    std::optional<QImage> grab() override;
    void pause() override { m_paused = true; }
    void stop() override;
    bool isRunning() const override;
    QWidget* view() override;

private:
    void onFrame(const QVideoFrame& frame);
    void onError();

    int m_index = -1;
    bool m_paused = false;
    bool m_starting = false;
    QImage m_last;
    QPointer<CameraView> m_view;
    QMediaCaptureSession* m_session = nullptr;   // criados ao ligar, filhos deste objeto
    QVideoSink* m_sink = nullptr;
    QCamera* m_camera = nullptr;                 // ligada: não nula
};

}  // namespace media
