import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The screen of one device.
Page {
    id: page

    required property string devicePath
    required property string deviceName

    header: AppBar {
        title: page.deviceName
        showBack: true
        onBackClicked: page.StackView.view.pop()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 8

        Label {
            text: "Device path"
            font.pixelSize: 14
            color: Theme.mutedText
        }
        Label {
            objectName: "devicePathLabel"
            Layout.fillWidth: true
            text: page.devicePath
            font.pixelSize: 18
            wrapMode: Text.WrapAnywhere
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
