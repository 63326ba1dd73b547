import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import LanternMoth

// One device on the home screen: a square card with the gadget's picture and the
// device's name, tapped as a whole to open the device.
AbstractButton {
    id: tile

    required property string title
    property real size: 200
    // The device's folder, which the tile's menu acts on.
    property string devicePath

    property url pictureSource: "qrc:/static/lanternmoth_face2_square_full_white.png"

    objectName: "deviceTile"
    implicitWidth: size
    implicitHeight: size
    hoverEnabled: true
    Accessible.name: title
    Accessible.ignored: !visible
    // Qt's own press action of a button does nothing; a screen reader's press opens it.
    Accessible.onPressAction: tile.clicked()
    Keys.onReturnPressed: tile.clicked()
    Keys.onEnterPressed: tile.clicked()
    Keys.onMenuPressed: menuButton.openMenu()

    background: null
    contentItem: Rectangle {
        id: card
        radius: 16
        color: "white"
        border.color: "#E0E0E0"

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 12
            spacing: 8

            Item {
                id: pictureArea
                Layout.fillWidth: true
                Layout.fillHeight: true

                RoundedImage {
                    id: picture
                    objectName: "tilePicture"
                    anchors.fill: parent
                    radius: 12
                    source: tile.pictureSource
                }
                Rectangle {
                    objectName: "usbFallback"
                    anchors.fill: parent
                    visible: !picture.loaded
                    radius: 12
                    color: "#EDE7F6"

                    // Made only when needed: the canvas of every tile shown kept its drawing
                    // buffer after the tile was gone.
                    Loader {
                        anchors.centerIn: parent
                        width: 0.45 * tile.size
                        height: width
                        active: !picture.loaded
                        sourceComponent: UsbSymbol {}
                    }
                }
            }

            TileTitle {
                id: titleLabel
                objectName: "tileTitle"
                Layout.fillWidth: true
                text: tile.title
                horizontalAlignment: Text.AlignHCenter
                // Shrinks as a whole to fit the card, never grows past its size.
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 4
                Accessible.ignored: true  // the tile's name says it
            }
        }

        // Material's own press and hover feedback, over the whole card.
        Ripple {
            anchors.fill: parent
            clip: true
            clipRadius: card.radius
            pressed: tile.pressed
            anchor: tile
            active: tile.enabled && (tile.down || tile.visualFocus || tile.hovered)
            color: tile.Material.rippleColor
        }
    }

    DeviceMenuButton {
        id: menuButton
        z: 1
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 4
        visible: tile.devicePath !== ""
        devicePath: tile.devicePath
        deviceTitle: tile.title
    }
    // A right-click opens the same menu where the pointer is.
    TapHandler {
        acceptedButtons: Qt.RightButton
        enabled: tile.devicePath !== ""
        onTapped: (point) => menuButton.openMenu(tile, point.position.x, point.position.y)
    }
}
