import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import LanternMoth

// Edits a text animation's name and text. Save hands both to the editor as they are and
// the dialog stays open, Save disabled and a small progress showing, until the scene file
// is written; a failure shows under the fields and keeps the typing. Cancel and Esc close
// it; a click outside closes it only while nothing was changed.
Dialog {
    id: dialog

    property string initialName
    property string initialText
    // The editor is writing the scene file.
    property bool busy: false
    // Why the last save failed, in the user's words; empty when it did not.
    property string failure
    // The scene file was deleted or renamed on the device while the dialog was open.
    property bool fileGone: false

    readonly property bool changed: nameField.text !== initialName || textField.text !== initialText

    // Which fields the user changed is told apart from how the fields show the text: a
    // multi-line field turns "\r\n" into a line break, and that is no change of the user's.
    signal saveRequested(string name, string text, bool nameEdited, bool textEdited)

    // Where the keyboard was when the dialog opened: it goes back there when it closes.
    property Item returnFocusTo: null
    onClosed: {
        if (returnFocusTo)
            returnFocusTo.forceActiveFocus()
        returnFocusTo = null
    }

    function openFor(name, text) {
        returnFocusTo = parent && parent.Window.window ? parent.Window.window.activeFocusItem : null
        nameField.text = name
        textField.text = text
        initialName = nameField.text
        initialText = textField.text
        failure = ""
        open()
        nameField.forceActiveFocus()
    }

    function requestSave() {
        if (busy || fileGone)
            return
        failure = ""
        saveRequested(nameField.text, textField.text, nameField.text !== initialName,
                      textField.text !== initialText)
    }

    title: "Edit Scene"
    contentWidth: 400
    modal: true
    anchors.centerIn: parent
    closePolicy: changed || busy ? Popup.CloseOnEscape
                                 : Popup.CloseOnEscape | Popup.CloseOnPressOutside

    contentItem: ColumnLayout {
        spacing: 0

        Label {
            text: "Scene Name"
            font.pixelSize: 12
            color: Theme.darkGreyText
        }
        TextField {
            id: nameField
            objectName: "nameField"
            Layout.fillWidth: true
            placeholderText: "Enter scene name"
            Accessible.name: "Scene Name"
            readOnly: dialog.busy  // what is typed during the write would be lost
            background: Rectangle {
                radius: 4
                border.color: nameField.activeFocus ? Theme.seed : "#9E9E9E"
                border.width: nameField.activeFocus ? 2 : 1
            }
            leftPadding: 12
            rightPadding: 12
            Keys.onReturnPressed: dialog.requestSave()
            Keys.onEnterPressed: dialog.requestSave()
        }
        Item { implicitHeight: 16 }
        Label {
            text: "Text Content"
            font.pixelSize: 12
            color: Theme.darkGreyText
        }
        ScrollView {
            id: textScroller
            Layout.fillWidth: true
            // Three lines show at a time; longer text scrolls inside.
            Layout.preferredHeight: textField.font.pixelSize * 1.4 * 3 + textField.topPadding
                                    + textField.bottomPadding
            TextArea {
                id: textField
                objectName: "textField"
                placeholderText: "Enter text content"
                Accessible.name: "Text Content"
                Accessible.description: emptyTextWarning.visible ? emptyTextWarning.text : ""
                readOnly: dialog.busy
                wrapMode: TextEdit.Wrap
                leftPadding: 12
                rightPadding: 12
                background: Rectangle {
                    radius: 4
                    border.color: textField.activeFocus ? Theme.seed : "#9E9E9E"
                    border.width: textField.activeFocus ? 2 : 1
                }
            }
        }
        // An empty text is the user's to save, but the gadget would show nothing for it.
        Label {
            id: emptyTextWarning
            objectName: "emptyTextWarning"
            Layout.fillWidth: true
            Layout.topMargin: 4
            visible: textField.text.trim() === ""
            text: "The gadget will show nothing for this scene."
            font.pixelSize: 12
            color: Theme.warningText
            wrapMode: Text.Wrap
            Accessible.ignored: !visible
        }
        PacedBusyIndicator {
            objectName: "editProgress"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
            running: dialog.busy
            visible: dialog.busy
        }
        Label {
            objectName: "editFileGone"
            Layout.fillWidth: true
            Layout.topMargin: 12
            visible: dialog.fileGone
            text: "This scene file is no longer on the device: there is nothing to save into."
            color: Theme.errorText
            wrapMode: Text.Wrap
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
            Accessible.ignored: !visible
        }
        Label {
            objectName: "editFailure"
            Layout.fillWidth: true
            Layout.topMargin: 12
            visible: dialog.failure !== ""
            text: dialog.failure
            color: Theme.errorText
            wrapMode: Text.Wrap
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
    }

    // Cancel then Save, at the right: a button box would order them by role, and Save
    // must not take the accept role, which closes the dialog before the file is written.
    footer: Item {
        implicitHeight: buttons.implicitHeight + 16
        RowLayout {
            id: buttons
            Accessible.role: Accessible.Grouping
            Accessible.name: "Actions"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Button {
                objectName: "cancelButton"
                text: "Cancel"
                flat: true
                highlighted: true  // the accent colour, as in a button box
                font.capitalization: Font.MixedCase
                Accessible.onPressAction: clicked()
                onClicked: dialog.reject()
            }
            Button {
                objectName: "saveButton"
                text: "Save"
                flat: true
                highlighted: true
                font.capitalization: Font.MixedCase
                enabled: !dialog.busy && !dialog.fileGone
                Accessible.onPressAction: clicked()
                onClicked: dialog.requestSave()
            }
        }
    }
}
