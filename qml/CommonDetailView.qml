import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import LanternMoth

// The body of a device's screen, top to bottom: the device's path, how full it is (only
// when the summary has a used figure), the scene order editor and the device's scene
// files that can be dragged into it. On a wide screen the order and the scene files sit
// side by side, each as high as the screen allows.
Item {
    id: view

    required property string devicePath
    // The device's directory summary; read only.
    required property var summary

    // Whether the device is there to be written; while it is not, Save waits for it.
    property bool deviceAvailable: true
    // A backup or a restore of the page's own runs on the device: looks at it wait.
    property bool longWorkRunning: false

    readonly property alias session: deviceSession
    readonly property alias order: sceneOrder
    readonly property alias rows: rowAnswers
    readonly property alias textEdit: sceneTextEdit
    readonly property alias sceneFiles: sceneFileChanges

    // A save, a text edit or a reload went to the device.
    signal usageMayHaveChanged()
    // One of the editor's dialogs or its save progress is open.
    readonly property bool popupOpen: editDialogHolder.shown || saveQuestions.shown
                                      || fileActions.dialogOpen || rowMenuHolder.shown
    // The text edit's dialog, made at the first edit (null until then).
    readonly property QtObject editDialog: editDialogHolder.item
    // The playlist's questions, made when first asked (null until then).
    readonly property QtObject playlistChangedDialog: saveQuestions.playlistChangedDialog
    readonly property QtObject replaceDamagedDialog: saveQuestions.replaceDamagedDialog
    readonly property alias fileActions: fileActions
    // The menu of an available scene's row, made when first opened (null until then).
    readonly property QtObject rowMenu: rowMenuHolder.item
    // What holds the screen while a save writes, made at the first save (null until then).
    readonly property QtObject saveProgress: saveQuestions.saveProgress

    // Where the bottom of the visible part of the screen is, in this view's coordinates:
    // the unsaved-changes line is pinned there as a bar (the device screen scrolls under
    // it). Below 0 the line stays in the flow under the order's heading.
    property real pinnedBottom: -1
    readonly property bool pinned: pinnedBottom >= 0
    // The order and the scene files side by side, each filling `viewportHeight`.
    property bool wideLayout: false
    property real viewportHeight: 0

    readonly property int spacing: 16
    // Kept free at the bottom for the pinned bar, so that nothing ends hidden under it.
    readonly property real barRoom: pinned && unsavedLine.visible ? unsavedLine.height + 16 : 0
    // Each column's height side by side: the screen's height below the path and the card,
    // but never so little that the boxes become slits.
    readonly property real columnHeight: Math.max(320, viewportHeight - sections.y - barRoom)

    // The order box's height side by side: its column less the heading and any notice.
    readonly property real orderBoxFill: columnHeight - orderHeading.height - orderSection.spacing
        - (playlistProblem.visible ? playlistProblem.height + orderSection.spacing : 0)
        - (deviceOrderChanged.visible ? deviceOrderChanged.height + orderSection.spacing : 0)

    implicitHeight: sections.y + sections.height + barRoom
    Accessible.role: Accessible.Pane
    Accessible.name: "Scene editor"

    // The page's state, one job each: the device and its looks, the order with its save,
    // what the rows show, the text edit and the scene files' changes.
    DeviceSession {
        id: deviceSession
        devicePath: view.devicePath
        present: view.deviceAvailable
        holdLooks: view.longWorkRunning
        // Whatever changed the device (another program too) may have changed its usage.
        onLookChanged: view.usageMayHaveChanged()
    }
    SceneOrderState {
        id: sceneOrder
        session: deviceSession
        onSaveSucceeded: (message) => view.showMessage(message, EditorPalette.successBar)
        onSaveFailed: (message) => view.showMessage(message, Theme.errorBar)
        onReloadedFromDevice: (message) => view.showMessage(message, EditorPalette.successBar)
        onUsageMayHaveChanged: view.usageMayHaveChanged()
    }
    SceneRowAnswers {
        id: rowAnswers
        session: deviceSession
        order: sceneOrder
    }
    SceneTextEdit {
        id: sceneTextEdit
        session: deviceSession
        order: sceneOrder
        onUpdateFailed: (message) => view.showMessage(message, Theme.errorBar)
        onEditRequested: (initialName, currentText) => {
            // The control that asked may have left the screen meanwhile.
            if (view.visible && view.Window.window)
                editDialogHolder.made().openFor(initialName, currentText)
            else
                sceneTextEdit.cancelEdit()
        }
        onEditFinished: if (view.editDialog) view.editDialog.close()
        onEditFailed: (message) => {
            if (view.editDialog)
                view.editDialog.failure = message
        }
        onUsageMayHaveChanged: view.usageMayHaveChanged()
    }
    SceneFilesState {
        id: sceneFileChanges
        session: deviceSession
        order: sceneOrder
        onCopyToEdit: (fileName) => sceneTextEdit.editAvailableScene(fileName)
        onUsageMayHaveChanged: view.usageMayHaveChanged()
    }
    // A press in the editor beside the order list disarms an entry armed for deletion.
    PressOutsideFilter {
        area: view
        box: orderListArea.visible ? orderListArea.item
             : orderArea.item && orderArea.item.objectName === "orderBox" ? orderArea.item : null
        onPressedOutside: sceneOrder.clearPendingDelete()
    }

    function showMessage(message, colour) {
        if (ErrorHandler.host)
            ErrorHandler.host.show(message, colour)
    }

    Shortcut {
        sequence: StandardKey.Save
        enabled: sceneOrder.hasUnsavedChanges && !sceneOrder.isSaving && deviceSession.available
        onActivated: sceneOrder.saveChanges()
    }

    Column {
        id: top
        width: view.width
        spacing: view.spacing

        Label {
            objectName: "devicePathLabel"
            width: parent.width
            text: view.devicePath
            color: Theme.darkGreyText
            font.pixelSize: 13
            wrapMode: Text.WrapAnywhere
        }

        Loader {
            objectName: "diskUsageLoader"
            width: parent.width
            active: view.summary !== undefined && view.summary.usedBytes !== undefined
            visible: active
            sourceComponent: DiskUsageCard {
                objectName: "diskUsageCard"
                usedBytes: view.summary.usedBytes
                capacityBytes: view.summary.capacityBytes
                freeBytes: view.summary.freeBytes
            }
        }
    }

    readonly property bool orderListWanted: deviceSession.loadState === DeviceSession.Done
                                            && sceneOrder.hasOrder && sceneOrder.entryCount > 0

    OrderKeyboardPlace {
        id: keyboardPlace
        editor: view
        listLoader: orderListArea
        boxLoader: orderArea
    }
    // Both lists are read from the device, built and on screen.
    readonly property bool listsReady: deviceSession.loadState !== DeviceSession.Pending
                                       && orderListArea.visible === orderListWanted
                                       && availablePanel.rowsReady

    // The order and the scene files: one above the other, or side by side when wide.
    Item {
        id: sections
        y: top.height + (top.height > 0 ? view.spacing : 0)
        width: view.width
        height: view.wideLayout ? Math.max(view.columnHeight, orderSection.height, availableSection.height)
                                : availableSection.y + availableSection.height

        readonly property real columnWidth: view.wideLayout ? (width - view.spacing * 2) / 2 : width

        Column {
            id: orderSection
            objectName: "orderSection"
            width: sections.columnWidth
            spacing: view.spacing

            Heading {
                id: orderHeading
                objectName: "orderHeading"
                text: "Scene Order (Name):"
                font.pixelSize: 20
                font.bold: true
            }

            // The unsaved-changes line takes its place here unless it is pinned.
            Item {
                id: unsavedSlot
                objectName: "unsavedSlot"
                width: parent.width
                height: unsavedLine.height
                visible: !view.pinned && unsavedLine.visible
            }

            Label {
                id: playlistProblem
                objectName: "playlistProblem"
                width: parent.width
                visible: deviceSession.playlistProblem !== ""
                text: "The playlist on this device cannot be read: " + deviceSession.playlistProblem
                Accessible.ignored: !visible
                color: Theme.errorText
                wrapMode: Text.Wrap
            }

            DeviceOrderChangedBar {
                id: deviceOrderChanged
                width: parent.width
                order: sceneOrder
            }

            // The order area, by the state of its load. The list of entries is built over several
            // frames (a long order would hold the window for one long frame otherwise); the
            // progress stays until it is ready.
            Loader {
                id: orderArea
                objectName: "orderArea"
                width: parent.width
                visible: !orderListArea.visible
                onLoaded: keyboardPlace.backToOrder()
                sourceComponent: {
                    if (view.orderListWanted)
                        return orderListArea.visible ? null : orderProgress
                    if (deviceSession.loadState === DeviceSession.Pending)
                        return orderProgress
                    if (deviceSession.loadState === DeviceSession.Failed)
                        return orderError
                    return sceneOrder.hasOrder || deviceSession.playlistRead || deviceSession.playlistReplaceable
                           ? emptyOrderList : noScenes
                }
            }
            Loader {
                id: orderListArea
                objectName: "orderListArea"
                width: parent.width
                asynchronous: true
                active: view.orderListWanted
                visible: active && status === Loader.Ready
                sourceComponent: orderList
                onVisibleChanged: if (visible) keyboardPlace.backToOrder()
            }
        }

        Column {
            id: availableSection
            objectName: "availableSection"
            x: view.wideLayout ? sections.columnWidth + view.spacing * 2 : 0
            y: view.wideLayout ? 0 : orderSection.height + view.spacing
            width: sections.columnWidth
            spacing: view.spacing

            Item {
                width: parent.width
                implicitHeight: Math.max(availableHeading.implicitHeight, addScenesButton.implicitHeight)
                Heading {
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
                    enabled: !sceneFileChanges.busy && deviceSession.loadState === DeviceSession.Done
                             && deviceSession.available
                    Accessible.onPressAction: clicked()
                    Keys.onReturnPressed: clicked()
                    onClicked: fileActions.addScenes()
                }
            }

            AvailableScenesPanel {
                id: availablePanel
                objectName: "availablePanel"
                width: parent.width
                session: deviceSession
                order: sceneOrder
                rows: rowAnswers
                dragLayer: Overlay.overlay
                fillHeight: view.wideLayout
                            ? view.columnHeight - addScenesButton.parent.height - availableSection.spacing : 0
                focusedEntry: orderListArea.item ? orderListArea.item.focusedIndex : -1
                onEditRequested: (fileName) => sceneTextEdit.editAvailableScene(fileName)
                onMenuRequested: (fileName, label, item, x, y, byKeyboard) =>
                                 rowMenuHolder.made().openFor(fileName, label, item, x, y, byKeyboard)
                onFilesDropped: (urls) => sceneFileChanges.addSceneFiles(urls)
            }
        }
    }

    UnsavedChangesBar {
        id: unsavedLine
        order: sceneOrder
        deviceAvailable: deviceSession.available
        asBar: view.pinned
        z: 5
        x: view.pinned ? -8 : 0
        width: view.pinned ? view.width + 16 : view.width
        y: view.pinned ? view.pinnedBottom - height - 8
                       : sections.y + orderSection.y + unsavedSlot.y
    }

    Component {
        id: orderProgress
        Item {
            implicitHeight: busy.implicitHeight
            PacedBusyIndicator {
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
            text: "Error loading scenes: " + deviceSession.loadError
            color: Theme.errorText
            wrapMode: Text.Wrap
        }
    }
    Component {
        id: orderList
        SceneOrderList {
            objectName: "orderBox"
            order: sceneOrder
            rows: rowAnswers
            fillHeight: view.wideLayout ? view.orderBoxFill : 0
            onEditRequested: (index) => sceneTextEdit.editEntry(index)
        }
    }
    // No entry to show, but a playlist to add to: one read as empty, one emptied by the
    // user (it stays until Reset or a save), or one that cannot be read, to be replaced.
    Component {
        id: emptyOrderList
        EmptyOrderBox {
            objectName: "orderBox"
            order: sceneOrder
            hint: deviceSession.playlistProblem !== ""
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
                onDropped: (fileName) => sceneOrder.handleExternalDrop(fileName, 0)
            }
        }
    }

    SceneFileActions {
        id: fileActions
        objectName: "sceneFileActions"
        files: sceneFileChanges
        onMessage: (text, failed) => view.showMessage(text, failed ? Theme.errorBar
                                                                   : EditorPalette.successBar)
        onSavedOnComputer: (text, path) => {
            if (ErrorHandler.host)
                ErrorHandler.host.show(text, EditorPalette.successBar, "Open folder",
                                       () => fileActions.showFile(path))
        }
    }
    OnFirstUse {
        id: rowMenuHolder
        sourceComponent: Component {
            SceneRowMenu {
                id: rowMenu
                objectName: "sceneRowMenu"
                actions: fileActions
                files: sceneFileChanges
                order: sceneOrder
            }
        }
    }

    OnFirstUse {
        id: editDialogHolder
        sourceComponent: Component {
            TextEditDialog {
                id: editDialog
                objectName: "textEditDialog"
                parent: Overlay.overlay
                busy: sceneTextEdit.busy
                fileGone: sceneTextEdit.fileGone
                onSaveRequested: (name, text, nameEdited, textEdited) =>
                                 sceneTextEdit.saveEdit(name, text, nameEdited, textEdited)
                onClosed: sceneTextEdit.cancelEdit()
            }
        }
    }

    SaveQuestions {
        id: saveQuestions
        order: sceneOrder
    }
}
