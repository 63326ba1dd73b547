import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// Message bars at the bottom of the window, one at a time: a bar asked for while another
// is shown waits until that one has gone. Each stays 4 seconds unless dismissed, one with
// something to do ("Open folder") 8 seconds, for there is more to read and decide.
Item {
    id: host

    readonly property int displayMs: 4000
    readonly property int displayWithActionMs: 8000
    readonly property bool showing: bar.opacity > 0 || pending.length > 0 || current !== null
    property var pending: []
    property var current: null

    // `actionText` labels the bar's button, which dismisses the bar; `action`, when given,
    // is called first.
    function show(text, color, actionText, action) {
        pending = pending.concat([{ text: text, color: color, actionText: actionText || "",
                                    action: action || null }])
        if (current === null)
            showNext()
    }

    function act() {
        const action = current ? current.action : null
        dismiss()
        if (action)
            action()
    }

    // Hides the bar shown now; the next one follows once it has left.
    function dismiss() {
        hideTimer.stop()
        bar.shown = false
    }

    function showNext() {
        if (pending.length === 0) {
            current = null
            return
        }
        current = pending[0]
        pending = pending.slice(1)
        bar.shown = true
        hideTimer.interval = current.action ? displayWithActionMs : displayMs
        hideTimer.restart()
    }

    anchors.left: parent.left
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    height: bar.height + 16
    z: 1000

    Timer {
        id: hideTimer
        onTriggered: host.dismiss()
    }

    Rectangle {
        id: bar
        objectName: "messageBar"

        property bool shown: false

        anchors.horizontalCenter: parent.horizontalCenter
        y: shown ? 8 : host.height + 8
        width: Math.min(parent.width - 32, 640)
        height: Math.max(48, messageText.implicitHeight + 24)
        radius: 4
        color: host.current ? host.current.color : "transparent"
        opacity: shown ? 1 : 0
        visible: opacity > 0
        // An alert: a screen reader reads it out as it appears (each bar appears anew, after
        // the one before has gone). Hidden, it is not there for a screen reader at all. It
        // joins the tree as soon as it is asked for, a frame before it shows, so that its
        // appearance is reported.
        Accessible.role: Accessible.AlertMessage
        Accessible.name: messageText.text
        Accessible.ignored: !shown

        Behavior on y { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
        Behavior on opacity {
            NumberAnimation {
                duration: 200
                onRunningChanged: {
                    // The next bar waits until this one has finished leaving.
                    if (!running && !bar.shown)
                        host.showNext()
                }
            }
        }

        Label {
            id: messageText
            objectName: "messageText"
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.right: actionButton.visible ? actionButton.left : parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: host.current ? host.current.text : ""
            // Messages quote names from outside (files, programs): never read as markup.
            textFormat: Text.PlainText
            color: "white"
            wrapMode: Text.Wrap
            Accessible.ignored: true  // the bar itself says it
        }

        Button {
            id: actionButton
            objectName: "messageAction"
            flat: true
            visible: host.current !== null && host.current.actionText !== ""
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: host.current ? host.current.actionText : ""
            // Material would draw the label in capitals.
            font.capitalization: Font.MixedCase
            Material.foreground: "white"
            Accessible.name: text
            Accessible.ignored: !visible
            // Qt's own press action of a button does nothing.
            Accessible.onPressAction: host.act()
            onClicked: host.act()
        }
    }
}
