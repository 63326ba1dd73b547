import QtQuick
import QtQuick.Controls

// The picture of an order entry (or of a selection) while it is dragged: a card lifted
// over the others, with a soft shadow, showing what is carried.
Rectangle {
    id: card

    property string label

    radius: 10
    color: "white"
    border.color: EditorPalette.listBorder

    Rectangle {  // the shadow under it
        anchors.fill: parent
        anchors.topMargin: 4
        anchors.leftMargin: 2
        anchors.rightMargin: -2
        anchors.bottomMargin: -4
        radius: parent.radius
        color: "#33000000"
        z: -1
    }
    Label {
        anchors.verticalCenter: parent.verticalCenter
        x: 88
        width: parent.width - 120
        text: card.label
        elide: Text.ElideRight
        font.bold: true
        Accessible.ignored: !card.visible
    }
}
