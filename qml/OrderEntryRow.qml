import QtQuick
import QtQuick.Controls
import LanternMoth

// One entry of the scene order: its position badge, its type or edit control, its label
// and a drag handle. Its look shows whether it is changed, selected, armed for deletion,
// under a dragged scene or the one the keyboard is on (ringed); dropping a scene on it
// inserts before (top quarter), after (bottom quarter) or replaces it (the middle). The
// badge and the edit control take clicks; by keys the list's Delete and Enter do their
// work on the entry the keyboard is on, so neither is a Tab stop of its own.
Rectangle {
    id: row

    required property int index
    required property string label
    // The label stands in for a text the gadget shows as nothing: drawn in grey.
    property bool labelStandIn: false
    required property bool changed
    required property bool armed
    required property bool editable
    // The entry's name ends in ".json": its plain icon is the animation icon.
    required property bool jsonNamed
    // In the playlist, but no scene file of the device stands for it.
    property bool missing: false
    // Its scene file cannot be played by the gadget (unreadable, or no list of frames).
    property bool damaged: false
    property bool enabled: true
    // The keyboard is on this entry.
    property bool focused: false
    property bool selected: false

    readonly property bool hovered: dropArea.containsDrag

    signal badgeTapped()
    signal editTapped()
    signal sceneDropped(string fileName, real fraction)

    implicitHeight: 48
    radius: 8
    color: selected ? EditorPalette.selectedFill : changed ? EditorPalette.changedFill : "white"
    border.width: hovered || changed || selected ? 2 : 1
    border.color: hovered ? EditorPalette.hover
                          : selected ? EditorPalette.selectedBorder
                          : changed ? EditorPalette.changedBorder : EditorPalette.rowBorder

    // The ring around the entry the keyboard is on, outside its own border so that the
    // marks of a changed or selected entry stay as they are.
    Rectangle {
        objectName: "focusRing"
        anchors.fill: parent
        anchors.margins: -4
        radius: row.radius + 4
        color: "transparent"
        border.width: 3
        border.color: EditorPalette.focusRing
        visible: row.focused
    }

    Rectangle {
        id: badge
        objectName: "positionBadge"
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        // Round for short numbers, a pill wide enough for four digits beyond.
        width: Math.max(28, badgeNumber.implicitWidth + 10)
        height: 28
        radius: 14
        color: row.armed ? EditorPalette.armedBadge
                         : row.changed ? EditorPalette.changedBadge : EditorPalette.badgeFill
        Accessible.role: Accessible.Button
        Accessible.focusable: false
        Accessible.name: row.armed ? "Delete entry " + (row.index + 1)
                                   : "Arm entry " + (row.index + 1) + " for deletion"
        Accessible.onPressAction: row.badgeTapped()

        Label {
            id: badgeNumber
            objectName: "badgeNumber"
            anchors.centerIn: parent
            visible: !row.armed
            Accessible.ignored: true  // the badge's name says it
            text: row.index + 1
            font.bold: true
            color: row.changed ? EditorPalette.changedBadgeText : EditorPalette.badgeText
        }
        SceneIcon {
            objectName: "deleteIcon"
            anchors.centerIn: parent
            visible: row.armed
            kind: "deleteForever"
            color: EditorPalette.armedIcon
            size: 18
        }
        MouseArea {
            objectName: "badgeArea"
            anchors.fill: parent
            enabled: row.enabled
            cursorShape: Qt.PointingHandCursor
            onClicked: row.badgeTapped()
        }
    }

    Item {
        id: typeControl
        // After a slot as wide as a three-digit badge, so that labels line up from entry 1
        // to entry 999 (a four-digit badge still fits the gap).
        x: badge.x + 36 + 10
        anchors.verticalCenter: parent.verticalCenter
        width: 30
        height: 30

        Rectangle {
            objectName: "editControl"
            anchors.fill: parent
            visible: row.editable
            radius: 6
            color: EditorPalette.editBox
            Accessible.role: Accessible.Button
            Accessible.focusable: false
            Accessible.name: "Edit " + row.label
            Accessible.ignored: !visible
            Accessible.onPressAction: row.editTapped()

            SceneIcon {
                anchors.centerIn: parent
                kind: "edit"
                color: EditorPalette.editBlue
                size: 18
            }
            MouseArea {
                anchors.fill: parent
                enabled: row.editable && row.enabled
                cursorShape: Qt.PointingHandCursor
                onClicked: row.editTapped()
            }
        }
        SceneIcon {
            objectName: "typeIcon"
            anchors.centerIn: parent
            visible: !row.editable
            kind: row.missing || row.damaged ? "warning" : row.jsonNamed ? "animation" : "film"
            color: row.missing || row.damaged ? EditorPalette.missingAmber
                               : row.jsonNamed ? EditorPalette.animationOrange
                                               : EditorPalette.filmPurple
            size: 20
        }
    }

    OneLineLabel {
        objectName: "entryLabel"
        anchors.left: typeControl.right
        anchors.leftMargin: 10
        anchors.right: handle.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: row.missing ? -8 : 0
        fullText: row.label
        color: row.labelStandIn ? Theme.mutedText
                                : row.changed ? EditorPalette.changedText : "#212121"
    }
    Label {
        objectName: "missingNote"
        visible: row.missing
        anchors.left: typeControl.right
        anchors.leftMargin: 10
        anchors.right: handle.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: 10
        text: "Not on the device"
        font.pixelSize: 12
        elide: Text.ElideRight
        color: Theme.mutedText
        Accessible.ignored: !visible
    }

    SceneIcon {
        id: handle
        objectName: "dragHandle"
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        kind: "dragHandle"
        color: EditorPalette.handleGrey
        size: 22

        // Only the cursor: presses go on to the entry's reorder drag below.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.NoButton
            cursorShape: Qt.SizeAllCursor
        }
    }

    DropArea {
        id: dropArea
        anchors.fill: parent
        keys: ["lanternmoth/scene-file"]
        onDropped: (drop) => {
            row.sceneDropped(drop.source.fileName, row.height > 0 ? drop.y / row.height : 0.5)
            drop.accept()
        }
    }
}
