#pragma once

#include "platform/media/PhotoCamera.h"

#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QWidget>

// Câmera dos testes: entrega o quadro marcado, ou falha quando mandado.
// `calls` registra as operações na ordem ("start", "grab", "pause", "stop").
class FakePhotoCamera : public media::PhotoCamera {
    Q_OBJECT
public:
    QImage frame;               // nulo: grab() não tem quadro
    bool failStart = false;
    bool failGrab = false;
    QStringList calls;
    bool deviceIndexSet = false;

    void setDeviceIndex(int index) override
    {
        m_index = index;
        deviceIndexSet = true;
    }
    int deviceIndex() const override { return m_index; }
    bool start() override
    {
        calls << QStringLiteral("start");
        m_running = !failStart;
        return m_running;
    }
    std::optional<QImage> grab() override
    {
        calls << QStringLiteral("grab");
        if (!m_running || failGrab || frame.isNull())
            return std::nullopt;
        return frame;
    }
    void pause() override { calls << QStringLiteral("pause"); }
    void stop() override
    {
        calls << QStringLiteral("stop");
        m_running = false;
    }
    bool isRunning() const override { return m_running; }
    QWidget* view() override
    {
        if (!m_view)
            m_view = new QWidget;
        return m_view;
    }
    // Erro da câmera já ligada (aparelho retirado).
    void fail()
    {
        m_running = false;
        Q_EMIT failed();
    }

private:
    int m_index = -1;
    bool m_running = false;
    QPointer<QWidget> m_view;
};
