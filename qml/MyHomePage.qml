import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import LanternMoth

// The home screen: a greeting, then every mounted LanternMoth as a tile; the list follows
// drives as they come and go.
Page {
    id: page

    Accessible.role: Accessible.Pane
    Accessible.name: page.title

    // The devices listed now, each as {path, name, …}.
    readonly property var devices: state.devices

    // Asks the window to open a device's screen.
    signal openDevice(string path, string name)

    header: AppBar {
        title: page.title
    }

    MyHomePageState {
        id: state
        onErrorOccurred: message => ErrorHandler.showError(page, message)
    }

    // Never shown: it carries the font the tile titles are drawn in (the style's, which
    // may differ from the application's default font) for the measurement below.
    TileTitle {
        id: titleFontProbe
        visible: false
    }
    TextMetrics {
        id: labelMetrics
        font: titleFontProbe.font
        text: "LANTERNMOTH"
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
        BusyIndicator {
            objectName: "loadingIndicator"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 16
            visible: state.isLoading
            running: visible
        }
        Label {
            objectName: "noDevicesLabel"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 16
            visible: !state.isLoading && state.devices.length === 0
            text: "No LANTERNMOTH devices detected"
            color: Theme.mutedText
            font.pixelSize: 16
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: deviceList
                objectName: "deviceList"

                readonly property real tileSide:
                    state.tileSide(width, height, labelMetrics.advanceWidth)
                // The thumb and track stay visible while the list can scroll at all.
                readonly property bool showScrollbar: contentHeight > height

                anchors.fill: parent
                visible: !state.isLoading
                clip: true
                model: state.devices
                boundsBehavior: Flickable.StopAtBounds

                delegate: Item {
                    id: row
                    required property var modelData
                    // Rows exactly one tile apart, no spacing around them.
                    width: deviceList.width
                    height: deviceList.tileSide

                    DeviceTile {
                        anchors.centerIn: parent
                        size: deviceList.tileSide
                        title: row.modelData.title
                        onClicked: page.openDevice(row.modelData.path, row.modelData.name)
                    }
                }

                ScrollBar.vertical: ScrollBar {
                    objectName: "deviceScrollBar"
                    policy: deviceList.showScrollbar ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                }
            }
        }
    }
}
