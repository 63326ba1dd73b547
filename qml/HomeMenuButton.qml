import QtQuick
import QtQuick.Controls
import LanternMoth

// The home screen's ⋮ in the app bar: the app's own settings and its keys.
AppBarAction {
    id: button

    readonly property alias menu: homeMenu
    signal shortcutsRequested()

    objectName: "homeMenuButton"
    display: AbstractButton.TextOnly
    toolTip: "More"
    text: "\u22EE"
    Accessible.name: "More"
    onClicked: homeMenu.open()

    Menu {
        id: homeMenu
        objectName: "homeMenu"
        y: button.height
        x: button.width - width
        width: notesItem.implicitWidth
        PlugInNotesMenuItem {
            id: notesItem
        }
        MenuItem {
            objectName: "shortcutsMenuItem"
            text: "Keyboard shortcuts"
            onTriggered: button.shortcutsRequested()
        }
    }
}
