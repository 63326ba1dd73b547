import QtQuick
import QtQuick.Controls
import LanternMoth
import "reveal.js" as Reveal

// One row of the available scenes list: the scene file's row, ringed while the keyboard is
// on it, which places the scene by Enter and Shift+Enter, edits it by F2, opens its menu by
// the Menu key or Shift+F10, and is dragged (a card follows the pointer) into the order.
Item {
    id: item

    required property string fileName
    required property int index
    required property SceneRowAnswers rows
    // The row's edit control works (not while the order is being saved).
    property bool editEnabled: true
    // Drawn over the window while the row is dragged, and dropped on the scene order.
    required property SceneDragCard dragCard

    // The row took the keyboard.
    signal focused()
    // Enter or Shift+Enter: the key event, for placing the row's scene.
    signal placeRequested(var event)
    signal editRequested()
    // The row's menu, where to open it: asked for by its "⋮" button, a right click, the
    // Menu key or Shift+F10.
    signal menuRequested(string label, Item item, real x, real y, bool byKeyboard)

    // Asked again after every update of the answers (read in the condition, so that the
    // binding depends on it even where it is compiled ahead of time).
    readonly property var answer: rows.answersRevision >= 0 ? rows.availableAnswer(fileName) : ({})

    objectName: "available_" + fileName
    Accessible.role: Accessible.ListItem
    Accessible.name: sceneRow.title + (sceneRow.damaged ? ", cannot be read" : "")
    Accessible.description: sceneRow.damaged ? "Cannot be read: " + sceneRow.damage : ""
    Keys.onMenuPressed: menuRequested(sceneRow.title, sceneRow, sceneRow.width - 40, sceneRow.height, true)
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)) {
            menuRequested(sceneRow.title, sceneRow, sceneRow.width - 40, sceneRow.height, true)
            event.accepted = true
        } else if (event.key === Qt.Key_F2 && sceneRow.isTextAnimation && editEnabled) {
            // The row's edit control is not a stop of the Tab key: F2 edits.
            editRequested()
            event.accepted = true
        }
    }
    Keys.onReturnPressed: (event) => {
        event.accepted = true
        placeRequested(event)
    }
    Keys.onEnterPressed: (event) => {
        event.accepted = true
        placeRequested(event)
    }
    onActiveFocusChanged: {
        if (!activeFocus)
            return
        focused()
        Reveal.reveal(item)
    }
    height: sceneRow.height + 8

    AvailableSceneRow {
        id: sceneRow
        objectName: "availableRow"
        x: 6
        y: 4
        width: parent.width - 12
        fileName: item.fileName
        answer: item.answer
        editEnabled: item.editEnabled
        border.color: item.activeFocus ? Theme.seed : EditorPalette.cardBorder
        border.width: item.activeFocus ? 3 : 1
        // A copy stays in place, half transparent, while the scene is dragged.
        opacity: dragArea.dragging ? 0.5 : 1
        onEditTapped: item.editRequested()
        onMenuTapped: (x, y) => item.menuRequested(sceneRow.title, sceneRow, x, y, false)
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
            // A pressed row takes the keyboard, as in any list.
            item.forceActiveFocus()
            if (mouse.button === Qt.RightButton)
                item.menuRequested(sceneRow.title, sceneRow, mouse.x, mouse.y, false)
        }
        onPositionChanged: (mouse) => {
            if (!(mouse.buttons & Qt.LeftButton))
                return
            const moved = Math.abs(mouse.x - pressPoint.x) + Math.abs(mouse.y - pressPoint.y)
            if (!dragging && moved < Qt.styleHints.startDragDistance)
                return
            const card = item.dragCard
            const p = mapToItem(card.parent, mouse.x, mouse.y)
            card.x = p.x
            card.y = p.y
            if (!dragging) {
                dragging = true
                card.fileName = item.fileName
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
            item.dragCard.Drag.drop()
            endDrag()
        }
        onCanceled: endDrag()
        function endDrag() {
            item.dragCard.Drag.active = false
            item.dragCard.visible = false
            dragging = false
        }
    }
}
