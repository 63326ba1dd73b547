import QtQuick
import QtQuick.Controls
import LanternMoth

// What the pointer carries while an available scene is dragged: a compact card with the
// scene's type icon and label. Its top-left corner is the drag's position; it carries
// the scene's file name for the drop targets.
Rectangle {
    id: card

    property string fileName
    property bool isTextAnimation: false
    property string label

    implicitWidth: Math.min(320, content.implicitWidth + 20)
    implicitHeight: 36
    radius: 8
    color: "white"
    border.color: EditorPalette.cardBorder
    border.width: 1

    Drag.dragType: Drag.Internal
    Drag.keys: ["lanternmoth/scene-file"]
    Drag.hotSpot: Qt.point(0, 0)

    Rectangle {  // a soft shadow
        anchors.fill: parent
        anchors.topMargin: 3
        anchors.leftMargin: 1
        anchors.rightMargin: -3
        anchors.bottomMargin: -3
        radius: parent.radius
        color: "#26000000"
        z: -1
    }

    Row {
        id: content
        anchors.verticalCenter: parent.verticalCenter
        x: 10
        spacing: 8

        SceneIcon {
            anchors.verticalCenter: parent.verticalCenter
            kind: card.isTextAnimation ? "edit" : "animation"
            color: card.isTextAnimation ? EditorPalette.editBlue : EditorPalette.animationOrange
            size: 18
        }
        Label {
            objectName: "dragLabel"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 270)
            text: card.label.replace(/\s*[\r\n\u2028\u2029]+\s*/g, " ")
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 1
            // At full colour: the card takes no pointer events (it is disabled), but it is
            // not a disabled control and must not look like one.
            color: "#212121"
            Accessible.ignored: !visible
        }
    }
}
