import QtQuick
import QtQuick.Controls
import LanternMoth

// The ⋮ button of a device's screen and its menu, made when first opened: Back up… and
// Restore… (which a wide window also shows beside the title), the device's folder in the
// file manager, the plug-in notes and the keys.
AppBarAction {
    id: overflowButton

    // The device's screen, its backup and restore, and its way to the file manager.
    required property Item screen
    required property QtObject backups
    required property QtObject files

    objectName: "overflowButton"
    display: AbstractButton.TextOnly
    toolTip: "More"
    text: "\u22EE"
    Accessible.name: "More"
    // Made when first opened (null until then).
    readonly property QtObject menu: overflowMenuHolder.item
    onClicked: overflowMenuHolder.made().open()
    menuShown: overflowMenuHolder.shown
    OnFirstUse {
        id: overflowMenuHolder
        sourceComponent: Component {
            Menu {
                id: overflowMenu
                objectName: "overflowMenu"
                parent: overflowButton
                y: overflowButton.height
                width: Math.max(200, notesMenuItem.implicitWidth)
                MenuItem {
                    objectName: "backUpMenuItem"
                    text: "Back up…"
                    enabled: overflowButton.screen.devicePresent && !overflowButton.backups.busy
                    onTriggered: overflowButton.backups.backUp()
                }
                MenuItem {
                    objectName: "restoreMenuItem"
                    text: "Restore…"
                    readonly property var order: overflowButton.screen.order
                    enabled: overflowButton.screen.devicePresent && !overflowButton.backups.busy
                             && !(order !== null && order.isSaving)
                    onTriggered: overflowButton.backups.restore()
                }
                MenuItem {
                    objectName: "openInFileManagerItem"
                    text: "Open in file manager"
                    enabled: overflowButton.screen.devicePresent
                    onTriggered: overflowButton.files.showFolder(overflowButton.screen.devicePath)
                }
                PlugInNotesMenuItem {
                    id: notesMenuItem
                }
                MenuItem {
                    objectName: "shortcutsMenuItem"
                    text: "Keyboard shortcuts"
                    onTriggered: overflowButton.screen.shortcutsRequested()
                }
            }
        }
    }
}
