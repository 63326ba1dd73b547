import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The app's window: Material light theme from a deep-purple seed, the home screen first,
// device screens pushed over it, message bars along the bottom.
ApplicationWindow {
    id: window

    width: 1000
    height: 720
    visible: true
    title: "LanternMoth™️"

    Material.theme: Material.Light
    Material.primary: Theme.seed
    Material.accent: Theme.seed

    StackView {
        id: stack
        objectName: "navigationStack"
        anchors.fill: parent
        initialItem: MyHomePage {
            title: "LANTERNMOTH™"
            onOpenDevice: (path, name) => stack.push(deviceDetailPage,
                                                     { devicePath: path, deviceName: name })
        }
    }

    Component {
        id: deviceDetailPage
        DeviceDetailPage {}
    }

    MessageBarHost {
        id: messageHost
        objectName: "messageHost"
        Component.onCompleted: ErrorHandler.host = messageHost
    }
}
