import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import LanternMoth

// Says that another program changed the device's playlist while the order has unsaved
// changes, and asks which order to go on with: the device's (the unsaved one stays one
// Undo away) or the one on screen (a later Save still asks before it overwrites).
Rectangle {
    id: bar

    required property SceneOrderState order

    readonly property bool shown: order !== null && order.deviceOrderChanged

    objectName: "deviceOrderChangedBar"
    visible: shown
    implicitHeight: shown ? row.implicitHeight + 16 : 0
    radius: 8
    color: "#FFF8E1"
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text.text
    Accessible.ignored: !shown

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        spacing: 8

        Label {
            id: text
            objectName: "deviceOrderChangedText"
            Layout.fillWidth: true
            text: "The playlist was changed on the device."
            color: "#5D4037"
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
        Button {
            objectName: "loadDeviceOrderButton"
            text: "Load from device"
            flat: true
            highlighted: true
            font.capitalization: Font.MixedCase
            enabled: !bar.order.isSaving
            Accessible.ignored: !bar.shown
            Accessible.onPressAction: clicked()
            Keys.onReturnPressed: clicked()
            onClicked: bar.order.loadDeviceOrder()
        }
        Button {
            objectName: "keepWorkingOrderButton"
            text: "Keep my changes"
            flat: true
            font.capitalization: Font.MixedCase
            Accessible.ignored: !bar.shown
            Accessible.onPressAction: clicked()
            Keys.onReturnPressed: clicked()
            onClicked: bar.order.keepWorkingOrder()
        }
    }
}
