import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The home screen: a greeting, then every mounted LanternMoth as a tile.
Page {
    id: page

    header: AppBar {
        title: page.title
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 24
        spacing: 8

        Label {
            objectName: "welcomeHeading"
            Layout.alignment: Qt.AlignHCenter
            text: "Welcome!"
            font.pixelSize: 32
            font.bold: true
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "Please select your device:"
            font.pixelSize: 16
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
