// Tells when a press inside one area of the window lands outside a box within it (a tap
// beside the order list disarms an entry armed for deletion). It sees every press of the
// window before the items do and never takes it from them.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

namespace lanternmoth {

class PressOutsideFilter : public QObject {
    Q_OBJECT
    QML_ELEMENT

    // Presses inside this item count; others are not looked at.
    Q_PROPERTY(QQuickItem* area READ area WRITE setArea NOTIFY areaChanged)
    // A press inside this box is not outside; with no box on screen every press is.
    Q_PROPERTY(QQuickItem* box READ box WRITE setBox NOTIFY boxChanged)

public:
    explicit PressOutsideFilter(QObject* parent = nullptr);

    QQuickItem* area() const { return _area; }
    void setArea(QQuickItem* item);
    QQuickItem* box() const { return _box; }
    void setBox(QQuickItem* item);

    // A press in the area, in screen coordinates.
    Q_INVOKABLE void pressAt(QPointF screenPosition);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void areaChanged();
    void boxChanged();
    void pressedOutside();

private:
    void watchPressesIn(QQuickWindow* window);

    QPointer<QQuickItem> _area;
    QPointer<QQuickItem> _box;
    QPointer<QQuickWindow> _filteredWindow;
};

}  // namespace lanternmoth
