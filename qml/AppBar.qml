import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material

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
    }

    Label {
        id: titleLabel
        objectName: "appBarTitle"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 2 * (Math.max(backButton.width, actionRow.width) + 8))
        text: bar.title
        color: Theme.appBarText
        font.pixelSize: 28
        font.bold: true
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        Accessible.ignored: !visible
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
