#include "desk/ImageSlider.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int kFadeMs = 250;

}  // namespace

ImageSlider::ImageSlider(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(160, 120);

    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName(QStringLiteral("scrollImagens"));
    m_scroll->setRange(0, 0);
    m_scroll->setPageStep(1);
    m_scroll->setEnabled(false);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(m_scroll);

    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(kFadeMs);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_fade = v.toReal();
        update();
    });

    connect(m_scroll, &QScrollBar::valueChanged, this, &ImageSlider::setCurrentIndex);
}

void ImageSlider::setImages(const QList<QImage>& images)
{
    m_animation->stop();
    m_images = images;
    m_index = m_images.isEmpty() ? -1 : 0;
    m_previous = -1;
    m_fade = 1.0;
    {
        const QSignalBlocker block(m_scroll);
        m_scroll->setRange(0, std::max(0, count() - 1));
        m_scroll->setValue(std::max(0, m_index));
        m_scroll->setEnabled(count() > 1);
    }
    update();
    Q_EMIT currentIndexChanged(m_index);
}

void ImageSlider::setCurrentIndex(int index)
{
    if (m_images.isEmpty())
        return;
    index = std::clamp(index, 0, count() - 1);
    if (index == m_index)
        return;
    m_previous = m_index;
    m_index = index;
    {
        const QSignalBlocker block(m_scroll);
        m_scroll->setValue(index);
    }
    m_animation->stop();
    m_fade = 0.0;
    m_animation->start();
    update();
    Q_EMIT currentIndexChanged(m_index);
}

QRect ImageSlider::imageArea() const
{
    QRect r = rect();
    r.setRight(r.right() - m_scroll->width());
    return r;
}

void ImageSlider::drawImage(QPainter& painter, int index, qreal opacity) const
{
    if (index < 0 || index >= count() || opacity <= 0)
        return;
    const QImage& image = m_images.at(index);
    const QRect area = imageArea();
    const QSize size = image.size().scaled(area.size(), Qt::KeepAspectRatio);
    QRect target(QPoint(), size);
    target.moveCenter(area.center());
    painter.setOpacity(opacity);
    painter.drawImage(target, image);
}

void ImageSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(imageArea(), palette().dark());
    drawImage(painter, m_previous, 1.0 - m_fade);
    drawImage(painter, m_index, m_fade);
}

void ImageSlider::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta != 0)
        setCurrentIndex(m_index + (delta < 0 ? 1 : -1));
    event->accept();
}

void ImageSlider::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Right:
    case Qt::Key_PageDown:
        setCurrentIndex(m_index + 1);
        break;
    case Qt::Key_Up:
    case Qt::Key_Left:
    case Qt::Key_PageUp:
        setCurrentIndex(m_index - 1);
        break;
    case Qt::Key_Home:
        setCurrentIndex(0);
        break;
    case Qt::Key_End:
        setCurrentIndex(count() - 1);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}
