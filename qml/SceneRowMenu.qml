import QtQuick
import QtQuick.Controls
import LanternMoth

// What can be done with one scene file of the device, from its row: the "⋮" button, a
// right click, or the Menu key or Shift+F10 on the focused row.
Menu {
    id: menu

    required property SceneFileActions actions
    required property SceneFilesState files
    required property SceneOrderState order
    property string fileName
    property string label
    // Each item reads or writes the device: while it is gone, they wait for it (as Add
    // scenes… does) instead of failing one by one.
    readonly property bool deviceThere: files.session !== null && files.session.available

    // Kept inside the window, and wide enough for its longest item.
    margins: 8
    width: {
        let widest = 0
        for (let i = 0; i < count; ++i)
            widest = Math.max(widest, itemAt(i).implicitWidth)
        return widest + leftPadding + rightPadding
    }

    // Opened by a key, the first item that can be chosen is highlighted, so that Enter
    // chooses it and the arrows start from it.
    function openFor(file, shownLabel, item, x, y, byKeyboard) {
        fileName = file
        label = shownLabel
        popup(item, x, y)
        if (!byKeyboard)
            return
        for (let i = 0; i < count; ++i) {
            if (itemAt(i).enabled) {
                currentIndex = i
                itemAt(i).forceActiveFocus(Qt.TabFocusReason)
                break
            }
        }
    }

    MenuItem {
        objectName: "duplicateItem"
        text: "Duplicate"
        enabled: !menu.files.busy && menu.deviceThere
        onTriggered: menu.actions.duplicate(menu.fileName)
    }
    // Deleting saves the playlist, so the order's own unsaved changes come first.
    MenuItem {
        objectName: "deleteItem"
        text: menu.order.hasUnsavedChanges ? "Delete from device… (save or reset the order first)"
                                                  : "Delete from device…"
        enabled: !menu.files.busy && menu.deviceThere && !menu.order.hasUnsavedChanges
        onTriggered: menu.actions.askDelete(menu.fileName, menu.label)
    }
    MenuItem {
        objectName: "saveCopyItem"
        text: "Save a copy…"
        enabled: !menu.files.busy && menu.deviceThere
        onTriggered: menu.actions.saveCopy(menu.fileName)
    }
}
