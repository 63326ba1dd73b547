import QtQuick
import QtQuick.Templates as T
import LanternMoth

// A ring in the app bar's text colour around a control the keyboard is on: Material's own
// focus shade barely shows on the bar's colour.
Rectangle {
    required property T.Control control

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: 4
    radius: 8
    color: "transparent"
    border.color: Theme.appBarText
    border.width: 2
    visible: control.visualFocus
    Accessible.ignored: true
}
