import QtQuick
import QtQuick.Controls
import LanternMoth

// The line shown while the scene order has unsaved changes: an "Unsaved changes" tag,
// Save and Reset, all centred on one line (it wraps when narrow). Its appearance is
// announced to a screen reader; hidden, nothing of it is there for one.
Item {
    id: line

    required property SceneOrderState order
    // Whether the device is there to be written; while it is not, Save waits for it.
    property bool deviceAvailable: true
    // Drawn as a bar of its own (pinned along the bottom of the screen), or bare in the flow.
    property bool asBar: false

    readonly property bool open: order.hasUnsavedChanges

    readonly property int pad: asBar ? 10 : 0

    objectName: "unsavedLine"
    implicitHeight: flow.implicitHeight + 2 * pad
    visible: false

    // The tag is an alert: it must be part of the accessibility tree before it is shown,
    // so that showing it is reported (and read out), and leave it only once hidden.
    onOpenChanged: showOrHide()
    Component.onCompleted: showOrHide()
    function showOrHide() {
        if (open) {
            tagAlert.Accessible.ignored = false
            line.visible = true
        } else {
            line.visible = false
            tagAlert.Accessible.ignored = true
        }
    }

    Rectangle {
        objectName: "unsavedBarBackground"
        visible: line.asBar
        anchors.fill: parent
        radius: 10
        color: "white"
        border.color: Theme.cardBorder
        Rectangle {  // a faint shadow under the bar
            anchors.fill: parent
            anchors.topMargin: 2
            anchors.bottomMargin: -3
            radius: parent.radius + 1
            color: "#1A000000"
            z: -1
        }
    }

    Flow {
        id: flow
        x: line.pad + (line.asBar ? 6 : 0)
        y: line.pad
        width: line.width - 2 * x
        spacing: 12

        // As high as the buttons, so that the tag's box sits on their centre line.
        Item {
            id: tagAlert
            objectName: "unsavedTagArea"
            width: tag.width
            height: saveButton.height
            Accessible.role: Accessible.AlertMessage
            Accessible.name: unsavedText.text
            Accessible.ignored: true

            Rectangle {
                id: tag
                objectName: "unsavedTag"
                anchors.verticalCenter: parent.verticalCenter
                height: 36
                width: unsavedText.implicitWidth + 24
                radius: 8
                color: EditorPalette.unsavedFill
                border.color: EditorPalette.unsavedBorder
                Label {
                    id: unsavedText
                    anchors.centerIn: parent
                    text: "Unsaved changes"
                    color: EditorPalette.unsavedText
                    font.weight: Font.Medium
                    Accessible.ignored: true  // the tag says it
                }
            }
        }
        Button {
            id: saveButton
            objectName: "saveButton"
            text: "Save"
            font.capitalization: Font.MixedCase
            enabled: !line.order.isSaving && line.deviceAvailable
            icon.width: 0
            leftPadding: 40
            Accessible.ignored: !visible
            background: Rectangle {
                implicitHeight: 36
                radius: 6
                color: saveButton.enabled ? EditorPalette.saveGreen : EditorPalette.saveDisabled
                opacity: saveButton.down ? 0.85 : 1
            }
            contentItem: Label {
                text: saveButton.text
                color: saveButton.enabled ? "white" : EditorPalette.saveDisabledText
                Accessible.ignored: true  // the button's name says it
                font: saveButton.font
                verticalAlignment: Text.AlignVCenter
            }
            SceneIcon {
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                kind: "save"
                color: "white"
                size: 18
            }
            Accessible.onPressAction: clicked()
            Keys.onReturnPressed: clicked()
            onClicked: line.order.saveChanges()
        }
        Button {
            id: resetButton
            objectName: "resetButton"
            text: "Reset"
            flat: true
            font.capitalization: Font.MixedCase
            enabled: !line.order.isSaving
            leftPadding: 40
            Accessible.ignored: !visible
            contentItem: Label {
                text: resetButton.text
                color: EditorPalette.resetGrey
                Accessible.ignored: true  // the button's name says it
                font: resetButton.font
                verticalAlignment: Text.AlignVCenter
            }
            SceneIcon {
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                kind: "reset"
                color: EditorPalette.resetGrey
                size: 18
            }
            Accessible.onPressAction: clicked()
            Keys.onReturnPressed: clicked()
            onClicked: line.order.resetChanges()
        }
    }
}
