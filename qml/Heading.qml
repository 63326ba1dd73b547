import QtQuick
import QtQuick.Controls

// A screen's or a section's title: a Label that a screen reader meets as a heading. Qt puts
// a Label's own role back to plain text whenever accessibility starts, so the heading is
// an item inside the label, in its place.
Label {
    id: heading

    Accessible.ignored: true

    Item {
        objectName: "headingRole"
        anchors.fill: parent
        Accessible.role: Accessible.Heading
        Accessible.name: heading.text
        // A hidden title is not there for a screen reader either.
        Accessible.ignored: !heading.visible
    }
}
