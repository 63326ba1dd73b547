import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import LanternMoth

// A modal question with a row of answers at its right, the first of them focused. Esc
// or closing it otherwise answers "cancelAnswer".
Dialog {
    id: dialog

    property string question
    // Each answer as {name, text}: `name` is the button's objectName and what `answered`
    // reports.
    property var answers: []

    signal answered(string name)

    property bool _answered: false

    function answer(name) {
        _answered = true
        close()
        answered(name)
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.CloseOnEscape
    width: Math.min(520, parent ? parent.width - 32 : 520)
    // Where the keyboard was when the question came: it goes back there after the answer.
    property Item returnFocusTo: null
    onAboutToShow: {
        _answered = false
        returnFocusTo = parent && parent.Window.window ? parent.Window.window.activeFocusItem : null
    }
    // Drawn as the keyboard's (Tab's reason), so that it shows which answer Enter gives.
    onOpened: if (buttons.children.length > 0) buttons.children[0].forceActiveFocus(Qt.TabFocusReason)
    onClosed: {
        if (returnFocusTo)
            returnFocusTo.forceActiveFocus()
        returnFocusTo = null
        if (!_answered)
            answered("cancelAnswer")
    }

    contentItem: Label {
        objectName: "questionText"
        text: dialog.question
        wrapMode: Text.Wrap
        font.pixelSize: 16
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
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
                model: dialog.answers
                Button {
                    required property var modelData
                    objectName: modelData.name
                    text: modelData.text
                    flat: true
                    highlighted: true
                    font.capitalization: Font.MixedCase
                    Accessible.name: text
                    Accessible.onPressAction: dialog.answer(modelData.name)
                    Keys.onReturnPressed: dialog.answer(modelData.name)
                    Keys.onEnterPressed: dialog.answer(modelData.name)
                    onClicked: dialog.answer(modelData.name)
                }
            }
        }
    }
}
