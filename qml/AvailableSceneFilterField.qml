import QtQuick
import QtQuick.Controls
import LanternMoth
import "reveal.js" as Reveal

// The available scenes' filter: a search field that narrows the panel as the user types,
// a clear button inside it and how many rows are shown ("12 of 200"). Enter asks to place
// the first row shown, Down to go to the rows.
Item {
    id: bar

    required property AvailableSceneFilter filter
    readonly property alias field: field
    readonly property alias countText: countLabel.text
    // What is brought into view when the field takes the keyboard: the rows it filters too.
    property Item revealItem: bar

    // Enter or Shift+Enter in the field: the key event, to be placed like a row's.
    signal placeRequested(var event)
    signal rowsRequested()

    implicitHeight: Math.max(field.implicitHeight, countLabel.implicitHeight)

    function focusField() {
        field.forceActiveFocus()
        field.selectAll()
    }

    TextField {
        id: field
        objectName: "sceneFilterField"
        anchors.left: parent.left
        anchors.right: countLabel.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        placeholderText: "Filter scenes (Ctrl+F)"
        rightPadding: clearButton.visible ? clearButton.width + 4 : leftPadding
        selectByMouse: true
        Accessible.name: "Filter available scenes"
        Accessible.description: countLabel.text
        onTextChanged: bar.filter.query = text
        // Ctrl+F from anywhere on the screen: the field scrolls into view, with the rows
        // below it as far as they fit.
        onActiveFocusChanged: if (activeFocus) Reveal.reveal(bar.revealItem)
        Keys.onReturnPressed: (event) => bar.placeRequested(event)
        Keys.onEnterPressed: (event) => bar.placeRequested(event)
        Keys.onDownPressed: bar.rowsRequested()
        // Esc empties the field first; only an empty field lets it go to the page.
        Keys.onShortcutOverride: (event) => event.accepted = event.key === Qt.Key_Escape
                                                             && text !== ""
        Keys.onEscapePressed: (event) => {
            event.accepted = text !== ""
            clear()
        }

        ToolButton {
            id: clearButton
            objectName: "clearFilterButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            height: 36
            padding: 0
            visible: field.text !== ""
            text: "\u2715"
            font.pixelSize: 14
            // Esc clears from the keyboard: the button is for the mouse and a screen reader.
            focusPolicy: Qt.NoFocus
            Accessible.name: "Clear filter"
            Accessible.ignored: !visible
            Accessible.onPressAction: field.clear()
            onClicked: {
                field.clear()
                field.forceActiveFocus()
            }
        }
    }

    Label {
        id: countLabel
        objectName: "sceneFilterCount"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: bar.filter.filtering ? bar.filter.count + " of " + bar.filter.totalCount
              : bar.filter.totalCount === 1 ? "1 scene" : bar.filter.totalCount + " scenes"
        color: Theme.mutedText
    }
}
