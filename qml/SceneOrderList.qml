import QtQuick
import QtQuick.Controls
import LanternMoth
import "reveal.js" as Reveal

// The scene order in its light-blue box, at most 400 high and scrolling inside beyond
// that, under a line that says what is selected and offers the sorts. Entries are
// reordered by dragging them (anywhere but their badge and edit control; a selected entry
// takes the whole selection along); available scenes are dropped on the gaps between
// entries or on the entries. The list is one Tab stop: the entry the keyboard is on, which
// the keys of OrderListKeys move, select, reorder and delete.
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
    // A drag of a selection of several: the others stay put and the gap it goes to is lit.
    property bool dragMany: false
    readonly property alias selection: selection
    readonly property int toolbarHeight: 40

    OrderSelection {
        id: selection
        order: box.order
    }
    OrderListKeys {
        id: keys
        list: list
        box: box
    }

    signal editRequested(int index)

    // Every row has the same height, so the box takes its full height from the start and
    // the list builds all the rows it shows in one go, not a few more per frame as it grows.
    // Side by side with the scene files it fills the height it is given instead.
    property real fillHeight: 0

    implicitHeight: fillHeight > 0 ? fillHeight
        : Math.min(maxHeight, toolbarHeight + Math.max(list.contentHeight,
                                                       list.count * (stripHeight + rowHeight)
                                                       + stripHeight) + 2)
    radius: 10
    color: EditorPalette.listFill
    border.color: EditorPalette.listBorder
    border.width: 1

    InnerWheelScroller {
        anchors.fill: list
        flickable: list
    }

    OrderListToolbar {
        id: toolbar
        objectName: "orderToolbar"
        x: 1
        y: 1
        width: parent.width - 2
        height: box.toolbarHeight
        order: box.order
        rows: box.rows
        selection: selection
    }

    ListView {
        id: list
        objectName: "orderList"
        anchors.fill: parent
        anchors.margins: 1
        anchors.topMargin: box.toolbarHeight + 1
        clip: true
        interactive: false  // entries take presses for their own drag; scroll by wheel or bar
        boundsBehavior: Flickable.StopAtBounds
        model: box.rows.orderModel
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
            Accessible.focusable: false  // a pointer's; the keys scroll with the focus
        }
        // The keys move the focus themselves, and scroll only as far as it takes.
        keyNavigationEnabled: false
        highlightFollowsCurrentItem: false
        Accessible.role: Accessible.List
        Accessible.name: "Scene order"
        Accessible.description: selection.summary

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
            // One Tab stop for the whole list: the entry the keyboard is on (or was on last).
            // (It stays one while it has the focus: Qt refuses to take it from the focus item.)
            activeFocusOnTab: ListView.isCurrentItem || activeFocus
            readonly property bool selected: selection.revision >= 0 && selection.isSelected(index)
            Accessible.role: Accessible.ListItem
            Accessible.name: (index + 1) + ": " + label + (missing ? ", not on the device" : "")
                             + (damage !== "" ? ", cannot be read" : "")
            // Said explicitly, so that a screen reader hears when the stop moves.
            Accessible.focusable: activeFocusOnTab
            Accessible.selectable: true
            Accessible.selected: selected
            Accessible.description: {
                const armed = box.order.pendingDeleteIndex === index
                                  ? "Press the badge again to remove" : ""
                const unreadable = damage !== "" ? "Cannot be read: " + damage : ""
                const chosen = selected ? selection.summary : ""
                return [chosen, armed, unreadable].filter(part => part !== "").join(". ")
            }
            onActiveFocusChanged: {
                if (!activeFocus)
                    return
                box.focusedIndex = index
                list.currentIndex = index
                Reveal.reveal(entry)
            }
            Keys.onShortcutOverride: (event) => keys.override(event)
            Keys.onPressed: (event) => keys.pressed(event, entry.index, entry.editable
                                                     && !entry.missing && entry.damage === "")
            height: box.stripHeight + row.height + (last ? box.stripHeight : 0)

            // The others make room for the entry being dragged.
            transform: Translate {
                y: {
                    if (box.dragFrom < 0 || entry.beingDragged || box.dragMany)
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
                     || (box.dragMany && box.dragTo === entry.index)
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
                    if (dragging && box.dragFrom < 0)
                        return  // the order changed under the drag: it ended there
                    if (!dragging && Math.abs(mouse.y - pressPoint.y) < Qt.styleHints.startDragDistance)
                        return
                    if (!dragging) {
                        dragging = true
                        // The list keeps its current item alive, so the entry (and this
                        // drag) survives being scrolled out of sight.
                        list.currentIndex = entry.index
                        box.dragFrom = entry.index
                        box.dragMany = entry.selected && selection.count > 1
                        box.dragRowHeight = entry.height - (entry.last ? box.stripHeight : 0)
                        lifted.label = box.dragMany ? selection.count + " scenes" : entry.label
                    }
                    lifted.y = mapToItem(box, 0, mouse.y - pressPoint.y).y
                    box.dragPointerY = mapToItem(box, mouse.x, mouse.y).y
                    box.followDragPointer()
                }
                onReleased: (mouse) => {
                    if (dragging && box.dragFrom < 0) {
                        dragging = false  // ended by a change of the order: nothing to move
                        return
                    }
                    if (dragging) {
                        const from = box.dragFrom
                        const to = box.dragTo
                        const withSelection = entry.selected
                        box.dragFrom = -1
                        box.dragTo = -1
                        box.dragMany = false
                        dragging = false
                        const keyboardHere = list.activeFocus
                        if (withSelection) {
                            const followed = selection.moveTo(to, from)
                            if (keyboardHere && followed >= 0)
                                box.focusEntry(followed)
                        } else {
                            box.order.onReorder(from, to)
                            if (keyboardHere)
                                box.focusEntry(from < to ? to - 1 : to)
                        }
                        return
                    }
                    if (box.order.pendingDeleteIndex >= 0 &&
                               box.order.pendingDeleteIndex !== entry.index)
                        box.order.clearPendingDelete()
                    keys.clicked(entry.index, mouse.modifiers)
                }
                onCanceled: {
                    dragging = false
                    box.dragFrom = -1
                    box.dragTo = -1
                    box.dragMany = false
                }
            }

            OrderEntryRow {
                id: row
                objectName: "entryRow"
                y: box.stripHeight
                x: 6
                width: parent.width - 12
                height: box.rowHeight
                opacity: box.dragMany ? (entry.selected ? 0.4 : 1) : entry.beingDragged ? 0 : 1
                focused: entry.activeFocus
                selected: entry.selected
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
                lit: box.dragMany && box.dragTo === list.count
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

    // Puts the keyboard on the entry at `index` now, scrolled into view: a key that moves
    // the focus, with the list as it is.
    function moveFocusTo(index) {
        const target = Math.max(0, Math.min(index, list.count - 1))
        if (list.count === 0)
            return
        list.positionViewAtIndex(target, ListView.Contain)
        const item = list.itemAtIndex(target)
        if (item)
            item.forceActiveFocus()  // which makes it the current entry
        else
            list.currentIndex = target
    }

    // How many entries a Page Up or Page Down passes: a view's worth less one, so that one
    // entry stays in sight across the jump.
    function entriesPerPage() {
        return Math.max(1, Math.floor(list.height / (stripHeight + rowHeight)) - 1)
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
        // An entry dragged is known by its place, a selection by its places: when the order
        // changes under the drag (an undo, a dropped scene, the device's order reloaded)
        // they may stand for other entries, so the drag ends without moving anything.
        function onOrderEdited() { box.endDragUnmoved() }
        function onLookSeen(taken) {
            if (taken)
                box.endDragUnmoved()
        }
    }

    // A selection changed under its drag (Esc, Shift+arrows) is not the one taken either.
    Connections {
        target: selection
        function onSelectionChanged() { box.endDragUnmoved() }
    }

    function endDragUnmoved() {
        if (dragFrom < 0)
            return
        dragFrom = -1
        dragTo = -1
        dragMany = false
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
    LiftedEntry {
        id: lifted
        objectName: "liftedEntry"
        visible: box.dragFrom >= 0
        x: 6
        width: box.width - 12
        height: box.dragRowHeight - box.stripHeight
        z: 10
    }
}
