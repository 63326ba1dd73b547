import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import LanternMoth

// The screen of one device: reads the device's tree behind a progress indicator, then
// shows the device's body in a scrolling area; when the device cannot be read it says
// why and offers to try again.
Page {
    id: page

    Accessible.role: Accessible.Pane
    Accessible.name: page.deviceName

    required property string devicePath
    required property string deviceName

    header: AppBar {
        title: page.deviceName
        showBack: true
        onBackClicked: page.StackView.view.pop()
    }

    DeviceDetailPageState {
        id: pageState
        devicePath: page.devicePath
    }

    BusyIndicator {
        objectName: "summaryProgress"
        anchors.centerIn: parent
        visible: pageState.status === DeviceDetailPageState.Pending
        running: visible
    }

    ColumnLayout {
        objectName: "failureView"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 560)
        visible: pageState.status === DeviceDetailPageState.Failed
        spacing: 16

        ErrorIcon {
            objectName: "failureIcon"
            Layout.alignment: Qt.AlignHCenter
            size: 64
        }
        Label {
            objectName: "failureHeading"
            Layout.alignment: Qt.AlignHCenter
            text: "Failed to read device"
            font.pixelSize: 22
            font.bold: true
        }
        Label {
            objectName: "failureMessage"
            Layout.fillWidth: true
            text: pageState.errorMessage
            color: Theme.errorText
            font.pixelSize: 15
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Button {
            objectName: "retryButton"
            Layout.alignment: Qt.AlignHCenter
            text: "Retry"
            // Material would draw the label in capitals.
            font.capitalization: Font.MixedCase
            highlighted: true
            Accessible.onPressAction: pageState.retry()
            Keys.onReturnPressed: pageState.retry()
            onClicked: pageState.retry()
        }
    }

    // Made when a summary arrives, so the body starts fresh with each walk.
    Loader {
        anchors.fill: parent
        active: pageState.status === DeviceDetailPageState.Ready
        sourceComponent: Flickable {
            id: scroller
            objectName: "detailScroller"

            readonly property int margin: 24

            clip: true
            contentWidth: width
            contentHeight: body.height + 2 * margin
            boundsBehavior: Flickable.StopAtBounds

            ScrollBar.vertical: ScrollBar {
                id: scrollBar
                objectName: "detailScrollBar"
                policy: ScrollBar.AlwaysOn
            }

            CommonDetailView {
                id: body
                objectName: "commonDetailView"
                x: scroller.margin
                y: scroller.margin
                // Kept clear of the scrollbar on the right.
                width: scroller.width - 2 * scroller.margin - scrollBar.width
                devicePath: page.devicePath
                summary: pageState.summary
            }
        }
    }
}
