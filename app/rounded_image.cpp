/*
 * Paints a picture cropped to fill a rounded rectangle, reading it in the setter and asking for a
 * repaint when the source or radius changes.
 */
#include "rounded_image.h"

#include <QPainter>
#include <QPainterPath>

namespace lanternmoth {

RoundedImage::RoundedImage(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void RoundedImage::setSource(const QUrl& source) {
    if (source == _source)
        return;
    _source = source;
    // Only the app's own resources are shown here: a small picture, read once.
    const QString path = source.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + source.path()
                                                                 : source.toLocalFile();
    // A failed load leaves a null image, which paint() skips; the image is set before
    // sourceChanged because that signal also announces loaded.
    _image = QImage(path);
    emit sourceChanged();
    update();
}

void RoundedImage::setRadius(qreal radius) {
    if (qFuzzyCompare(radius, _radius))
        return;
    _radius = radius;
    emit radiusChanged();
    update();
}

void RoundedImage::paint(QPainter* painter) {
    if (_image.isNull())
        return;
    const QRectF area(0, 0, width(), height());
    QPainterPath clip;
    clip.addRoundedRect(area, _radius, _radius);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setClipPath(clip);
    // Cover the area, cropping the picture's overflow evenly on both sides.
    const QSizeF scaled = QSizeF(_image.size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding);
    // A 200 by 100 picture in a 100 by 100 area stays 200 wide and starts at x = -50, so 50 units
    // are cut off on each side.
    const QRectF target((area.width() - scaled.width()) / 2, (area.height() - scaled.height()) / 2,
                        scaled.width(), scaled.height());
    painter->drawImage(target, _image);
}

}  // namespace lanternmoth
