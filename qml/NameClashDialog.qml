import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import LanternMoth

// An added scene file whose name the device has already: replace the device's file, keep
// both (the new one under a numbered name) or skip it; for the rest of the batch too when
// ticked. Esc or closing it otherwise answers "cancel": nothing of the batch is written.
Dialog {
    id: dialog

    property string fileName
    // Clashing files still to be answered, this one included.
    property int clashesLeft: 1

    signal answered(string choice, bool forTheRest)

    property bool _answered: false
    property Item returnFocusTo: null

    function ask(name, left) {
        fileName = name
        clashesLeft = left
        forRest.checked = false
        open()
    }

    function answer(choice) {
        _answered = true
        close()
        answered(choice, forRest.checked)
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.CloseOnEscape
    width: Math.min(520, parent ? parent.width - 32 : 520)
    title: "A scene file of this name is on the device"
    onAboutToShow: {
        _answered = false
        returnFocusTo = parent && parent.Window.window ? parent.Window.window.activeFocusItem : null
    }
    onOpened: if (buttons.children.length > 0) buttons.children[0].forceActiveFocus()
    onClosed: {
        if (returnFocusTo)
            returnFocusTo.forceActiveFocus()
        returnFocusTo = null
        if (!_answered)
            answered("cancel", false)
    }

    contentItem: ColumnLayout {
        spacing: 12
        Label {
            objectName: "clashQuestion"
            Layout.fillWidth: true
            text: "The device already has “" + dialog.fileName + "”."
            wrapMode: Text.Wrap
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
        CheckBox {
            id: forRest
            objectName: "forTheRestBox"
            visible: dialog.clashesLeft > 1
            text: "Do the same for the rest"
            Accessible.ignored: !visible
        }
    }

    footer: Item {
        implicitHeight: buttons.implicitHeight + 16
        Row {
            id: buttons
            Accessible.role: Accessible.Grouping
            Accessible.name: "Answers"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Repeater {
                model: [
                    { name: "replaceButton", text: "Replace", choice: "replace" },
                    { name: "keepBothButton", text: "Keep both", choice: "keepBoth" },
                    { name: "skipButton", text: "Skip", choice: "skip" }
                ]
                Button {
                    required property var modelData
                    objectName: modelData.name
                    text: modelData.text
                    flat: true
                    highlighted: true
                    font.capitalization: Font.MixedCase
                    Accessible.name: text
                    Accessible.onPressAction: dialog.answer(modelData.choice)
                    Keys.onReturnPressed: dialog.answer(modelData.choice)
                    Keys.onEnterPressed: dialog.answer(modelData.choice)
                    onClicked: dialog.answer(modelData.choice)
                }
            }
        }
    }
}
