import QtQuick

// The gap between two entries of the scene order: a drop target for available scenes,
// with a green line along its top while a scene is over it or while it is `lit`.
Item {
    id: strip

    // Lit from outside too (the editor's hover position).
    property bool lit: false
    readonly property bool dragOver: dropArea.containsDrag

    signal entered()
    signal exited()
    signal dropped(string fileName)

    implicitHeight: 8

    Rectangle {
        objectName: "dropLine"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        height: 3
        color: EditorPalette.hover
        visible: strip.lit || strip.dragOver
    }

    DropArea {
        id: dropArea
        anchors.fill: parent
        keys: ["lanternmoth/scene-file"]
        onEntered: strip.entered()
        onExited: strip.exited()
        onDropped: (drop) => {
            strip.dropped(drop.source.fileName)
            drop.accept()
        }
    }
}
