import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import LanternMoth

// One group of the restore's change list: a heading with a count and one line per file
// or playlist entry. An empty group is left out unless `alwaysShown`.
ColumnLayout {
    id: section

    property string heading
    property var lines: []
    property bool muted: false
    property bool warning: false
    property bool numbered: false
    property bool alwaysShown: false
    property string emptyText: "(none)"

    Layout.fillWidth: true
    visible: alwaysShown || lines.length > 0
    spacing: 2

    Heading {
        objectName: "sectionHeading"
        Layout.topMargin: 6
        text: section.numbered ? section.heading : section.heading + " (" + section.lines.length + ")"
        font.bold: true
        color: section.warning ? Theme.errorText : palette.windowText
    }
    Repeater {
        model: section.lines
        Label {
            required property string modelData
            required property int index
            objectName: "changeLine"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            text: (section.numbered ? (index + 1) + ". " : "") + modelData
            color: section.muted ? Theme.mutedText : palette.windowText
            elide: Text.ElideRight
        }
    }
    Label {
        Layout.leftMargin: 12
        visible: section.lines.length === 0
        text: section.emptyText
        color: Theme.mutedText
    }
}
