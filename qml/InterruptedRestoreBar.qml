import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import LanternMoth

// Says that a restore on this device stopped part-way (the app was closed or the device
// pulled while it wrote) and offers to finish it from its journal or to leave the device as
// it is. Shown only while the device holds such a journal.
Rectangle {
    id: bar

    required property BackupRestoreState restoreState

    // The journal's words; "" when there is none (or the state is gone, as on leaving).
    readonly property string message: restoreState ? restoreState.interruptedRestore : ""
    readonly property bool shown: message !== ""
    readonly property bool busy: restoreState !== null && restoreState.busy

    visible: shown
    implicitHeight: shown ? row.implicitHeight + 16 : 0
    color: "#FFF8E1"
    Accessible.role: Accessible.AlertMessage
    Accessible.name: message
    Accessible.ignored: !shown

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 24
        anchors.rightMargin: 12
        spacing: 8

        Label {
            objectName: "interruptedRestoreText"
            Layout.fillWidth: true
            text: bar.message
            color: "#5D4037"
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
        Button {
            objectName: "finishRestoreButton"
            text: "Finish"
            flat: true
            highlighted: true
            font.capitalization: Font.MixedCase
            enabled: !bar.busy
            Accessible.ignored: !bar.shown
            Accessible.onPressAction: clicked()
            Keys.onReturnPressed: clicked()
            onClicked: bar.restoreState.finishInterruptedRestore()
        }
        Button {
            objectName: "leaveRestoreButton"
            text: "Leave as it is"
            flat: true
            font.capitalization: Font.MixedCase
            enabled: !bar.busy
            Accessible.ignored: !bar.shown
            Accessible.onPressAction: clicked()
            Keys.onReturnPressed: clicked()
            onClicked: bar.restoreState.leaveInterruptedRestore()
        }
    }
}
