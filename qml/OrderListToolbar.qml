import QtQuick
import QtQuick.Controls
import LanternMoth

// The line above the order list: how many entries there are or how many of them are
// selected ("3 of 200 selected"), and the sorts of the whole order, each one step of the
// history.
Item {
    id: bar

    required property SceneOrderState order
    required property SceneRowAnswers rows
    required property OrderSelection selection
    // Made when first opened (null until then).
    readonly property QtObject sortMenu: sortMenuHolder.item

    Label {
        objectName: "selectionSummary"
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: sortButton.x - x - 8
        elide: Text.ElideRight
        text: bar.selection.count > 0 ? bar.selection.summary
            : bar.order.entryCount + (bar.order.entryCount === 1 ? " scene" : " scenes")
        color: bar.selection.count > 0 ? EditorPalette.focusRing : Theme.mutedText
        font.pixelSize: 13
        font.bold: bar.selection.count > 0
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Button {
        id: sortButton
        objectName: "sortButton"
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        text: "Sort \u25BE"
        flat: true
        topInset: 2
        bottomInset: 2
        implicitHeight: 36
        font.capitalization: Font.MixedCase
        enabled: bar.order.entryCount > 1 && !bar.order.isSaving
        Accessible.name: "Sort the scene order"
        Accessible.onPressAction: clicked()
        Keys.onReturnPressed: clicked()
        onClicked: sortMenuHolder.made().open()

        OnFirstUse {
            id: sortMenuHolder
            sourceComponent: Component {
                Menu {
                    id: sortMenu
                    objectName: "sortMenu"
                    parent: sortButton
                    y: sortButton.height
                    // As wide as its longest item (a menu's fixed width cut "In the order of
                    // the available scenes" short), opening leftwards from the button's right
                    // edge, which is the order box's.
                    width: {
                        let widest = 200
                        for (let i = 0; i < count; ++i)
                            widest = Math.max(widest, itemAt(i).implicitWidth)
                        return widest
                    }
                    x: sortButton.width - width

                    MenuItem {
                        objectName: "sortByNameItem"
                        text: "By name"
                        onTriggered: bar.order.sortByName(bar.rows.orderModel.labels())
                    }
                    MenuItem {
                        objectName: "sortByPanelItem"
                        text: "In the order of the available scenes"
                        onTriggered: bar.order.sortByPanel()
                    }
                    MenuItem {
                        objectName: "reverseOrderItem"
                        text: "Reversed"
                        onTriggered: bar.order.reverseOrder()
                    }
                }
            }
        }
    }
}
