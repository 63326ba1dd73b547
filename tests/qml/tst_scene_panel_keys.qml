import QtQuick
import QtQuick.Controls
import QtTest
import LanternMoth
import LanternMothTest
import "helpers.js" as Helpers

// The available scenes panel by keyboard and through its filter, with real keys, clicks
// and drags: the rows are one stop of the Tab key, the arrows, Home, End and Page Down
// move the keyboard (in view and ringed), typing jumps to a row by its label, and the
// filter narrows the rows by text and by an accented name; Enter in the filter and a drag
// of a filtered row place that row's own scene; F2 edits a text scene's row.
TestCase {
    id: testCase
    name: "ScenePanelKeys"
    when: windowShown
    visible: true
    width: 800
    height: 900

    readonly property int count: 40

    Component {
        id: harness
        Item {
            property alias view: view
            property alias page: page
            property string devicePath
            anchors.fill: parent
            Flickable {
                id: page
                anchors.fill: parent
                contentHeight: view.height + 40
                clip: true
                CommonDetailView {
                    id: view
                    x: 16
                    y: 16
                    width: 760
                    devicePath: parent.parent.parent.devicePath
                    summary: ({})
                }
            }
            MessageBarHost { id: host }
            Component.onCompleted: ErrorHandler.host = host
        }
    }

    // Scene files p00 … p39 named "Plain 00" …, listed first, then a few that the filter
    // and the type-ahead look for. The playlist holds two entries.
    function open() {
        const scenes = {
            "creme.json": '{"name":"Crème brûlée","frames":[[["fill",1]]]}',
            "greet.json": '{"name":"Greeting","frames":[[["text","Happy birthday"]]]}',
            "night.json": '{"name":"Night","frames":[[["fill",2]]]}',
            "noon.json": '{"name":"Noon","frames":[[["fill",3]]]}'
        }
        for (let i = 0; i < count; ++i) {
            const n = (i < 10 ? "0" : "") + i
            scenes["p" + n + ".json"] = '{"name":"Plain ' + n + '","frames":[[["fill",1]]]}'
        }
        const device = TestFiles.makeDevice(JSON.stringify({ scenes: "animations",
                                                             order: ["p00", "p01"] }), scenes)
        const h = createTemporaryObject(harness, testCase, { devicePath: device })
        testCase.Window.window.requestActivate()
        tryCompare(testCase.Window.window, "active", true)
        tryCompare(h.view, "listsReady", true)
        tryCompare(h.view.rows, "rowsAnswered", true)
        waitForRendering(h)
        return h
    }

    function list(h) {
        return Helpers.findByName(h.view, "availableList")
    }

    function field(h) {
        return Helpers.findByName(h.view, "sceneFilterField")
    }

    function files(h) {
        return h.view.rows.entries.map(e => e.file)
    }

    // The scene file of the row the keyboard is on; "" when it is on none.
    function focusedFile(h) {
        for (let item = testCase.Window.window.activeFocusItem; item; item = item.parent) {
            if (item.parent === list(h).contentItem)
                return item.fileName
        }
        return ""
    }

    function focusedRow(h) {
        return list(h).itemAtIndex(list(h).currentIndex)
    }

    // The row lies inside the panel's view and inside the page's, ringed.
    function inViewAndRinged(h, item) {
        const inList = item.mapToItem(list(h), 0, 0).y
        const inPage = item.mapToItem(h.page, 0, 0).y
        const card = Helpers.findByName(item, "availableRow")
        return inList >= 0 && inList + item.height <= list(h).height
            && inPage >= 0 && inPage + item.height <= h.page.height
            && card.border.width >= 2 && Qt.colorEqual(card.border.color, Theme.seed)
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

    function test_theRowsAreOneTabStopWalkedByArrows() {
        const h = open()
        field(h).forceActiveFocus()
        keyClick(Qt.Key_Tab)
        compare(focusedFile(h), "creme.json")
        keyClick(Qt.Key_Tab)
        compare(focusedFile(h), "", "one Tab leaves the rows")
        // Past the panel the Tab key goes round to the order's first stop (its toolbar).
        let inOrder = false
        for (let item = testCase.Window.activeFocusItem; item; item = item.parent)
            inOrder = inOrder || item.objectName === "orderSection"
        verify(inOrder, "the Tab key goes on to the order")
        keyClick(Qt.Key_Tab, Qt.ShiftModifier)
        compare(focusedFile(h), "creme.json", "Shift+Tab comes back to the same row")

        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        compare(focusedFile(h), "night.json")
        keyClick(Qt.Key_Up)
        compare(focusedFile(h), "greet.json")
        keyClick(Qt.Key_End)
        compare(focusedFile(h), "p39.json")
        verify(list(h).contentY > 0, "the list scrolled to its end")
        tryVerify(() => inViewAndRinged(h, focusedRow(h)))
        keyClick(Qt.Key_Home)
        compare(focusedFile(h), "creme.json")
        tryVerify(() => inViewAndRinged(h, focusedRow(h)))
        keyClick(Qt.Key_PageDown)
        const paged = list(h).currentIndex
        verify(paged > 1, "Page Down jumps more than one row: " + paged)
        tryVerify(() => inViewAndRinged(h, focusedRow(h)))
        keyClick(Qt.Key_PageUp)
        compare(focusedFile(h), "creme.json")

        // Enter places the row the keyboard is on after the entry it was on last: none
        // here (it went to the order's toolbar), so at the end.
        keyClick(Qt.Key_End)
        keyClick(Qt.Key_Return)
        tryCompare(h.view.order, "entryCount", 3)
        compare(files(h), ["p00.json", "p01.json", "p39.json"])
    }

    function test_typingJumpsToTheRowByItsLabel() {
        const h = open()
        Helpers.findByName(h.view, "available_creme.json").forceActiveFocus()
        keyClick("n")
        compare(focusedFile(h), "night.json")
        keyClick("o")  // "no": Noon, the row after Night
        compare(focusedFile(h), "noon.json")
        wait(1100)  // a pause starts a new word
        keyClick("h")  // the text animation's label is its text
        compare(focusedFile(h), "greet.json")
        wait(1100)
        keyClick("P")
        keyClick("l")
        keyClick("a")
        keyClick("i")
        keyClick("n")
        keyClick(" ")
        keyClick("3")
        keyClick("5")
        compare(focusedFile(h), "p35.json")
        tryVerify(() => inViewAndRinged(h, focusedRow(h)))
        wait(1100)
        keyClick("c")  // case and accents aside: "Crème", round past the end
        compare(focusedFile(h), "creme.json")
    }

    function test_theFilterNarrowsByTextAndEnterPlacesTheMatch() {
        const h = open()
        keyClick(Qt.Key_F, Qt.ControlModifier)
        verify(field(h).activeFocus, "Ctrl+F goes to the filter")
        const countLabel = Helpers.findByName(h.view, "sceneFilterCount")
        compare(countLabel.text, (count + 4) + " scenes")
        keyClick("B")
        keyClick("i")
        keyClick("r")
        keyClick("t")
        keyClick("h")
        tryCompare(list(h), "count", 1)
        compare(countLabel.text, "1 of " + (count + 4))
        verify(Helpers.findByName(h.view, "available_greet.json"))
        keyClick(Qt.Key_Return)
        tryCompare(h.view.order, "entryCount", 3)
        compare(files(h), ["p00.json", "p01.json", "greet.json"])

        // Esc empties the filter and every row is back; the page is still there.
        field(h).forceActiveFocus()
        keyClick(Qt.Key_Escape)
        compare(field(h).text, "")
        tryCompare(list(h), "count", count + 4)
    }

    function test_theFilterIgnoresAccentsAndTheKeyboardPlacesTheFilteredRow() {
        const h = open()
        keyClick(Qt.Key_F, Qt.ControlModifier)
        for (const c of "CREME")
            keyClick(c)
        tryCompare(list(h), "count", 1)
        verify(Helpers.findByName(h.view, "available_creme.json"))
        // Down goes to the rows; Enter there places the filtered row's own scene, which is
        // not the first of the whole list.
        keyClick(Qt.Key_Down)
        compare(focusedFile(h), "creme.json")
        keyClick(Qt.Key_Return)
        tryCompare(h.view.order, "entryCount", 3)
        compare(files(h)[2], "creme.json")

        // The clear button shows every row again.
        mouseClick(Helpers.findByName(h.view, "clearFilterButton"))
        compare(field(h).text, "")
        tryCompare(list(h), "count", count + 4)
        compare(Helpers.findByName(h.view, "sceneFilterCount").text, (count + 4) + " scenes")
    }

    function test_aFilteredRowDragsItsOwnScene() {
        const h = open()
        keyClick(Qt.Key_F, Qt.ControlModifier)
        for (const c of "p3")
            keyClick(c)
        // p30 … p39, by file name.
        tryCompare(list(h), "count", 10)
        const row = Helpers.findByName(Helpers.findByName(h.view, "available_p31.json"),
                                       "availableRow")
        verify(row)
        const entries = Helpers.entryRows(h.view)
        dragTo(row, 60, row.height / 2, entries[0], 60, entries[0].height * 0.1)
        tryCompare(h.view.order, "entryCount", 3)
        compare(files(h), ["p31.json", "p00.json", "p01.json"])
    }

    function test_noMatchSaysSo() {
        const h = open()
        keyClick(Qt.Key_F, Qt.ControlModifier)
        for (const c of "zebra")
            keyClick(c)
        tryCompare(list(h), "count", 0)
        const note = Helpers.findByName(h.view, "noFilterMatch")
        verify(note.visible)
        compare(note.text, "No scene matches \u201czebra\u201d.")
        compare(Helpers.findByName(h.view, "sceneFilterCount").text, "0 of " + (count + 4))
        keyClick(Qt.Key_Return)  // nothing to place
        compare(h.view.order.entryCount, 2)
    }
    // The row's edit control is no Tab stop: F2 on a text scene's row edits it.
    function test_f2EditsTheTextSceneTheKeyboardIsOn() {
        const h = open()
        Helpers.findByName(h.view, "available_night.json").forceActiveFocus()
        keyClick(Qt.Key_F2)  // not a text scene: nothing to edit
        wait(200)
        verify(!h.view.editDialog || !h.view.editDialog.visible)
        keyClick(Qt.Key_Up)
        compare(focusedFile(h), "greet.json")
        keyClick(Qt.Key_F2)
        tryVerify(() => h.view.editDialog && h.view.editDialog.opened)
        compare(Helpers.findByName(h.view.editDialog.contentItem, "textField").text, "Happy birthday")
        keyClick(Qt.Key_Escape)
        tryCompare(h.view.editDialog, "visible", false)
    }
}
