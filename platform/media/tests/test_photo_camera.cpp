// Adaptador Qt Multimedia sem nenhuma câmera na máquina: ligar falha sem
// travar nem mostrar nada, não há quadro, e a vista continua usável.
#include "platform/media/QtPhotoCamera.h"

#include <QCameraDevice>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using namespace media;

class TestPhotoCamera : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void semCamera_data()
    {
        QTest::addColumn<int>("indice");
        QTest::newRow("padrão") << -1;
        QTest::newRow("primeira") << 0;
        QTest::newRow("fora da lista") << 7;
    }
    void semCamera()
    {
        if (!QMediaDevices::videoInputs().isEmpty())
            QSKIP("esta máquina tem câmera");
        QFETCH(int, indice);
        QtPhotoCamera camera;
        QSignalSpy falhas(&camera, &PhotoCamera::failed);
        camera.setDeviceIndex(indice);
        QCOMPARE(camera.deviceIndex(), indice);
        QVERIFY(!camera.start());
        QVERIFY(!camera.isRunning());
        QVERIFY(!camera.grab());
        camera.pause();
        camera.stop();
        QVERIFY(!camera.start());   // de novo, sem efeito acumulado
        QCOMPARE(falhas.count(), 0);
    }

    // A vista pertence a quem a põe na janela; a câmera destruída antes não a leva.
    void vista()
    {
        QWidget janela;
        QWidget* vista = nullptr;
        {
            QtPhotoCamera camera;
            vista = camera.view();
            QCOMPARE(camera.view(), vista);
            vista->setParent(&janela);
            QImage quadro(4, 3, QImage::Format_RGB32);
            quadro.fill(Qt::red);
            static_cast<CameraView*>(vista)->setImage(quadro);
        }
        QCOMPARE(janela.findChild<CameraView*>(), vista);
        vista->resize(40, 30);
        const QImage pintada = vista->grab().toImage();
        QCOMPARE(pintada.pixelColor(20, 15), QColor(Qt::red));   // esticado até a borda
        QCOMPARE(pintada.pixelColor(39, 29), QColor(Qt::red));
    }
};

QTEST_MAIN(TestPhotoCamera)
#include "test_photo_camera.moc"
