#pragma once

#include <QImage>
#include <QObject>

#include <optional>

class QWidget;

namespace media {

// A webcam da estação, como a tela de cadastro a usa: escolher o aparelho,
// ligar (imagem ao vivo na vista), tirar o quadro atual, congelar, desligar.
// Nada aqui mostra mensagens: quem chama decide o que uma falha faz.
class PhotoCamera : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Índice na lista das câmeras de vídeo da máquina; fora da lista (-1
    // incluído), a câmera padrão.
    virtual void setDeviceIndex(int index) = 0;
    virtual int deviceIndex() const = 0;

    // Liga a câmera e a imagem ao vivo. Falso quando não pôde ligar (sem
    // aparelho, aparelho ocupado ou com erro).
    virtual bool start() = 0;
    // O quadro atual (o último que a câmera entregou); nada se ainda não
    // chegou nenhum ou se a câmera não está ligada.
    virtual std::optional<QImage> grab() = 0;
    // Congela a vista no último quadro (a câmera continua ligada).
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

    // A vista ao vivo. Quem a põe numa janela passa a ser o dono; a câmera
    // deixa de usá-la quando ela é destruída.
    virtual QWidget* view() = 0;

Q_SIGNALS:
    // Erro depois de ligada (aparelho retirado, falha da captura).
    void failed();
};

}  // namespace media
