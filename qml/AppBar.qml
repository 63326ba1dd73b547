import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material
import LanternMoth

// The bar at the top of every screen: a centred bold title in white on the app-bar
// colour, with an optional back control at its left.
ToolBar {
    id: bar

    property string title
    property bool showBack: false
    // Controls at the bar's right end, such as undo and redo.
    default property alias actions: actionRow.data
    signal backClicked()

    Accessible.ignored: !visible
    Material.background: Theme.appBar
    Material.foreground: Theme.appBarText
    height: 64

    // The bar's shadow, the one Material's elevation 4 casts, drawn as one gradient:
    // Material draws it by rendering the bar and three blurred shadows through two
    // offscreen layers, which on a software renderer made the shadow the costliest part of
    // the window's first frame. The stops are that shadow's darkness at each pixel row
    // below the bar, read from the screen.
    Material.elevation: 0
    Rectangle {
        parent: bar.background
        anchors.top: parent.bottom
        width: parent.width
        height: 10
        gradient: Gradient {
            GradientStop { position: 0.05; color: Qt.rgba(0, 0, 0, 0.28) }
            GradientStop { position: 0.15; color: Qt.rgba(0, 0, 0, 0.228) }
            GradientStop { position: 0.25; color: Qt.rgba(0, 0, 0, 0.168) }
            GradientStop { position: 0.35; color: Qt.rgba(0, 0, 0, 0.116) }
            GradientStop { position: 0.45; color: Qt.rgba(0, 0, 0, 0.08) }
            GradientStop { position: 0.55; color: Qt.rgba(0, 0, 0, 0.052) }
            GradientStop { position: 0.65; color: Qt.rgba(0, 0, 0, 0.032) }
            GradientStop { position: 0.75; color: Qt.rgba(0, 0, 0, 0.016) }
            GradientStop { position: 0.85; color: Qt.rgba(0, 0, 0, 0.008) }
            GradientStop { position: 0.95; color: Qt.rgba(0, 0, 0, 0.004) }
        }
        Accessible.ignored: true
    }

    ToolButton {
        id: backButton
        objectName: "backButton"
        visible: bar.showBack
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        text: "\u2190"
        font.pixelSize: 24
        Accessible.name: qsTr("Back")
        // A hidden control is not there for a screen reader either.
        Accessible.ignored: !visible
        Accessible.onPressAction: bar.backClicked()
        Keys.onReturnPressed: bar.backClicked()
        Keys.onEnterPressed: bar.backClicked()
        onClicked: bar.backClicked()

        FocusRing {
            control: backButton
        }
    }

    Heading {
        id: titleLabel
        objectName: "appBarTitle"
        // Centred where it fits there; else it moves left as far as the back control, so
        // that a row of actions wider than the back control cuts it short only when the
        // room between the two is too small, not already when one side is.
        readonly property real roomStart: (bar.showBack ? backButton.width : 0) + 8
        readonly property real roomEnd: bar.width - actionRow.width - actionRow.anchors.rightMargin - 8
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, Math.min(implicitWidth, roomEnd - roomStart))
        x: Math.max(roomStart, Math.min((bar.width - width) / 2, roomEnd - width))
        text: bar.title
        color: Theme.appBarText
        font.pixelSize: 28
        font.bold: true
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        // A title cut short shows whole in a tooltip.
        HoverHandler { id: titleHover }
        ToolTip.visible: titleHover.hovered && truncated
        ToolTip.text: text
    }

    Row {
        id: actionRow
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
    }
}
