import QtQuick
import QtQuick.Controls
import LanternMoth

// Ties the notes about plugged-in gadgets (PlugInNotes) to the window: the home screen's
// devices, whether the window is the active one, and Open, which brings the window up on
// that device's screen (leaving another device's screen as going back would).
Item {
    id: watch

    required property Window window
    required property StackView stack
    required property Item homePage

    visible: false

    Binding {
        target: PlugInNotes
        property: "devices"
        value: watch.homePage.devices
    }
    Binding {
        target: PlugInNotes
        property: "listed"
        value: !watch.homePage.loading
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
