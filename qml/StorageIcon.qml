import QtQuick

// Three stacked drive bars, each with its little light: the storage symbol, drawn so
// that it needs no icon font.
Item {
    id: icon

    property real size: 24
    property color color: Theme.storageBlue

    width: size
    height: size

    Repeater {
        model: 3
        Rectangle {
            required property int index
            x: icon.size * 0.08
            y: icon.size * (0.14 + index * 0.26)
            width: icon.size * 0.84
            height: icon.size * 0.2
            radius: icon.size * 0.03
            color: icon.color

            Rectangle {
                x: parent.height * 0.35
                anchors.verticalCenter: parent.verticalCenter
                width: parent.height * 0.35
                height: width
                color: "white"
            }
        }
    }
}
