import QtQuick
import QtQuick.Controls
import QtTest
import LanternMoth
import LanternMothTest
import "helpers.js" as Helpers

// The keyboard keeps the user's place in a long order: a focused entry is scrolled into
// view, and after an insert, a replacement, a deletion, a text edit or a reload the focus
// is where the user would expect it, with real keys.
TestCase {
    id: testCase
    name: "KeyboardFocus"
    when: windowShown
    visible: true
    width: 800
    height: 700

    readonly property int count: 60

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

    property string device

    // Scenes s0 … s59, each a text scene "T<i>" named "S<i>", in order, and one more
    // scene "extra" not in the playlist.
    function open() {
        const scenes = { "extra.json": '{"name":"Extra","frames":[[["fill",1]]]}' }
        const order = []
        for (let i = 0; i < count; ++i) {
            scenes["s" + i + ".json"] = '{"name":"S' + i + '","frames":[[["text","T' + i + '"]]]}'
            order.push("s" + i)
        }
        device = TestFiles.makeDevice(JSON.stringify({ scenes: "animations", order: order }), scenes)
        const h = createTemporaryObject(harness, testCase, { devicePath: device })
        testCase.Window.window.requestActivate()
        tryCompare(testCase.Window.window, "active", true)
        tryCompare(h.view, "listsReady", true)
        tryCompare(h.view.rows, "rowsAnswered", true)
        waitForRendering(h)
        return h
    }

    function names(h) {
        return h.view.rows.entries.map(e => e.name)
    }

    function list(h) {
        return Helpers.findByName(h.view, "orderList")
    }

    function entryItem(h, index) {
        return list(h).itemAtIndex(index)
    }

    // Puts the keyboard on an entry as a click would, wherever it is in the list.
    function focusOn(h, index) {
        list(h).positionViewAtIndex(index, ListView.Center)
        tryVerify(() => entryItem(h, index) !== null)
        entryItem(h, index).forceActiveFocus()
    }

    // The entry the keyboard is on; -1 for none.
    function focusedEntry(h) {
        for (let item = testCase.Window.window.activeFocusItem; item; item = item.parent) {
            if (item.parent === list(h).contentItem)
                return item.index
        }
        return -1
    }

    // The item lies inside the order list's view and inside the page's.
    function onScreen(h, item) {
        const inList = item.mapToItem(list(h), 0, 0).y
        const inPage = item.mapToItem(h.page, 0, 0).y
        return inList >= 0 && inList + item.height <= list(h).height
            && inPage >= 0 && inPage + item.height <= h.page.height
    }

    function test_arrowsDownTheOrderKeepTheFocusedEntryInView() {
        const h = open()
        entryItem(h, 0).forceActiveFocus()
        for (let i = 0; i < 12; ++i)
            keyClick(Qt.Key_Down)
        compare(focusedEntry(h), 12)
        verify(list(h).contentY > 0, "the list scrolled")
        tryVerify(() => onScreen(h, entryItem(h, 12)))
        keyClick(Qt.Key_Down, Qt.AltModifier)
        compare(names(h)[13], "S12")
        tryVerify(() => focusedEntry(h) === 13 && onScreen(h, entryItem(h, 13)))
        // Far down the list, Tab leaves it at once and Shift+Tab comes back to the entry.
        keyClick(Qt.Key_PageDown)
        keyClick(Qt.Key_PageDown)
        const far = focusedEntry(h)
        verify(far > 20, far)
        keyClick(Qt.Key_Tab)
        compare(focusedEntry(h), -1)
        keyClick(Qt.Key_Backtab)
        compare(focusedEntry(h), far)
        tryVerify(() => onScreen(h, entryItem(h, far)))
    }

    function test_insertReplaceAndDeleteKeepThePlace() {
        const h = open()
        focusOn(h, 20)
        const extra = Helpers.findByName(h.view, "available_extra.json")

        extra.forceActiveFocus()
        keyClick(Qt.Key_Return)  // after the entry the keyboard was on last
        tryCompare(h.view.order, "entryCount", count + 1)
        compare(names(h)[21], "Extra")
        tryVerify(() => focusedEntry(h) === 21 && onScreen(h, entryItem(h, 21)))

        Helpers.findByName(h.view, "available_s0.json").forceActiveFocus()
        keyClick(Qt.Key_Return, Qt.ShiftModifier)  // in the place of that entry
        tryVerify(() => names(h)[21] === "S0")
        compare(h.view.order.entryCount, count + 1)
        tryVerify(() => focusedEntry(h) === 21)

        keyClick(Qt.Key_Delete)
        compare(h.view.order.entryCount, count)
        // The entry that took its place has the focus.
        tryVerify(() => focusedEntry(h) === 21 && names(h)[21] === "S21")
        verify(onScreen(h, entryItem(h, 21)))
    }

    function test_aTextEditKeepsThePlace() {
        const h = open()
        focusOn(h, 45)
        tryVerify(() => onScreen(h, entryItem(h, 45)))
        const listY = list(h).contentY
        const pageY = h.page.contentY
        keyClick(Qt.Key_Return)  // the entry's text edit
        tryVerify(() => h.view.editDialog && h.view.editDialog.opened)
        const dialog = h.view.editDialog
        keyClick(Qt.Key_X)
        mouseClick(Helpers.findByName(dialog.footer, "saveButton"))
        tryCompare(dialog, "visible", false)
        tryVerify(() => h.view.rows.entries[45].name !== "S45")
        tryVerify(() => focusedEntry(h) >= 0)
        compare(focusedEntry(h), 45)
        compare(list(h).contentY, listY)
        compare(h.page.contentY, pageY)
    }

    function test_aReloadKeepsThePlace() {
        const h = open()
        focusOn(h, 40)
        tryVerify(() => onScreen(h, entryItem(h, 40)))
        const listY = list(h).contentY
        // The device's playlist now has one entry more: the whole order is read anew.
        const order = JSON.parse(TestFiles.read(device + "/showcard.json")).order
        order.push("extra")
        TestFiles.write(device + "/showcard.json", JSON.stringify({ scenes: "animations", order: order }))
        h.view.order.loadOrderFromDevice()
        tryCompare(h.view.order, "entryCount", count + 1)
        tryVerify(() => focusedEntry(h) === 40)
        compare(list(h).contentY, listY)
    }

    // Every control that Tab reaches below the order list is scrolled into the page's view
    // as the keyboard lands on it, not left below the window's edge.
    function test_tabBringsEveryControlIntoView() {
        const h = open()
        entryItem(h, 0).forceActiveFocus()
        for (let stop = 0; stop < 6; ++stop) {
            keyClick(Qt.Key_Tab)
            const item = testCase.Window.window.activeFocusItem
            verify(item)
            if (!holdsItem(h, item))
                break
            tryVerify(() => {
                const y = item.mapToItem(h.page, 0, 0).y
                return y >= 0 && y + Math.min(item.height, h.page.height) <= h.page.height
            }, 1000, "Tab stop " + stop + " (" + item + ") is in view")
        }
    }

    function holdsItem(h, item) {
        for (let at = item; at; at = at.parent) {
            if (at === h.view)
                return true
        }
        return false
    }
}
