import QtQuick
import QtQuick.Controls
import QtTest
import LanternMoth
import LanternMothTest
import "helpers.js" as Helpers

// The "Keyboard shortcuts" window: F1 and Ctrl+? open it on the home screen and on a
// device's screen, so does the ⋮ menu; Esc closes it without leaving the screen; it names
// every key the window and the device's screen bind.
TestCase {
    id: testCase
    name: "ShortcutsWindow"
    when: windowShown

    Component {
        id: mainComponent
        Main {}
    }

    property string device

    function init() {
        device = TestFiles.makeDevice('{"scenes":"animations","order":["alpha"]}',
                                      { "alpha.json": '{"name":"Alpha","frames":[[["fill",1]]]}' })
        TestDrives.failure = ""
        TestDrives.delayMs = 0
        TestDrives.paths = []
        TestDrives.scanRoot = device.slice(0, device.lastIndexOf("/"))
    }

    function cleanup() {
        TestDrives.scanRoot = ""
    }

    function openWindow() {
        const window = createTemporaryObject(mainComponent, testCase, { width: 1000, height: 720 })
        window.requestActivate()
        tryCompare(window, "active", true)
        tryCompare(Helpers.findByName(window.contentItem, "deviceList"), "count", 1)
        waitForRendering(window.contentItem)
        return window
    }

    function openDevice(window) {
        const stack = Helpers.findByName(window.contentItem, "navigationStack")
        mouseClick(Helpers.findByName(window.contentItem, "deviceTile"))
        tryCompare(stack, "depth", 2)
        tryCompare(stack, "busy", false)
        tryCompare(Helpers.findByName(stack.currentItem, "commonDetailView"), "listsReady", true)
        return stack
    }

    function dialog(window) {
        return window.shortcutsDialog
    }

    // The dialog, opened by F1 and closed again: it is made on first use.
    function madeDialog(window) {
        keyClick(Qt.Key_F1)
        tryCompare(dialog(window), "opened", true)
        keyClick(Qt.Key_Escape)
        tryCompare(dialog(window), "visible", false)
        return dialog(window)
    }

    // Every key sequence bound by a Shortcut below `object`, as written.
    function boundKeys(object, found) {
        found = found ?? []
        if (!object)
            return found
        if (object.portableText !== undefined && object.sequences !== undefined) {
            if (object.portableText !== "")
                found.push(object.portableText)
            for (const sequence of object.sequences)
                found.push(String(sequence))
        }
        const data = object.data ?? []
        for (let i = 0; i < data.length; ++i)
            boundKeys(data[i], found)
        return found
    }

    function listedKeys(window) {
        const listed = []
        for (const section of madeDialog(window).sections) {
            for (const row of section.rows)
                listed.push(...row[0].split(", "))
        }
        return listed
    }

    function test_f1OpensItOnTheHomeScreenAndEscClosesIt() {
        const window = openWindow()
        compare(dialog(window), null, "made only when first asked for")
        keyClick(Qt.Key_F1)
        tryCompare(dialog(window), "opened", true)
        const list = Helpers.findByName(dialog(window).contentItem, "shortcutList")
        verify(list.count > 20, "one row per key: " + list.count)
        keyClick(Qt.Key_Escape)
        tryCompare(dialog(window), "visible", false)
        compare(Helpers.findByName(window.contentItem, "navigationStack").depth, 1)
        // And from the home screen's ⋮ menu.
        const more = Helpers.findByName(window.contentItem, "homeMenuButton")
        mouseClick(more)
        tryCompare(more.menu, "opened", true)
        mouseClick(Helpers.findByName(more.menu.contentItem, "shortcutsMenuItem"))
        tryCompare(dialog(window), "opened", true)
        keyClick(Qt.Key_Escape)
        tryCompare(dialog(window), "visible", false)
    }

    function test_onADeviceScreenByKeysAndByTheMenu() {
        const window = openWindow()
        const stack = openDevice(window)
        keyClick(Qt.Key_F1)
        tryCompare(dialog(window), "opened", true)
        keyClick(Qt.Key_Escape)
        tryCompare(dialog(window), "visible", false)
        compare(stack.depth, 2, "Esc closed the window, not the device's screen")

        // Ctrl+Shift+/ on a desktop's keyboard map: the Shift is taken by the "?".
        keyClick(Qt.Key_Question, Qt.ControlModifier)
        tryCompare(dialog(window), "opened", true)
        mouseClick(Helpers.findByName(dialog(window).footer, "closeShortcutsButton"))
        tryCompare(dialog(window), "visible", false)

        const more = Helpers.findByName(stack.currentItem, "overflowButton")
        mouseClick(more)
        const menu = more.menu
        tryCompare(menu, "opened", true)
        mouseClick(Helpers.findByName(menu.contentItem, "shortcutsMenuItem"))
        tryCompare(dialog(window), "opened", true)
        keyClick(Qt.Key_Escape)
        tryCompare(dialog(window), "visible", false)
    }

    // A ⋮ button's "More" tip gives way to its open menu instead of covering its first items.
    function test_aMoreButtonsTipGivesWayToItsMenu() {
        const window = openWindow()
        checkTipGivesWay(Helpers.findByName(window.contentItem, "homeMenuButton"))
        const stack = openDevice(window)
        checkTipGivesWay(Helpers.findByName(stack.currentItem, "overflowButton"))
    }

    function checkTipGivesWay(button) {
        verify(button)
        button.hoverEnabled = true  // as on a desktop: the test platform has no hover effects
        mouseMove(button, button.width / 2, button.height / 2)
        tryVerify(() => button.ToolTip.toolTip.visible && button.ToolTip.text === "More", 5000)
        mouseClick(button)
        tryCompare(button.menu, "opened", true)
        tryVerify(() => !button.ToolTip.toolTip.visible, 2000, "the tip hid behind the menu")
        keyClick(Qt.Key_Escape)
        tryCompare(button.menu, "visible", false)
        mouseMove(button, -10, -10)
    }

    function sectionKeys(window, title) {
        const section = madeDialog(window).sections.find(s => s.title === title)
        const listed = []
        for (const row of section.rows)
            listed.push(...row[0].split(", "))
        return listed
    }

    // The keys the order list and a device's tile act on themselves (no Shortcut binds
    // them) are in their sections.
    function test_itNamesTheOrderListsAndTheTilesOwnKeys() {
        const window = openWindow()
        const listed = sectionKeys(window, "Scene order")
        const handled = ["Up", "Down", "Home", "End", "Page Up", "Page Down", "Ctrl+Up",
                         "Ctrl+Page Down", "Shift+Up", "Shift+End", "Shift+Page Up", "Ctrl+A",
                         "Space", "Ctrl+Space", "Esc", "Alt+Up", "Ctrl+Shift+Down", "Delete",
                         "Enter", "F2", "Type letters"]
        compare(handled.filter(key => !listed.includes(key)), [], "keys the list takes but not listed")
        const tile = sectionKeys(window, "Device list")
        compare(["Enter", "Menu key", "right click"].filter(key => !tile.includes(key)), [],
                "keys a tile takes but not listed")
    }

    // A key bound on the device's screen (or anywhere in the window) is in the list.
    function test_itNamesEveryBoundKey() {
        const window = openWindow()
        const stack = openDevice(window)
        const bound = boundKeys(window.contentItem).concat(boundKeys(window))
        verify(bound.includes("F5") && bound.includes("Ctrl+S") && bound.includes("Ctrl+F"),
               "the walk finds the screen's keys: " + bound)
        const listed = listedKeys(window)
        const missing = bound.filter(key => !listed.includes(key))
        compare(missing, [], "keys bound but not listed")
    }
}
