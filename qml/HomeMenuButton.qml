import QtQuick
import QtQuick.Controls
import LanternMoth

// The home screen's ⋮ in the app bar: the app's own settings and its keys.
AppBarAction {
    id: button

    // Made when first opened (null until then).
    readonly property QtObject menu: menuHolder.item
    signal shortcutsRequested()

    objectName: "homeMenuButton"
    display: AbstractButton.TextOnly
    toolTip: "More"
    text: "\u22EE"
    Accessible.name: "More"
    onClicked: menuHolder.made().open()
    menuShown: menuHolder.shown

    OnFirstUse {
        id: menuHolder
        sourceComponent: Component {
            Menu {
                objectName: "homeMenu"
                parent: button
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
    }
}
