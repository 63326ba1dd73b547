import QtQuick
import QtQuick.Controls
import LanternMoth
import "reveal.js" as Reveal

// The scene order's box while it holds no entry: the whole box is one drop target that
// puts a dropped scene first, lit by the green line along its top while a scene is over it.
Rectangle {
    id: box

    required property SceneOrderState order
    property string hint: "This playlist is empty. Drag scenes here to add them."

    implicitHeight: 96
    radius: 10
    color: EditorPalette.listFill
    border.color: dropArea.containsDrag ? EditorPalette.hover : EditorPalette.listBorder
    border.width: dropArea.containsDrag ? 2 : 1
    Accessible.role: Accessible.List
    Accessible.name: "Scene order"
    Accessible.description: hint
    // The order's one Tab stop while it has no entry: the keyboard stays here when the
    // last entries are deleted, and Undo brings them back from here.
    activeFocusOnTab: true
    Accessible.focusable: true
    onActiveFocusChanged: if (activeFocus) Reveal.reveal(box)

    Rectangle {
        objectName: "focusRing"
        anchors.fill: parent
        anchors.margins: -4
        radius: box.radius + 4
        color: "transparent"
        border.width: 3
        border.color: EditorPalette.focusRing
        visible: box.activeFocus
    }

    Rectangle {
        objectName: "dropLine"
        x: 12
        y: 10
        width: parent.width - 24
        height: 3
        color: EditorPalette.hover
        visible: dropArea.containsDrag || box.order.hoverInsertIndex === 0
    }

    Label {
        objectName: "emptyOrderHint"
        anchors.centerIn: parent
        width: parent.width - 32
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: box.hint
        color: Theme.mutedText
    }

    DropArea {
        id: dropArea
        objectName: "emptyOrderDropArea"
        anchors.fill: parent
        keys: ["lanternmoth/scene-file"]
        onEntered: box.order.hoverInsertIndex = 0
        onExited: box.order.hoverInsertIndex = -1
        onDropped: (drop) => {
            box.order.hoverInsertIndex = -1
            box.order.handleExternalDrop(drop.source.fileName, 0)
            drop.accept()
        }
    }
}
