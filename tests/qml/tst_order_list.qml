import QtQuick
import QtQuick.Controls
import QtTest
import LanternMoth
import LanternMothTest
import "helpers.js" as Helpers

// The order list by keyboard and mouse like any desktop list, on the device's screen with
// its shortcuts: one Tab stop, arrows, Home, End, pages and typed letters to move the
// keyboard; clicks, Shift and Ctrl to select; the selection moved, dragged, deleted and
// sorted, each one step that Ctrl+Z takes back.
TestCase {
    id: testCase
    name: "OrderList"
    when: windowShown
    visible: true
    width: 900
    height: 900

    // Entry i shows "<fruit> i": Apple 0, Apricot 1, Banana 2, Blueberry 3, Cherry 4, Apple 5…
    readonly property var fruits: ["Apple", "Apricot", "Banana", "Blueberry", "Cherry"]
    property string device

    Component {
        id: stackHarness
        StackView {
            anchors.fill: parent
            initialItem: Item {}
        }
    }

    // `texts`, when given, are the entries' labels instead of the fruits.
    function open(count, texts) {
        const scenes = {}
        const order = []
        for (let i = 0; i < count; ++i) {
            const text = texts ? texts[i] : fruits[i % fruits.length] + " " + i
            scenes["s" + i + ".json"] = '{"name":"S' + i + '","frames":[[["text","' + text + '"]]]}'
            order.push("s" + i)
        }
        device = TestFiles.makeDevice(JSON.stringify({ scenes: "animations", order: order }), scenes)
        testCase.Window.window.requestActivate()
        tryCompare(testCase.Window.window, "active", true)
        const stack = createTemporaryObject(stackHarness, testCase)
        stack.push(Qt.resolvedUrl("qrc:/LanternMoth/DeviceDetailPage.qml"),
                   { devicePath: device, deviceName: "LANTERNMOTH" })
        tryCompare(stack, "depth", 2)
        tryCompare(stack, "busy", false)
        const page = stack.currentItem
        tryVerify(() => page.order !== null, 5000)
        const view = Helpers.findByName(page, "commonDetailView")
        tryCompare(view, "listsReady", true)
        tryCompare(view.rows, "rowsAnswered", true)
        waitForRendering(testCase)
        const box = Helpers.findByName(view, "orderBox")
        return { stack: stack, page: page, view: view, order: view.order, box: box,
                 list: Helpers.findByName(box, "orderList"), selection: box.selection }
    }

    function names(h) {
        return h.view.rows.entries.map(e => e.name).join()
    }

    function entry(h, index) {
        tryVerify(() => h.list.itemAtIndex(index) !== null)
        return h.list.itemAtIndex(index)
    }

    function row(h, index) {
        return Helpers.findByName(entry(h, index), "entryRow")
    }

    // The entry the keyboard is on; -1 when it is elsewhere.
    function focusedEntry(h) {
        for (let item = testCase.Window.window.activeFocusItem; item; item = item.parent) {
            if (item.parent === h.list.contentItem)
                return item.index
        }
        return -1
    }

    function selected(h) {
        return h.selection.indices().join()
    }

    // Inside the list's view, not under its edges.
    function inView(h, index) {
        const item = h.list.itemAtIndex(index)
        if (!item)
            return false
        const top = item.mapToItem(h.list, 0, 0).y
        return top >= 0 && top + item.height <= h.list.height + 1
    }

    function dragTo(item, x, y, target, tx, ty) {
        mousePress(item, x, y)
        const end = target.mapToItem(item, tx, ty)
        const steps = 8
        for (let i = 1; i <= steps; ++i)
            mouseMove(item, x + (end.x - x) * i / steps, y + (end.y - y) * i / steps, 10,
                      Qt.LeftButton)
        mouseRelease(item, end.x, end.y, Qt.LeftButton, Qt.NoModifier, 10)
    }

    function test_oneTabStopWithArrowsHomeEndAndPages() {
        const h = open(40)
        mouseClick(row(h, 0))
        compare(focusedEntry(h), 0)
        compare(selected(h), "0")
        // The badge and the edit control are no stops of their own: Tab leaves the list,
        // and Shift+Tab comes back to the entry the keyboard was on.
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        compare(focusedEntry(h), 2)
        keyClick(Qt.Key_Tab)
        compare(focusedEntry(h), -1)
        keyClick(Qt.Key_Backtab)
        compare(focusedEntry(h), 2)
        compare(selected(h), "2")  // an arrow selects the entry it lands on

        const steps = [
            { key: Qt.Key_End, at: 39 },
            { key: Qt.Key_Home, at: 0 },
            { key: Qt.Key_PageDown, at: h.box.entriesPerPage() },
            { key: Qt.Key_PageDown, at: 2 * h.box.entriesPerPage() },
            { key: Qt.Key_PageUp, at: h.box.entriesPerPage() },
            { key: Qt.Key_Up, at: h.box.entriesPerPage() - 1 },
            { key: Qt.Key_End, at: 39 },
            { key: Qt.Key_Down, at: 39 },
        ]
        verify(h.box.entriesPerPage() > 2)
        for (const step of steps) {
            keyClick(step.key)
            compare(focusedEntry(h), step.at, "key " + step.key)
            tryVerify(() => inView(h, step.at), 2000, "in view after key " + step.key)
            verify(Helpers.findByName(entry(h, step.at), "focusRing").visible)
        }
        compare(h.list.Accessible.description, "1 of 40 selected")
        // Ctrl moves the keyboard alone.
        keyClick(Qt.Key_Up, Qt.ControlModifier)
        compare(focusedEntry(h), 38)
        compare(selected(h), "39")
    }

    function test_typedLettersJumpToTheNextLabel() {
        const h = open(12)
        mouseClick(row(h, 0))
        const typing = [
            { keys: "b", at: 2, what: "the first label after it with b" },
            { keys: "b", at: 3, what: "the same letter again: the next one" },
            { keys: "b", at: 7, what: "and on, past the others" },
            { keys: "cH", at: 9, what: "two letters, either case" },
            { keys: "apr", at: 11, what: "three letters" },
            { keys: "apr", at: 1, what: "round past the end" },
            { keys: "z", at: 1, what: "no label: the keyboard stays" },
        ]
        for (const t of typing) {
            for (const c of t.keys)
                keyClick(c)
            compare(focusedEntry(h), t.at, t.what)
            compare(selected(h), "" + t.at, t.what)
            wait(1100)  // a pause starts the next word
        }
    }

    // As in the available scenes, accents and case aside: "cre" finds "Crème".
    function test_typedLettersIgnoreAccents() {
        const h = open(4, ["Zèbre", "Crane", "Crème brûlée", "Éclair"])
        mouseClick(row(h, 0))
        for (const c of "cre")
            keyClick(c)
        compare(focusedEntry(h), 2)
        wait(1100)
        keyClick("e")
        compare(focusedEntry(h), 3)
        wait(1100)
        for (const c of "zeb")
            keyClick(c)
        compare(focusedEntry(h), 0)
    }

    function test_shiftArrowsThenAltDownMoveTheSelectionAsOneStep() {
        const h = open(8)
        mouseClick(row(h, 1))
        keyClick(Qt.Key_Down, Qt.ShiftModifier)
        keyClick(Qt.Key_Down, Qt.ShiftModifier)
        compare(selected(h), "1,2,3")
        const summary = Helpers.findByName(h.box, "selectionSummary")
        compare(summary.text, "3 of 8 selected")
        compare(entry(h, 3).Accessible.description, "3 of 8 selected")
        verify(entry(h, 2).Accessible.selected)
        verify(!entry(h, 4).Accessible.selected)

        keyClick(Qt.Key_Down, Qt.AltModifier)
        compare(names(h), "S0,S4,S1,S2,S3,S5,S6,S7")
        compare(selected(h), "2,3,4")
        tryCompare(h.order, "undoText", "Undo move of 3 scenes")
        tryVerify(() => focusedEntry(h) === 4)  // the keyboard went along with its entry
        keyClick(Qt.Key_Down, Qt.ControlModifier | Qt.ShiftModifier)
        compare(names(h), "S0,S4,S5,S1,S2,S3,S6,S7")
        compare(h.order.undoText, "Undo move of 3 scenes")

        keyClick(Qt.Key_Z, Qt.ControlModifier)
        compare(names(h), "S0,S4,S1,S2,S3,S5,S6,S7")
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        compare(names(h), "S0,S1,S2,S3,S4,S5,S6,S7")
        verify(!h.order.hasUnsavedChanges)
        verify(!h.order.canUndo)
    }

    function test_clicksWithCtrlAndShiftThenEscape() {
        const h = open(10)
        mouseClick(row(h, 1))
        mouseClick(row(h, 3), row(h, 3).width / 2, row(h, 3).height / 2, Qt.LeftButton,
                   Qt.ControlModifier)
        compare(selected(h), "1,3")
        mouseClick(row(h, 5), row(h, 5).width / 2, row(h, 5).height / 2, Qt.LeftButton,
                   Qt.ShiftModifier)
        compare(selected(h), "3,4,5")  // from the last one clicked with Ctrl
        mouseClick(row(h, 4), row(h, 4).width / 2, row(h, 4).height / 2, Qt.LeftButton,
                   Qt.ControlModifier)
        compare(selected(h), "3,5")
        keyClick(Qt.Key_Space, Qt.ControlModifier)
        compare(selected(h), "3,4,5")
        // Esc clears the selection and leaves the screen where it is; once nothing is
        // selected it goes back as before.
        keyClick(Qt.Key_Escape)
        compare(selected(h), "")
        compare(h.stack.depth, 2)
        keyClick(Qt.Key_Escape)
        tryCompare(h.stack, "depth", 1)
    }

    function test_selectAllDeleteAndUndo() {
        const h = open(30)
        mouseClick(row(h, 4))
        keyClick(Qt.Key_A, Qt.ControlModifier)
        compare(h.selection.count, 30)
        compare(Helpers.findByName(h.box, "selectionSummary").text, "30 of 30 selected")
        keyClick(Qt.Key_Delete)
        compare(h.order.entryCount, 0)
        compare(h.order.undoText, "Undo deletion of 30 scenes")
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        compare(h.order.entryCount, 30)
        compare(names(h), Array.from({ length: 30 }, (_, i) => "S" + i).join())
        verify(!h.order.hasUnsavedChanges)
        tryVerify(() => h.view.rows.entries.every(e => !e.changed))

        // Without a selection Delete deletes the entry the keyboard is on, at once.
        tryCompare(h.view, "listsReady", true)
        const box = Helpers.findByName(h.view, "orderBox")
        const list = Helpers.findByName(box, "orderList")
        tryVerify(() => list.itemAtIndex(3) !== null)
        waitForRendering(h.view)
        mouseClick(Helpers.findByName(list.itemAtIndex(3), "entryRow"))
        compare(focusedEntry({ list: list }), 3)
        keyClick(Qt.Key_Escape)
        compare(h.stack.depth, 2)
        keyClick(Qt.Key_Delete)
        compare(h.order.entryCount, 29)
        compare(h.view.rows.entries[3].name, "S4")
        compare(h.order.undoText, "Undo deletion of S3")
    }

    // Deleting a selection leaves the keyboard where it was cut out, on the entry that came
    // after it, as Delete of one entry does; the entries that came up stay in front of it.
    function test_theKeyboardGoesToTheGapADeletedSelectionLeft() {
        const h = open(12)
        mouseClick(row(h, 2))
        for (let i = 0; i < 3; ++i)
            keyClick(Qt.Key_Down, Qt.ShiftModifier)
        compare(selected(h), "2,3,4,5")
        compare(focusedEntry(h), 5)
        keyClick(Qt.Key_Delete)
        compare(names(h), "S0,S1,S6,S7,S8,S9,S10,S11")
        tryVerify(() => focusedEntry(h) >= 0)
        wait(50)
        compare(focusedEntry(h), 2)
        tryVerify(() => inView(h, 2))
        // From the end: the keyboard goes to the entry left last.
        keyClick(Qt.Key_End)
        keyClick(Qt.Key_Up, Qt.ShiftModifier)
        keyClick(Qt.Key_Delete)
        compare(names(h), "S0,S1,S6,S7,S8,S9")
        tryVerify(() => focusedEntry(h) === 5)
    }

    // Deleting every entry takes the list away: the keyboard stays on the empty order's
    // box, ringed, and Undo brings it back to the entry it was on; once it went elsewhere,
    // the entries coming back leave it there.
    function test_theKeyboardStaysInTheOrderWhileItEmptiesAndFillsAgain() {
        const h = open(5)
        mouseClick(row(h, 2))
        keyClick(Qt.Key_A, Qt.ControlModifier)
        keyClick(Qt.Key_Delete)
        compare(h.order.entryCount, 0)
        const area = Helpers.findByName(h.view, "orderArea")
        tryVerify(() => area.item && area.item.activeFocus, 2000, "the empty box has the keyboard")
        verify(Helpers.findByName(area.item, "focusRing").visible)

        keyClick(Qt.Key_Z, Qt.ControlModifier)
        compare(h.order.entryCount, 5)
        const listArea = Helpers.findByName(h.view, "orderListArea")
        tryCompare(listArea, "visible", true)
        const back = { list: Helpers.findByName(listArea.item, "orderList") }
        tryVerify(() => focusedEntry(back) === 2, 2000, "back on the entry it was on")

        keyClick(Qt.Key_A, Qt.ControlModifier)
        keyClick(Qt.Key_Delete)
        tryVerify(() => area.item && area.item.activeFocus)
        keyClick(Qt.Key_Tab)
        const elsewhere = testCase.Window.window.activeFocusItem
        verify(elsewhere && !Helpers.findByName(h.view, "orderArea").item.activeFocus)
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        tryCompare(listArea, "visible", true)
        wait(100)
        compare(testCase.Window.window.activeFocusItem, elsewhere)
    }

    function test_draggingASelectedEntryTakesTheWholeSelection() {
        const h = open(6)
        mouseClick(row(h, 0))
        for (const i of [2, 4])
            mouseClick(row(h, i), row(h, i).width / 2, row(h, i).height / 2, Qt.LeftButton,
                       Qt.ControlModifier)
        compare(selected(h), "0,2,4")
        // Entry 2 dragged below the middle of the last entry: all three go to the end.
        const r = row(h, 2)
        dragTo(r, 200, r.height / 2, row(h, 5), 200, row(h, 5).height * 0.75)
        tryCompare(h.order, "undoText", "Undo move of 3 scenes")
        compare(names(h), "S1,S3,S5,S0,S2,S4")
        compare(selected(h), "3,4,5")
        verify(h.order.hasUnsavedChanges)
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        compare(names(h), "S0,S1,S2,S3,S4,S5")

        // An entry outside the selection is dragged alone.
        mouseClick(row(h, 1))
        mouseClick(row(h, 3), row(h, 3).width / 2, row(h, 3).height / 2, Qt.LeftButton,
                   Qt.ControlModifier)
        const lone = row(h, 5)
        dragTo(lone, 200, lone.height / 2, row(h, 0), 200, 5)
        tryCompare(h.order, "undoText", "Undo move of S5")
        compare(names(h), "S5,S0,S1,S2,S3,S4")
    }

    // The dragged entries are known by their places: once the device's order is reloaded
    // under the drag those are other entries, and letting go moves none of them.
    function test_aDragEndsUnmovedWhenTheOrderChangesUnderIt() {
        const h = open(6)
        mouseClick(row(h, 0))
        mouseClick(row(h, 2), row(h, 2).width / 2, row(h, 2).height / 2, Qt.LeftButton,
                   Qt.ShiftModifier)
        compare(selected(h), "0,1,2")
        const r = row(h, 1)
        mousePress(r, 200, r.height / 2)
        for (let i = 1; i <= 4; ++i)
            mouseMove(r, 200, r.height / 2 + i * 10, 10, Qt.LeftButton)
        verify(Helpers.findByName(h.box, "liftedEntry").visible)
        verify(TestFiles.write(device + "/showcard.json",
                               '{"scenes":"animations","order":["s5","s4","s3","s2","s1","s0"]}'))
        tryCompare(h.view.rows.entries, "length", 6)
        tryVerify(() => names(h) === "S5,S4,S3,S2,S1,S0", 5000)
        compare(selected(h), "")
        verify(!Helpers.findByName(h.box, "liftedEntry").visible)
        const end = row(h, 5).mapToItem(r, 200, row(h, 5).height * 0.75)
        mouseMove(r, end.x, end.y, 10, Qt.LeftButton)
        mouseRelease(r, end.x, end.y, Qt.LeftButton, Qt.NoModifier, 10)
        wait(50)
        compare(names(h), "S5,S4,S3,S2,S1,S0")
        verify(!h.order.hasUnsavedChanges)
        compare(h.order.undoText, "Undo change on the device")

        // Nor does an undo under a drag of one entry.
        mousePress(row(h, 0), 200, row(h, 0).height / 2)
        for (let i = 1; i <= 4; ++i)
            mouseMove(row(h, 0), 200, row(h, 0).height / 2 + i * 10, 10, Qt.LeftButton)
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        compare(names(h), "S0,S1,S2,S3,S4,S5")
        const last = row(h, 5).mapToItem(row(h, 0), 200, row(h, 5).height * 0.75)
        mouseMove(row(h, 0), last.x, last.y, 10, Qt.LeftButton)
        mouseRelease(row(h, 0), last.x, last.y, Qt.LeftButton, Qt.NoModifier, 10)
        wait(50)
        compare(names(h), "S0,S1,S2,S3,S4,S5")
        verify(h.order.canRedo)
    }

    // Esc under a drag of a selection takes the selection away (it is what Esc does in the
    // list): the drag ends there, and letting go moves no entry.
    function test_escUnderADragOfASelectionEndsItUnmoved() {
        const h = open(6)
        mouseClick(row(h, 1))
        mouseClick(row(h, 2), row(h, 2).width / 2, row(h, 2).height / 2, Qt.LeftButton,
                   Qt.ShiftModifier)
        compare(selected(h), "1,2")
        const r = row(h, 2)
        mousePress(r, 200, r.height / 2)
        for (let i = 1; i <= 4; ++i)
            mouseMove(r, 200, r.height / 2 + i * 10, 10, Qt.LeftButton)
        compare(Helpers.findByName(h.box, "liftedEntry").label, "2 scenes")
        keyClick(Qt.Key_Escape)
        compare(selected(h), "")
        verify(!Helpers.findByName(h.box, "liftedEntry").visible)
        const end = row(h, 5).mapToItem(r, 200, row(h, 5).height * 0.75)
        mouseMove(r, end.x, end.y, 10, Qt.LeftButton)
        mouseRelease(r, end.x, end.y, Qt.LeftButton, Qt.NoModifier, 10)
        wait(50)
        compare(names(h), "S0,S1,S2,S3,S4,S5")
        verify(!h.order.hasUnsavedChanges)
        compare(h.stack.depth, 2)
    }

    function test_sortsFromTheMenuAreOneStepEach() {
        const h = open(6)
        // The panel lists the scene files by name; reversed, then sorted back by it.
        const sorts = [
            { item: "reverseOrderItem", order: "S5,S4,S3,S2,S1,S0", undo: "Undo reversal of the order" },
            { item: "sortByNameItem", order: "S0,S5,S1,S2,S3,S4", undo: "Undo sort by name" },
            { item: "sortByPanelItem", order: "S0,S1,S2,S3,S4,S5", undo: "Undo sort in the panel's order" },
        ]
        const toolbar = Helpers.findByName(h.box, "orderToolbar")
        for (const sort of sorts) {
            mouseClick(Helpers.findByName(toolbar, "sortButton"))
            tryCompare(toolbar.sortMenu, "opened", true)
            const item = Helpers.findByName(toolbar.sortMenu.contentItem, sort.item)
            verify(item, sort.item)
            mouseClick(item)
            tryCompare(toolbar.sortMenu, "visible", false)
            compare(names(h), sort.order, sort.item)
            compare(h.order.undoText, sort.undo)
        }
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        compare(names(h), "S0,S5,S1,S2,S3,S4")
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        compare(names(h), "S0,S1,S2,S3,S4,S5")
        verify(!h.order.canUndo)
    }
}
