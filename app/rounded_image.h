// An image clipped to rounded corners and scaled to cover its area; reports whether it
// loaded so that the view can show a fall-back instead.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>

namespace lanternmoth {

class RoundedImage : public QQuickPaintedItem {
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
    bool loaded() const { return !_image.isNull(); }

    void paint(QPainter* painter) override;

signals:
    void sourceChanged();
    void radiusChanged();

private:
    QUrl _source;
    QImage _image;
    qreal _radius = 0;
};

}  // namespace lanternmoth
