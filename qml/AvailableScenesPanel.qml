import QtQuick
import QtQuick.Controls
import LanternMoth
import "reveal.js" as Reveal

// The device's scene files, by the state of their load: a progress indicator, the
// failure, "none found", or a pale-green box of rows (at most 300 high, scrolling inside)
// that can be dragged into the scene order.
Item {
    id: panel

    required property DeviceSession session
    required property SceneOrderState order
    required property SceneRowAnswers rows
    // Where the drag card is drawn: over everything else in the window.
    property Item dragLayer: panel

    readonly property int maxHeight: 300
    // The order entry the keyboard was on last (-1 for none): Enter on a scene puts it
    // after that entry, Shift+Enter puts it in that entry's place.
    property int focusedEntry: -1
    // Side by side with the scene order the box fills the height it is given instead.
    property real fillHeight: 0

    signal editRequested(string fileName)
    // The row's menu: asked for by its "⋮" button, a right click, the Menu key or Shift+F10.
    signal menuRequested(string fileName, string label, Item item, real x, real y)
    // Files dragged in from the file manager.
    signal filesDropped(var urls)

    // The scene files are read and their rows built and on screen (or there are none).
    readonly property bool rowsReady: session.loadState !== DeviceSession.Pending
                                      && (!boxLoader.active || boxLoader.status === Loader.Ready)

    implicitHeight: {
        switch (session.loadState) {
        case DeviceSession.Pending:
            return progress.implicitHeight
        case DeviceSession.Failed:
            return failure.implicitHeight
        default:
            return session.availableScenes.length === 0 ? empty.implicitHeight
                 : rowsReady ? boxLoader.height : progress.implicitHeight
        }
    }

    BusyIndicator {
        id: progress
        objectName: "availableProgress"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: panel.session.loadState === DeviceSession.Pending
                 || !panel.rowsReady
        running: visible
        Accessible.ignored: !visible
    }

    Label {
        id: failure
        objectName: "availableError"
        width: parent.width
        visible: panel.session.loadState === DeviceSession.Failed
        text: "Error loading available scenes: " + panel.session.loadError
        color: Theme.errorText
        wrapMode: Text.Wrap
        Accessible.ignored: !visible
    }

    Label {
        id: empty
        objectName: "availableEmpty"
        visible: panel.session.loadState === DeviceSession.Done
                 && panel.session.availableScenes.length === 0
        text: "No bundled scenes found in on_device/mk_I/animations"
        color: Theme.mutedText
        Accessible.ignored: !visible
    }

    // Built over several frames, so that a long list does not hold the window for one long
    // frame; kept while the list reloads, so that it keeps its place.
    Loader {
        id: boxLoader
        objectName: "availableBoxLoader"
        width: parent.width
        asynchronous: true
        active: panel.session.availableScenes.length > 0
        visible: status === Loader.Ready
                 && panel.session.loadState === DeviceSession.Done
        sourceComponent: box
    }

    Component {
        id: box
        Rectangle {
            objectName: "availableBox"
            width: boxLoader.width
            // A row is at least 56 high: the box takes (nearly) its full height from the start
            // and the list builds the rows it shows in one go.
            height: panel.fillHeight > 0 ? panel.fillHeight
                  : Math.min(panel.maxHeight, Math.max(list.contentHeight, list.count * 56) + 2)
            radius: 10
            color: EditorPalette.panelFill
            border.color: EditorPalette.panelBorder

            InnerWheelScroller {
                anchors.fill: list
                flickable: list
            }

            ListView {
                id: list
                objectName: "availableList"
                anchors.fill: parent
                anchors.margins: 1
                clip: true
                interactive: false  // rows take presses for their drag; scroll by wheel or bar
                model: panel.session.availableScenes
                spacing: 0
                Accessible.role: Accessible.List
                Accessible.name: "Available scenes"
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }


                delegate: Item {
                    id: item

                    required property string modelData
                    required property int index
                    readonly property var answer: {
                        panel.rows.answersRevision  // asked again after every update
                        return panel.rows.availableAnswer(modelData)
                    }

                    objectName: "available_" + modelData
                    width: list.width
                    activeFocusOnTab: true
                    Accessible.role: Accessible.ListItem
                    Accessible.name: sceneRow.title + (sceneRow.damaged ? ", cannot be read" : "")
                    Accessible.description: sceneRow.damaged ? "Cannot be read: " + sceneRow.damage : ""
                    Keys.onMenuPressed: panel.menuRequested(modelData, sceneRow.title, sceneRow,
                                                            sceneRow.width - 40, sceneRow.height)
                    Keys.onPressed: (event) => {
                        if (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)) {
                            panel.menuRequested(modelData, sceneRow.title, sceneRow,
                                                sceneRow.width - 40, sceneRow.height)
                            event.accepted = true
                        }
                    }
                    Keys.onReturnPressed: (event) => panel.placeByKey(modelData, event)
                    Keys.onEnterPressed: (event) => panel.placeByKey(modelData, event)
                    onActiveFocusChanged: if (activeFocus) Reveal.reveal(item)
                    height: sceneRow.height + 8

                    AvailableSceneRow {
                        id: sceneRow
                        objectName: "availableRow"
                        x: 6
                        y: 4
                        width: parent.width - 12
                        fileName: item.modelData
                        answer: item.answer
                        editEnabled: !panel.order.isSaving
                        border.color: item.activeFocus ? Theme.seed : EditorPalette.cardBorder
                        border.width: item.activeFocus ? 2 : 1
                        // A copy stays in place, half transparent, while the scene is dragged.
                        opacity: dragArea.dragging ? 0.5 : 1
                        onEditTapped: panel.editRequested(item.modelData)
                        onMenuTapped: (x, y) => panel.menuRequested(item.modelData, sceneRow.title,
                                                                    sceneRow, x, y)
                    }

                    MouseArea {
                        id: dragArea
                        objectName: "availableDragArea"

                        property point pressPoint
                        property bool dragging: false

                        anchors.fill: sceneRow
                        z: -1  // under the row's edit control
                        preventStealing: true

                        acceptedButtons: Qt.LeftButton | Qt.RightButton
                        onPressed: (mouse) => {
                            pressPoint = Qt.point(mouse.x, mouse.y)
                            if (mouse.button === Qt.RightButton)
                                panel.menuRequested(item.modelData, sceneRow.title, sceneRow, mouse.x, mouse.y)
                        }
                        onPositionChanged: (mouse) => {
                            if (!(mouse.buttons & Qt.LeftButton))
                                return
                            const moved = Math.abs(mouse.x - pressPoint.x) + Math.abs(mouse.y - pressPoint.y)
                            if (!dragging && moved < Qt.styleHints.startDragDistance)
                                return
                            const p = mapToItem(panel.dragLayer, mouse.x, mouse.y)
                            card.x = p.x
                            card.y = p.y
                            if (!dragging) {
                                dragging = true
                                card.fileName = item.modelData
                                card.isTextAnimation = item.answer.isTextAnimation === true
                                card.label = item.answer.dragLabel !== undefined
                                             ? item.answer.dragLabel : sceneRow.defaultName
                                card.visible = true
                                card.Drag.active = true
                            }
                        }
                        onReleased: {
                            if (!dragging)
                                return
                            card.Drag.drop()
                            panel.endDrag()
                            dragging = false
                        }
                        onCanceled: {
                            panel.endDrag()
                            dragging = false
                        }
                    }
                }
            }
        }
    }

    // Enter inserts the scene after the entry the keyboard was on last (at the end when
    // there is none); Shift+Enter replaces that entry. Either way the entry takes the focus.
    function placeByKey(fileName, event) {
        event.accepted = true
        if (order.isSaving)
            return
        const count = order.entryCount
        const known = focusedEntry >= 0 && focusedEntry < count
        if (event.modifiers & Qt.ShiftModifier) {
            if (known)
                order.handleExternalReplace(fileName, focusedEntry)
        } else {
            order.handleExternalDrop(fileName, known ? focusedEntry + 1 : count)
        }
    }

    function endDrag() {
        card.Drag.active = false
        card.visible = false
    }

    // Scene files dropped from the file manager are added to the device.
    DropArea {
        id: fileDrop
        objectName: "fileDropArea"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onDropped: (drop) => {
            if (!drop.hasUrls)
                return
            panel.filesDropped(drop.urls)
            drop.accept(Qt.CopyAction)
        }
    }
    Rectangle {
        objectName: "fileDropHighlight"
        anchors.fill: parent
        visible: fileDrop.containsDrag
        color: "transparent"
        radius: 10
        border.color: EditorPalette.hover
        border.width: 2
    }

    SceneDragCard {
        id: card
        objectName: "sceneDragCard"
        parent: panel.dragLayer
        visible: false
        z: 1000
        enabled: false  // the card does not react to the pointer
    }
}
