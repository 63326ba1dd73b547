import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import LanternMoth

// The body of a device's screen, top to bottom: the device's path, how full it is (only
// when the summary has a used figure), the scene order editor and the device's scene
// files that can be dragged into it.
Column {
    id: view

    required property string devicePath
    // The device's directory summary; read only.
    required property var summary

    // Whether the device is there to be written; while it is not, Save waits for it.
    property bool deviceAvailable: true

    readonly property alias editorState: editor

    // A save, a text edit or a reload went to the device.
    signal usageMayHaveChanged()
    // One of the editor's dialogs or its save progress is open.
    readonly property bool popupOpen: editDialog.visible || playlistChangedDialog.visible
                                      || replaceDamagedDialog.visible || editor.isSaving
                                      || fileActions.dialogOpen || rowMenu.visible
    readonly property alias editDialog: editDialog
    readonly property alias playlistChangedDialog: playlistChangedDialog
    readonly property alias replaceDamagedDialog: replaceDamagedDialog
    readonly property alias fileActions: fileActions
    readonly property alias rowMenu: rowMenu

    spacing: 16
    Accessible.role: Accessible.Pane
    Accessible.name: "Scene editor"

    CommonDetailViewState {
        id: editor
        devicePath: view.devicePath
        tapArea: view
        listArea: orderListArea.visible ? orderListArea.item
                : orderArea.item && orderArea.item.objectName === "orderBox" ? orderArea.item : null
        onSaveSucceeded: (message) => view.showMessage(message, EditorPalette.successBar)
        onSaveFailed: (message) => view.showMessage(message, Theme.errorBar)
        onUpdateFailed: (message) => view.showMessage(message, Theme.errorBar)
        onEditRequested: (initialName, currentText) => {
            // The control that asked may have left the screen meanwhile.
            if (view.visible && view.Window.window)
                editDialog.openFor(initialName, currentText)
            else
                editor.cancelEdit()
        }
        onEditFinished: editDialog.close()
        onEditFailed: (message) => editDialog.failure = message
        onPlaylistChangedOnDevice: playlistChangedDialog.open()
        onDamagedPlaylistReplaceAsked: replaceDamagedDialog.open()
        onUsageMayHaveChanged: view.usageMayHaveChanged()
    }

    function showMessage(message, colour) {
        if (ErrorHandler.host)
            ErrorHandler.host.show(message, colour)
    }

    Shortcut {
        sequence: StandardKey.Save
        enabled: editor.hasUnsavedChanges && !editor.isSaving && view.deviceAvailable
        onActivated: editor.saveChanges()
    }

    Label {
        objectName: "devicePathLabel"
        width: view.width
        text: view.devicePath
        color: Theme.darkGreyText
        font.pixelSize: 13
        wrapMode: Text.WrapAnywhere
    }

    Loader {
        objectName: "diskUsageLoader"
        width: view.width
        active: view.summary !== undefined && view.summary.usedBytes !== undefined
        visible: active
        sourceComponent: DiskUsageCard {
            objectName: "diskUsageCard"
            usedBytes: view.summary.usedBytes
            capacityBytes: view.summary.capacityBytes
            freeBytes: view.summary.freeBytes
        }
    }

    Label {
        objectName: "orderHeading"
        text: "Scene Order (Name):"
        font.pixelSize: 20
        font.bold: true
    }

    Flow {
        objectName: "unsavedLine"
        width: view.width
        spacing: 12
        visible: editor.hasUnsavedChanges

        Rectangle {
            objectName: "unsavedTag"
            height: 36
            width: unsavedText.implicitWidth + 24
            radius: 8
            color: EditorPalette.unsavedFill
            border.color: EditorPalette.unsavedBorder
            Label {
                id: unsavedText
                anchors.centerIn: parent
                text: "Unsaved changes"
                color: EditorPalette.unsavedText
                font.weight: Font.Medium
            }
        }
        Button {
            objectName: "saveButton"
            text: "Save"
            font.capitalization: Font.MixedCase
            enabled: !editor.isSaving && view.deviceAvailable
            icon.width: 0
            leftPadding: 40
            background: Rectangle {
                implicitHeight: 36
                radius: 6
                color: parent.enabled ? EditorPalette.saveGreen : "#A5D6A7"
                opacity: parent.down ? 0.85 : 1
            }
            contentItem: Label {
                text: parent.text
                color: "white"
                font: parent.font
                verticalAlignment: Text.AlignVCenter
            }
            SceneIcon {
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                kind: "save"
                color: "white"
                size: 18
            }
            Accessible.onPressAction: clicked()
            Keys.onReturnPressed: clicked()
            onClicked: editor.saveChanges()
        }
        Button {
            objectName: "resetButton"
            text: "Reset"
            flat: true
            font.capitalization: Font.MixedCase
            enabled: !editor.isSaving
            leftPadding: 40
            contentItem: Label {
                text: parent.text
                color: EditorPalette.resetGrey
                font: parent.font
                verticalAlignment: Text.AlignVCenter
            }
            SceneIcon {
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                kind: "reset"
                color: EditorPalette.resetGrey
                size: 18
            }
            Accessible.onPressAction: clicked()
            Keys.onReturnPressed: clicked()
            onClicked: editor.resetChanges()
        }
    }

    readonly property bool orderListWanted: editor.orderLoadState === CommonDetailViewState.Done
                                            && editor.hasOrder && editor.entryCount > 0
    // Both lists are built and on screen.
    readonly property bool listsReady: orderListArea.visible === orderListWanted
                                       && availablePanel.rowsReady

    Label {
        objectName: "playlistProblem"
        width: view.width
        visible: editor.playlistProblem !== ""
        text: "The playlist on this device cannot be read: " + editor.playlistProblem
        color: Theme.errorText
        wrapMode: Text.Wrap
    }

    // The order area, by the state of its load. The list of entries is built over several
    // frames (a long order would hold the window for one long frame otherwise); the
    // progress stays until it is ready.
    Loader {
        id: orderArea
        objectName: "orderArea"
        width: view.width
        visible: !orderListArea.visible
        sourceComponent: {
            if (view.orderListWanted)
                return orderListArea.visible ? null : orderProgress
            if (editor.orderLoadState === CommonDetailViewState.Pending)
                return orderProgress
            if (editor.orderLoadState === CommonDetailViewState.Failed)
                return orderError
            return editor.hasOrder || editor.playlistRead || editor.playlistReplaceable
                   ? emptyOrderList : noScenes
        }
    }
    Loader {
        id: orderListArea
        objectName: "orderListArea"
        width: view.width
        asynchronous: true
        active: view.orderListWanted
        visible: active && status === Loader.Ready
        sourceComponent: orderList
    }

    Component {
        id: orderProgress
        Item {
            implicitHeight: busy.implicitHeight
            BusyIndicator {
                id: busy
                objectName: "orderProgress"
                anchors.horizontalCenter: parent.horizontalCenter
                running: true
            }
        }
    }
    Component {
        id: orderError
        Label {
            objectName: "orderError"
            text: "Error loading scenes: " + editor.orderLoadError
            color: Theme.errorText
            wrapMode: Text.Wrap
        }
    }
    Component {
        id: orderList
        SceneOrderList {
            objectName: "orderBox"
            editorState: editor
            onEditRequested: (index) => editor.editEntry(index)
        }
    }
    // No entry to show, but a playlist to add to: one read as empty, one emptied by the
    // user (it stays until Reset or a save), or one that cannot be read, to be replaced.
    Component {
        id: emptyOrderList
        EmptyOrderBox {
            objectName: "orderBox"
            editorState: editor
            hint: editor.playlistProblem !== ""
                  ? "Drag scenes here to make a new playlist."
                  : "This playlist is empty. Drag scenes here to add them."
        }
    }
    // No playlist, or no scenes folder: one strip still takes a first scene.
    Component {
        id: noScenes
        Column {
            spacing: 4
            Label {
                objectName: "noScenesLabel"
                text: "No animation scenes found"
                color: Theme.mutedText
            }
            DropStrip {
                objectName: "emptyOrderStrip"
                width: parent.width
                onDropped: (fileName) => editor.handleExternalDrop(fileName, 0)
            }
        }
    }

    Item {
        width: view.width
        implicitHeight: Math.max(availableHeading.implicitHeight, addScenesButton.implicitHeight)
        Label {
            id: availableHeading
            objectName: "availableHeading"
            anchors.verticalCenter: parent.verticalCenter
            text: "Available Scenes:"
            font.pixelSize: 20
            font.bold: true
        }
        Button {
            id: addScenesButton
            objectName: "addScenesButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "Add scenes…"
            flat: true
            highlighted: true
            font.capitalization: Font.MixedCase
            enabled: !editor.isChangingFiles && editor.availableLoadState === CommonDetailViewState.Done
                     && view.deviceAvailable
            Accessible.onPressAction: clicked()
            Keys.onReturnPressed: clicked()
            onClicked: fileActions.addScenes()
        }
    }

    AvailableScenesPanel {
        id: availablePanel
        objectName: "availablePanel"
        width: view.width
        editorState: editor
        dragLayer: Overlay.overlay
        focusedEntry: orderListArea.item ? orderListArea.item.focusedIndex : -1
        onEditRequested: (fileName) => editor.editAvailableScene(fileName)
        onMenuRequested: (fileName, label, item, x, y) => rowMenu.openFor(fileName, label, item, x, y)
        onFilesDropped: (urls) => editor.addSceneFiles(urls)
    }

    SceneFileActions {
        id: fileActions
        objectName: "sceneFileActions"
        editorState: editor
        onMessage: (text, failed) => view.showMessage(text, failed ? Theme.errorBar
                                                                   : EditorPalette.successBar)
    }
    SceneRowMenu {
        id: rowMenu
        objectName: "sceneRowMenu"
        actions: fileActions
        editorState: editor
    }

    TextEditDialog {
        id: editDialog
        objectName: "textEditDialog"
        parent: Overlay.overlay
        busy: editor.isUpdatingScene
        onSaveRequested: (name, text, nameEdited, textEdited) =>
                         editor.saveEdit(name, text, nameEdited, textEdited)
        onClosed: editor.cancelEdit()
    }

    // Save found another playlist on the device than the one this editor loaded: nothing
    // is written until the user says which one wins.
    QuestionDialog {
        id: playlistChangedDialog
        objectName: "playlistChangedDialog"
        question: "The playlist on the device has changed since it was opened"
        answers: [
            { name: "changedCancelButton", text: "Cancel" },
            { name: "loadFromDeviceButton", text: "Load from device" },
            { name: "overwriteButton", text: "Overwrite" }
        ]
        onAnswered: (name) => {
            if (name === "loadFromDeviceButton")
                editor.loadOrderFromDevice()
            else if (name === "overwriteButton")
                editor.overwriteDeviceOrder()
        }
    }

    // A save over a playlist that cannot be read replaces it: only with the user's yes.
    QuestionDialog {
        id: replaceDamagedDialog
        objectName: "replaceDamagedDialog"
        question: "Replace the damaged playlist?\n\nWhat it holds now is overwritten with this order."
        answers: [
            { name: "replaceCancelButton", text: "Cancel" },
            { name: "replaceButton", text: "Replace" }
        ]
        onAnswered: (name) => {
            if (name === "replaceButton")
                editor.replaceDamagedPlaylist()
        }
    }

    // Holds the screen while the playlist is written; closed by the save itself.
    Popup {
        objectName: "saveProgress"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.NoAutoClose
        visible: editor.isSaving
        padding: 24
        contentItem: BusyIndicator { running: true }
    }
}
