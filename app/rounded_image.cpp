/*
 * Paints a picture, scaled to cover the item and clipped to rounded corners, into an image in
 * device pixels, then hands that to the scene graph as a texture. The setters and changes of size,
 * pixel ratio or window call redraw(), which schedules a polish. updatePolish() leaves its result
 * in `_drawn`, and updatePaintNode() uploads and empties it. `_drawnSize` outlives the upload, so
 * a polish that finds the same size does nothing.
 */
#include "rounded_image.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <utility>

namespace lanternmoth {

RoundedImage::RoundedImage(QQuickItem* parent) : QQuickItem(parent) {
    // Without this flag Qt Quick does not call updatePaintNode().
    setFlag(ItemHasContents);
}

QString RoundedImage::sourcePath() const {
    // Only the app's own resources are shown here: a small picture.
    return _source.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + _source.path()
                                                    : _source.toLocalFile();
}

void RoundedImage::setSource(const QUrl& source) {
    if (source == _source)
        return;
    _source = source;
    _decoded = QImage(sourcePath());
    // Remembered apart from the picture, because updatePolish() empties `_decoded` once it has
    // drawn.
    _loaded = !_decoded.isNull();
    emit sourceChanged();
    redraw();
}

void RoundedImage::setRadius(qreal radius) {
    if (qFuzzyCompare(radius, _radius))
        return;
    _radius = radius;
    emit radiusChanged();
    redraw();
}

void RoundedImage::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        redraw();
}

void RoundedImage::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange)
        redraw();
}

void RoundedImage::redraw() {
    _drawnSize = {};  // drawn again at the next polish
    polish();
    // Needed beside the polish: for a source that did not load updatePolish() returns early, and
    // only the paint pass removes the old node.
    update();
}

void RoundedImage::updatePolish() {
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize size(qRound(width() * ratio), qRound(height() * ratio));
    // Returning here leaves `_decoded` in place, so a picture set before the item has a size waits
    // for its first drawing.
    if (!_loaded || size.isEmpty() || size == _drawnSize)
        return;
    // Read again after a change of size: the picture is the app's own, read from memory.
    QImage picture = _decoded.isNull() ? QImage(sourcePath()) : std::move(_decoded);
    _decoded = QImage();
    if (picture.isNull())
        return;
    QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    const QRectF area(0, 0, size.width(), size.height());
    QPainterPath clip;
    // The radius grows with the area: 8 at a ratio of 2 is 16 device pixels.
    clip.addRoundedRect(area, _radius * ratio, _radius * ratio);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipPath(clip);
    // Cover the area, cropping the picture's overflow evenly on both sides.
    const QSizeF scaled =
        QSizeF(picture.size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding);
    // A 200 by 100 picture in a 60 by 60 area is scaled to 120 by 60; x is (60 - 120) / 2 = -30,
    // so 30 pixels fall away on each side.
    const QRectF target((area.width() - scaled.width()) / 2, (area.height() - scaled.height()) / 2,
                        scaled.width(), scaled.height());
    painter.drawImage(target, picture);
    painter.end();
    _drawn = std::move(drawn);
    _drawnSize = size;
    update();
}

// Qt Quick calls this while the GUI thread is blocked, so `_drawn` needs no lock. The returned
// node belongs to the scene graph; returning null after deleting the old one leaves nothing drawn.
QSGNode* RoundedImage::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<QSGImageNode*>(old);
    if (!_loaded || width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    if (!_drawn.isNull()) {
        if (!node) {
            node = window()->createImageNode();
            node->setOwnsTexture(true);
            node->setFiltering(QSGTexture::Linear);
        }
        // The texture keeps its own copy; the picture drawn is not kept beside it.
        node->setTexture(window()->createTextureFromImage(_drawn));
        _drawn = QImage();
    }
    if (!node)
        return nullptr;  // drawn at the next polish
    node->setRect(boundingRect());
    return node;
}

}  // namespace lanternmoth
