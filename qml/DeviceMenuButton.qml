import QtQuick
import QtQuick.Controls
import LanternMoth

// The ⋮ in a device's tile: the device's menu (DeviceMenu), also opened where the tile is
// right-clicked and by the Menu key.
ToolButton {
    id: button

    required property string devicePath
    required property string deviceTitle
    // Made when first opened (null until then): a tile seldom has its menu opened.
    readonly property QtObject menu: menuHolder.item

    // At a point of `item` (the pointer's), or under the button.
    function openMenu(item, x, y) {
        const menu = menuHolder.made()
        if (item)
            menu.popup(item, x, y)
        else
            menu.popup(button, 0, button.height)
    }

    objectName: "deviceMenuButton"
    text: "\u22EE"
    font.pixelSize: 20
    focusPolicy: Qt.StrongFocus
    ToolTip.visible: hovered && !menuHolder.shown
    ToolTip.delay: 500
    ToolTip.text: "More"
    Accessible.name: "Actions for " + deviceTitle
    // Under a device's screen the home screen's tiles are hidden: so is this.
    Accessible.ignored: !visible
    Accessible.onPressAction: openMenu()
    Keys.onReturnPressed: openMenu()
    Keys.onEnterPressed: openMenu()
    onClicked: openMenu()

    OnFirstUse {
        id: menuHolder
        sourceComponent: Component {
            DeviceMenu {
                objectName: "deviceMenu"
                devicePath: button.devicePath
                deviceTitle: button.deviceTitle
                onEjectAsked: DeviceEject.eject(button.devicePath, button.deviceTitle)
            }
        }
    }
}
