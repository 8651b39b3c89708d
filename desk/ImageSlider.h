#pragma once

#include <QImage>
#include <QList>
#include <QWidget>

class QScrollBar;
class QVariantAnimation;

// Mostra uma imagem de uma coleção por vez, ajustada à área sem distorcer,
// com uma barra de rolagem vertical (uma posição por imagem), a roda do mouse
// e as setas para passar de uma a outra, e um esmaecimento entre elas.
class ImageSlider : public QWidget {
    Q_OBJECT
public:
    explicit ImageSlider(QWidget* parent = nullptr);

    void setImages(const QList<QImage>& images);   // mostra a primeira
    void clear() { setImages({}); }
    const QList<QImage>& images() const { return m_images; }
    int count() const { return int(m_images.size()); }
    int currentIndex() const { return m_index; }   // -1 sem imagens
    void setCurrentIndex(int index);

    QScrollBar* scrollBar() const { return m_scroll; }

Q_SIGNALS:
    void currentIndexChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRect imageArea() const;
    void drawImage(class QPainter& painter, int index, qreal opacity) const;

    QList<QImage> m_images;
    int m_index = -1;
    int m_previous = -1;
    qreal m_fade = 1.0;   // 0 = só a anterior, 1 = só a atual
    QScrollBar* m_scroll;
    QVariantAnimation* m_animation;
};
