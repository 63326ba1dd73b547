import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Window

// The app's window: Material light theme from a deep-purple seed, the home screen first,
// device screens pushed over it, message bars along the bottom.
ApplicationWindow {
    id: window

    // Opens at 1000 by 720, or smaller on a smaller screen; any size down to the minimum
    // keeps every control within reach (the device screen scrolls).
    width: Math.min(1000, Math.max(minimumWidth, Screen.desktopAvailableWidth))
    height: Math.min(720, Math.max(minimumHeight, Screen.desktopAvailableHeight))
    minimumWidth: 640
    minimumHeight: 480
    visible: true
    title: "LanternMoth™️"

    Material.theme: Material.Light
    Material.primary: Theme.seed
    Material.accent: Theme.seed

    StackView {
        id: stack
        objectName: "navigationStack"
        anchors.fill: parent
        initialItem: MyHomePage {
            id: homePage
            title: "LANTERNMOTH™"
            // Back from a device's screen, the keyboard is where it was here (on that
            // device's tile), even where the question asked on the way out took it along.
            StackView.onActivated: if (!activeFocus) forceActiveFocus()
            // By address rather than by type: a type named here would be compiled, with
            // everything the device screen uses, before the window's first frame.
            onOpenDevice: (path, name) => stack.push(Qt.resolvedUrl("DeviceDetailPage.qml"), {
                devicePath: path,
                deviceName: name,
                homeDevices: Qt.binding(() => homePage.devices)
            })
        }
    }

    // Closing the window or quitting with unsaved changes asks the device's screen first;
    // once the user has answered Save (and it saved) or Discard, the window closes.
    property bool closeAnswered: false
    onClosing: (close) => {
        const top = stack.currentItem
        if (!closeAnswered && top && top.hasUnsavedChanges) {
            close.accepted = false
            top.requestLeave(() => {
                window.closeAnswered = true
                Qt.callLater(window.close)
            })
        }
    }
    Shortcut {
        sequence: StandardKey.Quit
        onActivated: window.close()
    }

    // The keys of the app, from anywhere, and from a screen that asks for them (its menu).
    // Made when first asked for, then kept: its rows of labels cost about a MiB, and most
    // sessions never open it. Null until then; by address, so that not even its type is
    // loaded before.
    readonly property QtObject shortcutsDialog: shortcutsLoader.item
    function showShortcuts() {
        shortcutsLoader.active = true
        shortcutsLoader.item.open()
    }
    Loader {
        id: shortcutsLoader
        active: false
        source: "KeyboardShortcutsDialog.qml"
    }
    Shortcut {
        sequences: ["F1", "Ctrl+?"]
        enabled: !(window.shortcutsDialog && window.shortcutsDialog.visible)
        onActivated: window.showShortcuts()
    }
    Connections {
        target: stack.currentItem
        ignoreUnknownSignals: true
        function onShortcutsRequested() { window.showShortcuts() }
    }
    PlugInNoteWatch {
        window: window
        stack: stack
        homePage: homePage
    }
    EjectMessages {}

    MessageBarHost {
        id: messageHost
        objectName: "messageHost"
        // Above a screen's own bar along the bottom (Save and Reset), never over it.
        anchors.bottomMargin: stack.currentItem && stack.currentItem.bottomBarHeight
                              ? stack.currentItem.bottomBarHeight : 0
        Component.onCompleted: ErrorHandler.host = messageHost
    }
}
