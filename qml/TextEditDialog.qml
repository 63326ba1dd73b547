import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import LanternMoth

// Edits a text animation's name and text. Save gives back the edit result: the name
// without surrounding white space, a bar, and the text as typed. Cancel, Esc or a click
// outside give nothing back. A name cannot hold the bar that separates it from the text.
Dialog {
    id: dialog

    property string sceneRef
    property string currentText

    signal edited(string sceneRef, string editResult, string currentText)

    function openFor(ref, initialName, text) {
        sceneRef = ref
        currentText = text
        nameField.text = initialName
        textField.text = text
        open()
        nameField.forceActiveFocus()
    }

    title: "Edit Scene"
    contentWidth: 400
    modal: true
    anchors.centerIn: parent
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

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
            // The bar separates the name from the text in the edit result.
            validator: RegularExpressionValidator { regularExpression: /[^|]*/ }
            background: Rectangle {
                radius: 4
                border.color: nameField.activeFocus ? Theme.seed : "#9E9E9E"
                border.width: nameField.activeFocus ? 2 : 1
            }
            leftPadding: 12
            rightPadding: 12
            Keys.onReturnPressed: dialog.accept()
            Keys.onEnterPressed: dialog.accept()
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
    }

    footer: DialogButtonBox {
        Button {
            objectName: "cancelButton"
            text: "Cancel"
            flat: true
            font.capitalization: Font.MixedCase
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            Accessible.onPressAction: clicked()
        }
        Button {
            objectName: "saveButton"
            text: "Save"
            flat: true
            font.capitalization: Font.MixedCase
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            Accessible.onPressAction: clicked()
        }
    }

    onAccepted: dialog.edited(sceneRef, nameField.text.trim() + "|" + textField.text, currentText)
}
