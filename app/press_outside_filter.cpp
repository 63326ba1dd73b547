/*
 * Filters the events of the window that holds the area, and emits pressedOutside() for mouse
 * presses that fall in the area but not in the box. The filter moves along when the area changes
 * window, so one window at most is watched at a time. pressAt() makes the box test alone and takes
 * the area for granted.
 */
#include "press_outside_filter.h"

#include <QMouseEvent>

namespace lanternmoth {

PressOutsideFilter::PressOutsideFilter(QObject* parent) : QObject(parent) {}

void PressOutsideFilter::setArea(QQuickItem* item) {
    if (_area == item)
        return;
    // Without this the old area's windowChanged would still move the filter to its window.
    if (_area)
        disconnect(_area, nullptr, this, nullptr);
    _area = item;
    if (item) {
        connect(item, &QQuickItem::windowChanged, this, &PressOutsideFilter::watchPressesIn);
        watchPressesIn(item->window());
    } else {
        watchPressesIn(nullptr);
    }
    emit areaChanged();
}

void PressOutsideFilter::setBox(QQuickItem* item) {
    if (_box == item)
        return;
    _box = item;
    emit boxChanged();
}

void PressOutsideFilter::watchPressesIn(QQuickWindow* window) {
    if (_filteredWindow)
        _filteredWindow->removeEventFilter(this);
    _filteredWindow = window;
    if (window)
        window->installEventFilter(this);
}

bool PressOutsideFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _filteredWindow && event->type() == QEvent::MouseButtonPress && _area &&
        _area->isVisible()) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (_area->contains(_area->mapFromScene(press->scenePosition())))
            pressAt(press->globalPosition());
    }
    // The base class answers false, so the press goes on to the items.
    return QObject::eventFilter(watched, event);
}

void PressOutsideFilter::pressAt(QPointF screenPosition) {
    QQuickItem* box = _box;
    if (box && box->isVisible() && box->window() && box->width() > 0 && box->height() > 0) {
        // For a box at x 100 that is 50 wide, 100 is inside and 150 is outside.
        const QPointF topLeft = box->mapToGlobal(QPointF(0, 0));
        // Left and top edges belong to the box, right and bottom edges do not.
        const bool inside =
            screenPosition.x() >= topLeft.x() && screenPosition.x() < topLeft.x() + box->width() &&
            screenPosition.y() >= topLeft.y() && screenPosition.y() < topLeft.y() + box->height();
        if (inside)
            return;
    }
    emit pressedOutside();
}

}  // namespace lanternmoth
