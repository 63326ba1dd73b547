import QtQuick
import QtQuick.Controls
import LanternMoth

// What can be done with a device beside editing it: open its folder in the desktop's file
// manager, and eject it where it is a mounted drive (a plain folder has nothing to eject).
Menu {
    id: menu

    required property string devicePath
    required property string deviceTitle
    // Eject was chosen; the owner starts it (the device's screen asks about changes first).
    signal ejectAsked()

    readonly property bool canEject: DeviceEject.mountPoints.indexOf(devicePath) >= 0
    readonly property bool ejecting: DeviceEject.ejecting.indexOf(devicePath) >= 0

    property FileManager files: FileManager {}

    // As wide as its longest item: a menu keeps a fixed width otherwise and cuts them short.
    width: {
        let widest = 200
        for (let i = 0; i < count; ++i)
            widest = Math.max(widest, itemAt(i).implicitWidth)
        return widest
    }

    MenuItem {
        objectName: "openInFileManagerItem"
        text: "Open in file manager"
        onTriggered: menu.files.showFolder(menu.devicePath)
    }
    MenuItem {
        objectName: "ejectMenuItem"
        text: menu.ejecting ? "Ejecting…" : "Eject"
        visible: menu.canEject
        height: visible ? implicitHeight : 0
        enabled: !menu.ejecting
        Accessible.ignored: !visible
        onTriggered: menu.ejectAsked()
    }
}
