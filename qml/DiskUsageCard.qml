import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import LanternMoth

// How full the device is: a bar filled to the used share with the percentage on it, and
// the used, free and total amounts under it. Without a capacity the bar stays empty and
// only the used amount is given. A folder holding more than the gadget can fills the bar
// in red and says so under it.
Item {
    id: card

    // Byte counts; any may be undefined (no used figure counts as 0). The free figure is
    // the file system's own, known for a device that is a mount point.
    property var usedBytes
    property var capacityBytes
    property var freeBytes

    readonly property int padding: 16

    implicitHeight: content.implicitHeight + 2 * padding

    DiskUsageFigures {
        id: figures
        usedBytes: card.usedBytes
        capacityBytes: card.capacityBytes
        freeBytes: card.freeBytes
    }

    // A faint shadow under the card.
    Rectangle {
        anchors.fill: surface
        anchors.topMargin: 1
        anchors.bottomMargin: -3
        radius: surface.radius + 1
        color: "#12000000"
    }
    Rectangle {
        id: surface
        anchors.fill: parent
        radius: 12
        color: "white"
        border.color: Theme.cardBorder
    }

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: card.padding
        spacing: 12

        RowLayout {
            spacing: 8
            StorageIcon {
                objectName: "storageIcon"
                size: 24
            }
            Heading {
                objectName: "diskUsageHeading"
                text: "Disk Usage"
                font.pixelSize: 17
                font.weight: Font.DemiBold
            }
        }

        Rectangle {
            id: track
            objectName: "usageTrack"
            Layout.fillWidth: true
            implicitHeight: 20
            radius: height / 2
            color: Theme.usageTrack

            Rectangle {
                objectName: "usageFill"
                visible: figures.hasCapacity
                width: track.width * figures.fraction
                height: track.height
                radius: track.radius
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop {
                        position: 0
                        color: figures.overFull ? Theme.errorBar : Theme.usageFillLight
                    }
                    GradientStop {
                        position: 1
                        color: figures.overFull ? Theme.errorText : Theme.usageFillDark
                    }
                }
            }
            // Centred on the whole bar, not on the filled part.
            Label {
                objectName: "usagePercent"
                Accessible.ignored: !visible
                anchors.centerIn: parent
                visible: figures.hasCapacity
                text: figures.percentText
                color: "white"
                font.pixelSize: 12
                font.bold: true
                // White alone is too faint on the empty track and the light end of the
                // fill: a dark halo keeps it readable over either.
                style: Text.Outline
                styleColor: EditorPalette.badgeText
            }
            Label {
                objectName: "capacityUnknown"
                Accessible.ignored: !visible
                anchors.centerIn: parent
                visible: !figures.hasCapacity
                text: "Capacity unknown"
                color: Theme.mutedText
                font.pixelSize: 12
            }
        }

        RowLayout {
            Layout.fillWidth: true
            visible: figures.hasCapacity
            Label {
                objectName: "usedText"
                Accessible.ignored: !visible
                text: figures.usedText
                color: Theme.darkGreyText
                font.pixelSize: 13
            }
            Item {
                Layout.fillWidth: true
            }
            Label {
                objectName: "freeText"
                Accessible.ignored: !visible
                text: figures.freeText
                color: Theme.darkGreyText
                font.pixelSize: 13
            }
        }
        Label {
            objectName: "overFullText"
            Accessible.ignored: !visible
            Layout.fillWidth: true
            visible: figures.overFull
            text: figures.overFullText
            color: Theme.errorText
            font.pixelSize: 13
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "totalText"
            Accessible.ignored: !visible
            Layout.alignment: Qt.AlignHCenter
            visible: figures.hasCapacity
            text: figures.totalText
            color: Theme.mutedText
            font.pixelSize: 12
        }
        Label {
            objectName: "usedOnlyText"
            Accessible.ignored: !visible
            Layout.alignment: Qt.AlignHCenter
            visible: !figures.hasCapacity
            text: figures.usedText
            color: Theme.darkGreyText
            font.pixelSize: 13
        }
    }
}
