import QtQuick
import LanternMoth

// Says how each eject ended on the window's message bars: the screen that asked may be gone
// by then.
Connections {
    target: DeviceEject
    function onEjected(path, message) {
        ErrorHandler.host.show(message, EditorPalette.successBar, "Dismiss")
    }
    function onEjectFailed(path, message) {
        ErrorHandler.host.show(message, Theme.errorBar, "Dismiss")
    }
}
