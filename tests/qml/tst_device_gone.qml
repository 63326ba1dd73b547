import QtQuick
import QtQuick.Controls
import QtTest
import LanternMoth
import LanternMothTest
import "helpers.js" as Helpers

// A device pulled while its screen is open, found by the app's own folder search: while
// the screen walks the device, while a text edit dialog is open and before a save. The
// home screen's tile goes, the open screen says what failed and keeps every edit, and
// nothing is written where the device was.
TestCase {
    id: testCase
    name: "DeviceGone"
    when: windowShown
    visible: true
    width: 900
    height: 900

    Component {
        id: mainComponent
        Main {}
    }

    readonly property string playlist: '{"scenes":"animations","order":["alpha","beta","gamma"]}'
    readonly property var scenes: ({
        "alpha.json": '{"name":"Alpha","frames":[[["text","A text"]]]}',
        "beta.json": '{"name":"Beta","frames":[[["fill",1]]]}',
        "gamma.json": '{"name":"Gamma","frames":[[["text","G text"]]]}'
    })

    property string device
    property string pulled  // where a pulled device is kept until it is plugged in again

    function init() {
        device = TestFiles.makeDevice(playlist, scenes)
        const folder = device.slice(0, device.lastIndexOf("/"))
        pulled = folder + "/pulled"
        TestDrives.failure = ""
        TestDrives.delayMs = 0
        TestDrives.paths = []
        TestDrives.scanRoot = folder
        TestWalks.held = false
        TestWalks.failure = ""
        TestWalks.removeDeviceAt = ""
    }

    function cleanup() {
        TestDrives.scanRoot = ""
        TestWalks.removeDeviceAt = ""
    }

    function shown(item, name) {
        const found = Helpers.findByName(item, name)
        return found !== null && found.visible
    }

    // The window with the device's tile, and the device's screen opened from it.
    function openDevice() {
        const window = createTemporaryObject(mainComponent, testCase, { width: 900, height: 900 })
        const stack = Helpers.findByName(window.contentItem, "navigationStack")
        const tiles = Helpers.findByName(window.contentItem, "deviceList")
        tryCompare(tiles, "count", 1)
        waitForRendering(window.contentItem)
        mouseClick(Helpers.findByName(window.contentItem, "deviceTile"))
        tryCompare(stack, "depth", 2)
        tryCompare(stack, "busy", false)
        return { window: window, stack: stack, tiles: tiles, page: stack.currentItem,
                 host: Helpers.findByName(window.contentItem, "messageHost") }
    }

    function names(view) {
        return view.rows.entries.map(e => e.name).join()
    }

    function rows(view) {
        return Helpers.entryRows(view)
    }

    function expectMessage(host, text) {
        tryVerify(() => host.current !== null && host.current.text === text, 5000,
                  "message: " + text)
        host.dismiss()
        tryCompare(host, "current", null)
    }

    function test_aDevicePulledWhileItsScreenWalksIt() {
        TestWalks.removeDeviceAt = "alpha.json"
        const s = openDevice()
        tryVerify(() => shown(s.page, "failureView"), 5000)
        compare(Helpers.findByName(s.page, "failureHeading").text, "Failed to read device")
        compare(Helpers.findByName(s.page, "failureMessage").text, "The device was removed.")
        // The home screen below lets the tile go; this screen stays where it is.
        tryCompare(s.tiles, "count", 0)
        compare(s.stack.depth, 2)
        verify(!TestFiles.exists(device))

        // Asked again, a device that is not there is no failure: the editor with its
        // empty states, and no disk usage without a device.
        mouseClick(Helpers.findByName(s.page, "retryButton"))
        tryVerify(() => shown(s.page, "noScenesLabel"), 5000)
        compare(Helpers.findByName(s.page, "diskUsageCard"), null)
        verify(!shown(s.page, "failureView"))
        verify(!TestFiles.exists(device))
    }

    function test_editsOutliveAPulledDevice() {
        const s = openDevice()
        let view = null
        tryVerify(() => (view = Helpers.findByName(s.page, "commonDetailView")) !== null, 5000)
        tryCompare(view, "listsReady", true)
        waitForRendering(s.window.contentItem)

        // An unsaved edit: Beta deleted with two taps on its badge.
        mouseClick(Helpers.findByName(rows(view)[1], "badgeArea"))
        mouseClick(Helpers.findByName(rows(view)[1], "badgeArea"))
        tryCompare(view.order, "hasUnsavedChanges", true)
        compare(names(view), "Alpha,Gamma")

        // The text edit dialog of Alpha is open when the device is pulled.
        tryVerify(() => view.rows.entries[0].editable)
        mouseClick(Helpers.findByName(rows(view)[0], "editControl"))
        tryVerify(() => view.editDialog && view.editDialog.opened)
        const dialog = view.editDialog
        verify(TestFiles.rename(device, pulled))
        tryCompare(s.tiles, "count", 0)
        compare(s.stack.depth, 2)

        Helpers.findByName(dialog.contentItem, "textField").text = "New text"
        mouseClick(Helpers.findByName(dialog.footer, "saveButton"))
        // The dialog stays, saying why, with the typing kept; Cancel closes it.
        const failure = Helpers.findByName(dialog.contentItem, "editFailure")
        tryCompare(failure, "text", "Failed to update scene: The device was removed.")
        verify(failure.visible)
        compare(Helpers.findByName(dialog.contentItem, "textField").text, "New text")
        mouseClick(Helpers.findByName(dialog.footer, "cancelButton"))
        tryCompare(dialog, "visible", false)
        verify(!TestFiles.exists(device))
        compare(names(view), "Alpha,Gamma")
        verify(shown(view, "unsavedTag"))

        // The screen says the device went and that the edits are kept; Save (button or
        // keys) waits for the device.
        verify(shown(s.page, "deviceRemovedNotice"))
        compare(Helpers.findByName(s.page, "deviceRemovedNotice").children[0].text,
                "The device was removed. Your changes are kept: plug it back in to save.")
        const save = Helpers.findByName(view, "saveButton")
        verify(!save.enabled)
        mouseClick(save)
        keyClick(Qt.Key_S, Qt.ControlModifier)
        wait(200)
        verify(!TestFiles.exists(device))
        verify(!view.order.isSaving)
        compare(names(view), "Alpha,Gamma")
        verify(shown(view, "unsavedTag"))

        // Plugged in again: the tile is back and the kept edit saves; the failed text
        // edit wrote nothing.
        verify(TestFiles.rename(pulled, device))
        tryCompare(s.tiles, "count", 1)
        verify(!shown(s.page, "deviceRemovedNotice"))
        tryCompare(save, "enabled", true)
        waitForRendering(s.window.contentItem)  // the notice's room has gone
        mouseClick(save)
        expectMessage(s.host, "Scene order saved successfully!")
        compare(JSON.parse(TestFiles.read(device + "/showcard.json")).order, ["alpha", "gamma"])
        compare(TestFiles.read(device + "/animations/alpha.json"), scenes["alpha.json"])
        verify(!shown(view, "unsavedTag"))
    }
    // A scene file's menu offers nothing while its device is gone, as Add scenes… does not
    // (each would only fail), whether it was open when the device went or opened after;
    // with the device back, it copies again.
    function test_aSceneFilesMenuWaitsForItsDevice() {
        const s = openDevice()
        let view = null
        tryVerify(() => (view = Helpers.findByName(s.page, "commonDetailView")) !== null, 5000)
        tryCompare(view, "listsReady", true)
        waitForRendering(s.window.contentItem)
        const openMenu = () => {
            const row = Helpers.findByName(Helpers.findByName(view, "available_beta.json"), "availableRow")
            mouseClick(Helpers.findByName(row, "rowMenuButton"))
            tryVerify(() => view.rowMenu !== null && view.rowMenu.opened)
            return view.rowMenu
        }
        const items = ["duplicateItem", "deleteItem", "saveCopyItem"]
        const enabled = (menu) => items.map(n => Helpers.findByName(menu.contentItem, n).enabled)

        let menu = openMenu()
        compare(enabled(menu), [true, true, true])
        verify(TestFiles.rename(device, pulled))
        tryCompare(s.tiles, "count", 0)
        tryVerify(() => !Helpers.findByName(view, "addScenesButton").enabled)
        compare(enabled(menu), [false, false, false])
        mouseClick(Helpers.findByName(menu.contentItem, "duplicateItem"))
        wait(200)
        verify(!TestFiles.exists(device))
        keyClick(Qt.Key_Escape)
        tryCompare(menu, "visible", false)
        waitForRendering(s.window.contentItem)
        menu = openMenu()
        compare(enabled(menu), [false, false, false])
        keyClick(Qt.Key_Escape)
        tryCompare(menu, "visible", false)

        verify(TestFiles.rename(pulled, device))
        tryCompare(s.tiles, "count", 1)
        waitForRendering(s.window.contentItem)
        menu = openMenu()
        compare(enabled(menu), [true, true, true])
        mouseClick(Helpers.findByName(menu.contentItem, "duplicateItem"))
        tryVerify(() => TestFiles.exists(device + "/animations/beta-copy.json"), 5000)
    }
}
