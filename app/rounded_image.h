// An image clipped to rounded corners and scaled to cover its area; reports whether it
// loaded so that the view can show a fall-back instead.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QImage>
#include <QQuickItem>
#include <QSize>
#include <QUrl>

namespace lanternmoth {

class RoundedImage : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY sourceChanged)

public:
    explicit RoundedImage(QQuickItem* parent = nullptr);

    QUrl source() const { return _source; }
    void setSource(const QUrl& source);
    qreal radius() const { return _radius; }
    void setRadius(qreal radius);
    bool loaded() const { return _loaded; }

signals:
    void sourceChanged();
    void radiusChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void updatePolish() override;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;

private:
    QString sourcePath() const;
    void redraw();

    QUrl _source;
    qreal _radius = 0;
    bool _loaded = false;
    // The whole decoded picture, kept only until the first drawing of it: after that only
    // the drawing at the item's size stays (a 512-pixel picture decoded is 1 MiB).
    QImage _decoded;
    // The picture as drawn, in device pixels, waiting to become the texture; and the size
    // the texture was drawn at.
    QImage _drawn;
    QSize _drawnSize;
};

}  // namespace lanternmoth
