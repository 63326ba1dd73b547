import QtQuick
import QtQuick.Controls
import LanternMoth

// One scene file of the device in the available scenes panel: an edit control for a
// text animation (a film icon otherwise), its name (under its text for a text
// animation) and a drag handle. The whole row is what the user drags.
Rectangle {
    id: row

    required property string fileName
    // What the editor answered for this file; empty until the answers arrive.
    property var answer: ({})
    property bool editEnabled: true

    // Why the gadget cannot play the file; "" when it can or until answered. Such a file
    // can still be dragged (the user may know better), but not edited.
    readonly property string damage: answer.damage !== undefined ? answer.damage : ""
    readonly property bool damaged: damage !== ""
    readonly property bool isTextAnimation: answer.isTextAnimation === true && !damaged
    readonly property string defaultName: fileName.endsWith(".json")
                                          ? fileName.slice(0, -5) : fileName
    readonly property string title: answer.title !== undefined ? answer.title : defaultName
    readonly property string text: answer.text !== undefined && answer.text !== "" ? answer.text
                                                                                  : title
    // The text stands in for one the gadget shows as nothing: drawn in grey.
    readonly property bool textStandIn: answer.textStandIn === true
    // Another row reads the same: this one names its file too.
    readonly property bool sharesLabel: answer.sharesLabel === true

    signal editTapped()
    // The "⋮" button: where to open the row's menu, in the row's coordinates.
    signal menuTapped(real x, real y)

    implicitHeight: Math.max(48, labels.implicitHeight + 16)
    radius: 8
    color: "white"
    border.color: EditorPalette.cardBorder
    border.width: 1

    Item {
        id: typeControl
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 30
        height: 30

        Rectangle {
            objectName: "editControl"
            anchors.fill: parent
            visible: row.isTextAnimation
            radius: 6
            color: EditorPalette.editBox
            // Not a stop of the Tab key: the list is one stop, and F2 on the row edits.
            Accessible.role: Accessible.Button
            Accessible.name: "Edit " + row.title
            Accessible.ignored: !visible
            Accessible.onPressAction: if (row.editEnabled) row.editTapped()

            SceneIcon {
                anchors.centerIn: parent
                kind: "edit"
                color: EditorPalette.editBlue
                size: 18
            }
            MouseArea {
                anchors.fill: parent
                enabled: row.isTextAnimation && row.editEnabled
                cursorShape: Qt.PointingHandCursor
                onClicked: row.editTapped()
            }
        }
        SceneIcon {
            objectName: "filmIcon"
            anchors.centerIn: parent
            visible: !row.isTextAnimation
            kind: row.damaged ? "warning" : "film"
            color: row.damaged ? EditorPalette.missingAmber : EditorPalette.filmPurple
            size: 20
        }
    }

    Column {
        id: labels
        anchors.left: typeControl.right
        anchors.leftMargin: 10
        anchors.right: menuButton.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter

        OneLineLabel {
            objectName: "sceneText"
            width: parent.width
            visible: row.isTextAnimation
            fullText: row.text
            font.weight: Font.Medium
            color: row.textStandIn ? Theme.mutedText : "#212121"
        }
        OneLineLabel {
            objectName: "sceneTitle"
            width: parent.width
            fullText: row.isTextAnimation && row.sharesLabel ? row.title + " \u00b7 " + row.fileName
                                                           : row.title
            font.weight: row.isTextAnimation ? Font.Normal : Font.Medium
            font.pixelSize: row.isTextAnimation ? 12 : 14
            color: row.isTextAnimation ? Theme.mutedText : "#212121"
        }
        OneLineLabel {
            objectName: "fileNameLine"
            width: parent.width
            visible: row.sharesLabel && !row.isTextAnimation
            fullText: row.fileName
            font.pixelSize: 12
            color: Theme.mutedText
        }
        Label {
            objectName: "damageNote"
            width: parent.width
            visible: row.damaged
            text: "Cannot be read: " + row.damage
            font.pixelSize: 12
            color: Theme.errorText
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.ignored: !visible
        }
    }

    ToolButton {
        id: menuButton
        objectName: "rowMenuButton"
        anchors.right: handle.left
        anchors.rightMargin: 2
        anchors.verticalCenter: parent.verticalCenter
        width: 32
        height: 32
        padding: 0
        text: "⋮"
        font.pixelSize: 18
        focusPolicy: Qt.NoFocus  // the row's Menu key and Shift+F10 open it from the keyboard
        Accessible.name: "Actions for " + row.title
        onClicked: row.menuTapped(x, y + height)
    }

    SceneIcon {
        id: handle
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        kind: "dragHandle"
        color: EditorPalette.handleGrey
        size: 22

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.NoButton
            cursorShape: Qt.SizeAllCursor
        }
    }
}
