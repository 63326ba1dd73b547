import QtQuick

// Holds one of a screen's dialogs or popups, made the first time it is asked for and kept
// after: a screen shows few of its dialogs, and each one made costs its controls' memory
// (about a quarter of a MiB, measured) for as long as the screen is open.
Loader {
    active: false

    // The popup, made now if it was not yet.
    function made() {
        active = true
        return item
    }
    // The popup is on the screen (never before it is made).
    readonly property bool shown: item !== null && item.visible
}
