import QtQuick

// Scrolls a list inside the page with the mouse wheel, and lets the wheel go on to the
// page once the list is at its end (or has nothing to scroll), so the page never gets
// stuck under the pointer. Takes no presses.
MouseArea {
    required property Flickable flickable

    acceptedButtons: Qt.NoButton
    onWheel: (wheel) => {
        const max = flickable.contentHeight - flickable.height
        const next = Math.max(0, Math.min(max, flickable.contentY - wheel.angleDelta.y / 2))
        if (max <= 0 || next === flickable.contentY) {
            wheel.accepted = false
            return
        }
        flickable.contentY = next
    }
}
