import QtQuick
import QtQuick.Controls
import LanternMoth
import "reveal.js" as Reveal

// The scene order in its light-blue box, at most 400 high and scrolling inside beyond
// that. Entries are reordered by dragging them (anywhere but their badge and edit
// control); available scenes are dropped on the gaps between entries or on the entries.
Rectangle {
    id: box

    required property SceneOrderState order
    required property SceneRowAnswers rows
    readonly property int maxHeight: 400
    readonly property int stripHeight: 8
    readonly property int rowHeight: 48

    // The reorder drag in progress: the entry taken and where it would go, and where the
    // pointer is in the box.
    property int dragFrom: -1
    property int dragTo: -1
    property real dragRowHeight: 0
    property real dragPointerY: 0

    // The entry the keyboard is on, or was on last; -1 before any.
    property int focusedIndex: -1

    signal editRequested(int index)

    // Every row has the same height, so the box takes its full height from the start and
    // the list builds all the rows it shows in one go, not a few more per frame as it grows.
    // Side by side with the scene files it fills the height it is given instead.
    property real fillHeight: 0

    implicitHeight: fillHeight > 0 ? fillHeight
        : Math.min(maxHeight, Math.max(list.contentHeight, list.count * (stripHeight + rowHeight)
                                                           + stripHeight) + 2)
    radius: 10
    color: EditorPalette.listFill
    border.color: EditorPalette.listBorder
    border.width: 1

    InnerWheelScroller {
        anchors.fill: list
        flickable: list
    }

    ListView {
        id: list
        objectName: "orderList"
        anchors.fill: parent
        anchors.margins: 1
        clip: true
        interactive: false  // entries take presses for their own drag; scroll by wheel or bar
        boundsBehavior: Flickable.StopAtBounds
        model: box.rows.orderModel
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        Accessible.role: Accessible.List
        Accessible.name: "Scene order"


        delegate: Item {
            id: entry

            required property int index
            required property string name
            required property string label
            required property bool changed
            required property bool editable
            required property bool missing
            required property string damage
            required property bool labelStandIn
            readonly property bool last: index === list.count - 1
            readonly property bool beingDragged: box.dragFrom === index

            objectName: "wrap_" + name + "_" + index
            width: list.width
            activeFocusOnTab: true
            Accessible.role: Accessible.ListItem
            Accessible.name: (index + 1) + ": " + label + (missing ? ", not on the device" : "")
                             + (damage !== "" ? ", cannot be read" : "")
            Accessible.description: {
                const armed = box.order.pendingDeleteIndex === index
                                  ? "Press Delete again to remove" : ""
                const unreadable = damage !== "" ? "Cannot be read: " + damage : ""
                return [armed, unreadable].filter(part => part !== "").join(". ")
            }
            onActiveFocusChanged: {
                if (!activeFocus)
                    return
                box.focusedIndex = index
                Reveal.reveal(entry)
            }
            // Alt+Up and Alt+Down move the entry, Delete arms it and then deletes it.
            Keys.onPressed: (event) => {
                if (box.order.isSaving)
                    return
                const alt = event.modifiers & Qt.AltModifier
                if (alt && event.key === Qt.Key_Up && index > 0) {
                    box.moveByKey(index, index - 1)
                    event.accepted = true
                } else if (alt && event.key === Qt.Key_Down && index < list.count - 1) {
                    box.moveByKey(index, index + 2)
                    event.accepted = true
                } else if (event.key === Qt.Key_Delete) {
                    box.order.toggleOrDeleteAt(index)
                    event.accepted = true
                }
            }
            height: box.stripHeight + row.height + (last ? box.stripHeight : 0)

            // The others make room for the entry being dragged.
            transform: Translate {
                y: {
                    if (box.dragFrom < 0 || entry.beingDragged)
                        return 0
                    if (box.dragFrom < entry.index && entry.index < box.dragTo)
                        return -box.dragRowHeight
                    if (box.dragTo <= entry.index && entry.index < box.dragFrom)
                        return box.dragRowHeight
                    return 0
                }
            }

            DropStrip {
                objectName: "gapStrip"
                width: parent.width
                height: box.stripHeight
                lit: box.order.hoverInsertIndex === entry.index
                onEntered: box.order.hoverInsertIndex = entry.index
                onExited: box.order.hoverInsertIndex = -1
                onDropped: (fileName) => box.order.handleExternalDrop(fileName, entry.index)
            }

            MouseArea {
                id: dragArea
                objectName: "entryDragArea"

                property point pressPoint
                property bool dragging: false

                x: row.x
                y: row.y
                width: row.width
                height: row.height
                enabled: !box.order.isSaving
                preventStealing: true

                onPressed: (mouse) => {
                    pressPoint = Qt.point(mouse.x, mouse.y)
                    dragging = false
                }
                onPositionChanged: (mouse) => {
                    if (!dragging && Math.abs(mouse.y - pressPoint.y) < Qt.styleHints.startDragDistance)
                        return
                    if (!dragging) {
                        dragging = true
                        // The list keeps its current item alive, so the entry (and this
                        // drag) survives being scrolled out of sight.
                        list.currentIndex = entry.index
                        box.dragFrom = entry.index
                        box.dragRowHeight = entry.height - (entry.last ? box.stripHeight : 0)
                        lifted.label = entry.label
                    }
                    lifted.y = mapToItem(box, 0, mouse.y - pressPoint.y).y
                    box.dragPointerY = mapToItem(box, mouse.x, mouse.y).y
                    box.followDragPointer()
                }
                onReleased: {
                    if (dragging) {
                        const from = box.dragFrom
                        const to = box.dragTo
                        box.dragFrom = -1
                        box.dragTo = -1
                        dragging = false
                        const keyboardHere = list.activeFocus
                        box.order.onReorder(from, to)
                        if (keyboardHere)
                            box.focusEntry(from < to ? to - 1 : to)
                    } else if (box.order.pendingDeleteIndex >= 0 &&
                               box.order.pendingDeleteIndex !== entry.index) {
                        box.order.clearPendingDelete()
                    }
                }
                onCanceled: {
                    dragging = false
                    box.dragFrom = -1
                    box.dragTo = -1
                }
            }

            OrderEntryRow {
                id: row
                objectName: "entryRow"
                y: box.stripHeight
                x: 6
                width: parent.width - 12
                height: box.rowHeight
                opacity: entry.beingDragged ? 0 : 1
                focused: entry.activeFocus
                index: entry.index
                label: entry.label
                labelStandIn: entry.labelStandIn
                changed: entry.changed
                armed: box.order.pendingDeleteIndex === entry.index
                editable: entry.editable && !entry.missing && entry.damage === ""
                missing: entry.missing
                damaged: entry.damage !== ""
                jsonNamed: entry.name.endsWith(".json")
                enabled: !box.order.isSaving
                onBadgeTapped: box.order.toggleOrDeleteAt(entry.index)
                onEditTapped: box.editRequested(entry.index)
                onSceneDropped: (fileName, fraction) => {
                    if (fraction < 0.25)
                        box.order.handleExternalDrop(fileName, entry.index)
                    else if (fraction > 0.75)
                        box.order.handleExternalDrop(fileName, entry.index + 1)
                    else
                        box.order.handleExternalReplace(fileName, entry.index)
                }
            }

            DropStrip {
                objectName: "endStrip"
                visible: entry.last
                enabled: entry.last
                y: row.y + row.height
                width: parent.width
                height: box.stripHeight
                onDropped: (fileName) => box.order.handleExternalDrop(fileName, list.count)
            }
        }
    }

    // Where the dragged entry would go with the pointer where it is; near the top or
    // bottom edge the list scrolls on while the pointer rests there.
    function followDragPointer() {
        dragTo = insertionAt(list.contentItem.mapFromItem(box, 0, dragPointerY).y)
        const zone = 40
        edgeScroll.step = dragPointerY < zone ? -Math.ceil((zone - dragPointerY) / 4)
                        : dragPointerY > height - zone ? Math.ceil((dragPointerY - height + zone) / 4)
                        : 0
    }

    Timer {
        id: edgeScroll
        property real step: 0
        interval: 16
        repeat: true
        running: step !== 0 && box.dragFrom >= 0
        onTriggered: {
            const top = list.originY
            const bottom = list.originY + Math.max(0, list.contentHeight - list.height)
            list.contentY = Math.max(top, Math.min(bottom, list.contentY + step))
            box.followDragPointer()
        }
    }

    // A keyboard move, reported like a drag; the focus follows the entry.
    function moveByKey(from, to) {
        order.onReorder(from, to)
        focusEntry(from < to ? to - 1 : to)
    }

    // Puts the keyboard on the entry at `index` (clamped to the list), scrolled into view.
    // Asked for while the model changes, so it waits until the list has taken the change.
    function focusEntry(index) {
        Qt.callLater(() => {
            list.forceLayout()
            const target = Math.min(index, list.count - 1)
            if (target < 0)
                return
            list.positionViewAtIndex(target, ListView.Contain)
            const item = list.itemAtIndex(target)
            if (item)
                item.forceActiveFocus()
        })
    }

    // The keyboard stays with the user's place: on a placed scene, on the entry that took
    // a removed one's place, and where it was (at the same scroll position) when the
    // whole order is read anew.
    Connections {
        target: box.order
        function onEntryPlaced(index) { box.focusEntry(index) }
    }
    Connections {
        target: box.rows.orderModel
        property bool hadFocus: false
        property real savedY: 0
        function onRowsAboutToBeRemoved() { hadFocus = list.activeFocus }
        function onRowsRemoved(parent, first) {
            if (hadFocus)
                box.focusEntry(first)
        }
        function onModelAboutToBeReset() {
            hadFocus = list.activeFocus
            savedY = list.contentY
        }
        function onModelReset() {
            const y = savedY
            const focus = hadFocus ? box.focusedIndex : -1
            Qt.callLater(() => {
                list.contentY = Math.max(list.originY,
                                         Math.min(y, list.originY + list.contentHeight - list.height))
                if (focus >= 0)
                    box.focusEntry(focus)
            })
        }
    }

    // Where an entry dragged to content height `y` would go, counted before it is taken
    // out: before the entry under the pointer when in its upper half, else after it.
    function insertionAt(y) {
        const count = list.count
        for (let i = 0; i < count; ++i) {
            const item = list.itemAtIndex(i)
            if (!item)
                continue
            const rowTop = item.y + stripHeight
            const rowHeight = item.height - stripHeight - (i === count - 1 ? stripHeight : 0)
            if (y < rowTop + rowHeight / 2)
                return i
        }
        return count
    }

    // The entry under the pointer while it is dragged, lifted over the others.
    Rectangle {
        id: lifted
        objectName: "liftedEntry"

        property string label

        visible: box.dragFrom >= 0
        x: 6
        width: box.width - 12
        height: box.dragRowHeight - box.stripHeight
        radius: 10
        color: "white"
        border.color: EditorPalette.listBorder
        z: 10

        Rectangle {  // a soft shadow under the lifted entry
            anchors.fill: parent
            anchors.topMargin: 4
            anchors.leftMargin: 2
            anchors.rightMargin: -2
            anchors.bottomMargin: -4
            radius: parent.radius
            color: "#33000000"
            z: -1
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            x: 88
            width: parent.width - 120
            text: lifted.label
            elide: Text.ElideRight
            font.bold: true
            Accessible.ignored: !visible
        }
    }
}
