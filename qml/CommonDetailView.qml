import QtQuick
import QtQuick.Controls
import LanternMoth

// The body of a device's screen, top to bottom: the device's path, then how full it is
// (only when the summary has a used figure; nothing takes its place otherwise).
Column {
    id: view

    required property string devicePath
    // The device's directory summary; read only.
    required property var summary

    spacing: 16

    Label {
        objectName: "devicePathLabel"
        width: view.width
        text: view.devicePath
        color: Theme.darkGreyText
        font.pixelSize: 13
        wrapMode: Text.WrapAnywhere
    }

    Loader {
        objectName: "diskUsageLoader"
        width: view.width
        active: view.summary !== undefined && view.summary.usedBytes !== undefined
        sourceComponent: DiskUsageCard {
            objectName: "diskUsageCard"
            usedBytes: view.summary.usedBytes
            capacityBytes: view.summary.capacityBytes
        }
    }
}
