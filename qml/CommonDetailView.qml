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
    // One of the editor's dialogs or its save progress is open.
    readonly property bool popupOpen: editDialog.visible || playlistChangedDialog.visible
                                      || saveProgress.visible
    readonly property alias editDialog: editDialog
    readonly property alias playlistChangedDialog: playlistChangedDialog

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
            return editor.hasOrder ? emptyOrderList : noScenes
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
    // Every entry deleted: the box stays, empty, until Reset or a save.
    Component {
        id: emptyOrderList
        Rectangle {
            objectName: "orderBox"
            implicitHeight: 24
            radius: 10
            color: EditorPalette.listFill
            border.color: EditorPalette.listBorder
            DropStrip {
                objectName: "emptyOrderStrip"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                onDropped: (fileName) => editor.handleExternalDrop(fileName, 0)
            }
        }
    }
    // No order on the device: one strip still takes a first scene.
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

    Label {
        objectName: "availableHeading"
        text: "Available Scenes:"
        font.pixelSize: 20
        font.bold: true
    }

    AvailableScenesPanel {
        id: availablePanel
        objectName: "availablePanel"
        width: view.width
        editorState: editor
        dragLayer: Overlay.overlay
        onEditRequested: (fileName) => editor.editAvailableScene(fileName)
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

    // Holds the screen while the playlist is written; closed by the save itself.
    Popup {
        id: saveProgress
        objectName: "saveProgress"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.NoAutoClose
        // Gives way when the device does not answer; Save stays disabled meanwhile.
        visible: editor.isSaving && !editor.saveUnanswered
        padding: 24
        contentItem: BusyIndicator { running: true }
    }
}
