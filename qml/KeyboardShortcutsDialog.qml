import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import LanternMoth

// Every key and gesture of the app, by where it works: opened by F1 or Ctrl+? anywhere
// and from a device screen's ⋮ menu. The arrows and Page Up/Down scroll it, Esc closes it.
Dialog {
    id: dialog

    // Each section as {title, rows: [[keys, what they do], …]}. The README's section for
    // users says the same: change both together.
    readonly property var sections: [
        { title: "Anywhere", rows: [
            ["F1, Ctrl+?", "Show these keys"],
            ["Tab, Shift+Tab", "Go to the next or the previous control; a list is one stop"],
            ["Space, Enter", "Press the focused button"],
            ["Esc", "Close a dialog or a menu"],
            ["Ctrl+Q", "Quit (asks first when the order has unsaved changes)"]
        ] },
        { title: "Device list", rows: [
            ["Click, Enter, Space", "Open the device's screen"],
            ["Arrow keys", "Move to the next or previous device"],
            ["Menu key, right click, ⋮", "The device's menu: open its folder in the file manager, eject it"]
        ] },
        { title: "Device screen", rows: [
            ["Ctrl+S", "Save the scene order to the device"],
            ["Ctrl+Z", "Undo"],
            ["Ctrl+Shift+Z, Ctrl+Y", "Redo"],
            ["F5, Ctrl+R", "Read the device again (asks first when there are unsaved changes)"],
            ["Esc, Alt+Left, Backspace", "Back to the device list"],
            ["Ctrl+F", "Filter the available scenes"],
            ["⏏ in the app bar", "Eject the device (asks first when there are unsaved changes)"],
            ["Drag files onto the scenes", "Add scene files from the file manager to the device"]
        ] },
        { title: "Scene order", rows: [
            ["Up, Down", "Go to the previous or the next entry, and select it"],
            ["Home, End, Page Up, Page Down",
             "Jump to the first, the last, or a page up or down, and select that entry"],
            ["Ctrl+Up, Ctrl+Down, Ctrl+Home, Ctrl+End, Ctrl+Page Up, Ctrl+Page Down",
             "Go there and leave the selection as it is"],
            ["Type letters", "Jump to the next entry whose label starts with them"],
            ["Click, Space", "Select the entry alone"],
            ["Ctrl+click, Ctrl+Space", "Add the entry to the selection, or take it out"],
            ["Shift+click, Shift+Up, Shift+Down, Shift+Home, Shift+End, Shift+Page Up, Shift+Page Down",
             "Select the entries from the last one selected"],
            ["Ctrl+A", "Select every entry"],
            ["Esc", "Clear the selection (and a number badge clicked once)"],
            ["Alt+Up, Alt+Down, Ctrl+Shift+Up, Ctrl+Shift+Down",
             "Move the entry, or the selected entries, up or down"],
            ["Delete", "Remove the entry, or the selected entries"],
            ["Number badge, clicked twice", "Remove the entry"],
            ["Drag an entry", "Move it, or the whole selection when it is selected"],
            ["Sort menu", "Sort the order by name, by the available scenes' order, or reverse it"],
            ["Enter, F2, Edit button", "Edit the name and text of a text scene"]
        ] },
        { title: "Available scenes", rows: [
            ["Up, Down", "Go to the previous or the next scene"],
            ["Home, End, Page Up, Page Down", "Jump to the first, the last, or a page up or down"],
            ["Type letters", "Jump to the next scene whose label starts with them"],
            ["Enter", "Put the scene into the order after the entry you were on last (at the end when none)"],
            ["Shift+Enter", "Put the scene in the place of the entry you were on last"],
            ["Drag a scene onto the order",
             "Between entries or near an entry's edge: insert it; onto an entry's middle: replace it"],
            ["F2, Edit button", "Edit the name and text of a text scene"],
            ["Menu key, Shift+F10, right click, ⋮", "Duplicate, delete from the device or save a copy"]
        ] },
        { title: "Filter of the available scenes", rows: [
            ["Type", "Show only the scenes whose name, text or file name holds every word typed (case and accents aside)"],
            ["Enter, Shift+Enter", "Put the first scene shown into the order, as Enter on it would"],
            ["Down", "Go to the scenes shown"],
            ["Esc, ✕", "Clear the filter"]
        ] },
        { title: "Text edit dialog", rows: [
            ["Enter in the name", "Save the name and text"],
            ["Esc", "Cancel"]
        ] }
    ]

    objectName: "keyboardShortcutsDialog"
    title: "Keyboard shortcuts"
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.min(760, parent ? parent.width - 32 : 760)
    height: parent ? parent.height - 48 : 600
    padding: 0
    topPadding: 0

    // Where the keyboard was: it goes back there once the dialog closes.
    property Item returnFocusTo: null
    onAboutToShow: returnFocusTo = parent && parent.Window.window ? parent.Window.window.activeFocusItem
                                                                 : null
    onOpened: keyList.forceActiveFocus()
    onClosed: {
        if (returnFocusTo)
            returnFocusTo.forceActiveFocus()
        returnFocusTo = null
    }

    header: Heading {
        objectName: "shortcutsTitle"
        text: dialog.title
        font.pixelSize: 22
        font.bold: true
        padding: 24
        bottomPadding: 8
    }

    ListView {
        id: keyList
        objectName: "shortcutList"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // No highlight is drawn: following the current item would only animate an unseen
        // one, and any running animation has the whole window drawn again and again.
        highlightFollowsCurrentItem: false
        // One row per key, each with its section's title for the headings.
        model: {
            const rows = []
            for (const section of dialog.sections) {
                for (const row of section.rows)
                    rows.push({ section: section.title, keys: row[0], action: row[1] })
            }
            return rows
        }
        section.property: "section"
        section.delegate: Heading {
            required property string section
            width: ListView.view.width
            text: section
            font.pixelSize: 17
            font.bold: true
            leftPadding: 24
            topPadding: 16
            bottomPadding: 6
        }
        Accessible.role: Accessible.List
        Accessible.name: "Keys and gestures"
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Keys.onUpPressed: scrollBy(-40)
        Keys.onDownPressed: scrollBy(40)
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_PageUp)
                scrollBy(-height + 40)
            else if (event.key === Qt.Key_PageDown)
                scrollBy(height - 40)
            else if (event.key === Qt.Key_Home)
                contentY = originY
            else if (event.key === Qt.Key_End)
                scrollBy(contentHeight)
            else
                return
            event.accepted = true
        }
        function scrollBy(dy) {
            contentY = Math.max(originY, Math.min(originY + contentHeight - height, contentY + dy))
        }

        delegate: Item {
            required property var modelData
            width: ListView.view.width
            implicitHeight: Math.max(keysLabel.implicitHeight, actionLabel.implicitHeight) + 8
            Accessible.role: Accessible.ListItem
            Accessible.name: modelData.keys + ": " + modelData.action

            Label {
                id: keysLabel
                objectName: "shortcutKeys"
                x: 24
                width: parent.width * 0.38 - 24
                text: modelData.keys
                font.bold: true
                wrapMode: Text.Wrap
                Accessible.ignored: true  // the row's name says it
            }
            Label {
                id: actionLabel
                objectName: "shortcutAction"
                x: parent.width * 0.38 + 8
                width: parent.width - x - 24
                text: modelData.action
                wrapMode: Text.Wrap
                Accessible.ignored: true
            }
        }
    }

    footer: Item {
        implicitHeight: closeButton.implicitHeight + 16
        Button {
            id: closeButton
            objectName: "closeShortcutsButton"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: "Close"
            flat: true
            font.capitalization: Font.MixedCase
            Accessible.onPressAction: dialog.close()
            Keys.onReturnPressed: dialog.close()
            Keys.onEnterPressed: dialog.close()
            onClicked: dialog.close()
        }
    }
}
