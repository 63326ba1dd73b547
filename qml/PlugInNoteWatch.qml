import QtQuick
import QtQuick.Controls
import LanternMoth

// Ties the notes about plugged-in gadgets (PlugInNotes) to the window: the home screen's
// devices, whether the window is the active one, and Open, which brings the window up on
// that device's screen (leaving another device's screen as going back would; one with a
// dialog open stays).
Item {
    id: watch

    required property Window window
    required property StackView stack
    required property Item homePage

    visible: false

    // Once both have settled: the first search's end changes the list and the loading
    // state together, and they must reach the notes together.
    function follow() {
        PlugInNotes.follow(watch.homePage.devices, !watch.homePage.loading)
    }
    Component.onCompleted: follow()
    Connections {
        target: watch.homePage
        function onDevicesChanged() { Qt.callLater(watch.follow) }
        function onLoadingChanged() { Qt.callLater(watch.follow) }
    }
    Binding {
        target: PlugInNotes
        property: "windowActive"
        value: watch.window.active
    }
    Connections {
        target: PlugInNotes
        function onOpenRequested(path, name, token) {
            PlugInNotes.raise(watch.window, token)
            const top = watch.stack.currentItem
            if (top && top.devicePath === path)
                return
            // A dialog of that screen holds what the user is doing there (a scene's edit and
            // its typing, a question): the window comes up on it as it is.
            if (top && top.popupOpen)
                return
            const open = () => {
                watch.stack.pop(null)
                watch.homePage.openDevice(path, name)
            }
            if (top && top.requestLeave)
                top.requestLeave(open)
            else
                open()
        }
    }
}
