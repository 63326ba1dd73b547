import QtQuick
import QtQuick.Controls
import QtTest
import LanternMoth
import LanternMothTest
import "helpers.js" as Helpers

// A device's menu on its tile (the ⋮ button, a right-click, the Menu key) and on its screen:
// Open in file manager, and Eject only for a device that is a mounted drive. There is no disk
// service here, so an eject ends with its message; the whole eject against a stand-in
// service is the app test test_device_eject.
TestCase {
    id: testCase
    name: "DeviceMenu"
    when: windowShown
    visible: true
    width: 1000
    height: 720

    Component {
        id: mainComponent
        Main {}
    }

    readonly property string playlist: '{"scenes":"animations","order":["alpha","beta"]}'
    readonly property var scenes: ({
        "alpha.json": '{"name":"Alpha","frames":[[["text","A"]]]}',
        "beta.json": '{"name":"Beta","frames":[[["fill",1]]]}'
    })
    readonly property string notAvailable: "Eject is not available here; use your file manager."

    property string mounted
    property string plain

    function init() {
        mounted = TestFiles.makeDevice(playlist, scenes)
        plain = TestFiles.makeDevice(playlist, scenes)
        TestDrives.failure = ""
        TestDrives.delayMs = 0
        TestDrives.paths = [mounted, plain]
        TestMounts.setMounted([mounted])
        DeviceEject.refreshMountPoints()
        tryVerify(() => DeviceEject.canEject(mounted))
    }

    function cleanup() {
        TestMounts.setMounted([])
        DeviceEject.refreshMountPoints()
        tryVerify(() => !DeviceEject.canEject(mounted))
    }

    function openWindow() {
        const window = createTemporaryObject(mainComponent, testCase, { width: 1400, height: 800 })
        window.requestActivate()
        tryCompare(window, "active", true)
        tryCompare(Helpers.findByName(window.contentItem, "deviceList"), "count", 2)
        waitForRendering(window.contentItem)
        return window
    }

    function tileOf(window, path) {
        return Helpers.findAllByName(window.contentItem, "deviceTile")
                      .find(t => t.devicePath === path)
    }

    function menuItem(menu, name) {
        return Helpers.findByName(menu.contentItem, name)
    }

    function shownItems(menu) {
        return ["openInFileManagerItem", "ejectMenuItem"].filter(name => {
            const item = menuItem(menu, name)
            return item && item.visible && item.height > 0
        })
    }

    function messageOf(window) {
        const bar = Helpers.findByName(window.contentItem, "messageBar")
        return bar.visible ? Helpers.findByName(bar, "messageText").text : ""
    }

    function test_onlyAMountedDriveOffersEject() {
        const window = openWindow()
        const table = [
            { path: mounted, items: ["openInFileManagerItem", "ejectMenuItem"] },
            { path: plain, items: ["openInFileManagerItem"] },
        ]
        for (const row of table) {
            const button = Helpers.findByName(tileOf(window, row.path), "deviceMenuButton")
            compare(button.Accessible.name, "Actions for " + tileOf(window, row.path).title)
            mouseClick(button)
            tryCompare(button.menu, "opened", true)
            compare(shownItems(button.menu), row.items, row.path)
            keyClick(Qt.Key_Escape)
            tryCompare(button.menu, "opened", false)
        }
        // A right-click on the tile opens the same menu, and so does the Menu key.
        const tile = tileOf(window, mounted)
        const button = Helpers.findByName(tile, "deviceMenuButton")
        mouseClick(tile, tile.width / 2, tile.height / 2, Qt.RightButton)
        tryCompare(button.menu, "opened", true)
        compare(shownItems(button.menu), ["openInFileManagerItem", "ejectMenuItem"])
        keyClick(Qt.Key_Escape)
        tryCompare(button.menu, "opened", false)
        tile.forceActiveFocus()
        keyClick(Qt.Key_Menu)
        tryCompare(button.menu, "opened", true)
        keyClick(Qt.Key_Escape)
        compare(Helpers.findByName(window.contentItem, "navigationStack").depth, 1)
    }

    function test_openInFileManagerOpensTheDevicesFolder() {
        const window = openWindow()
        const button = Helpers.findByName(tileOf(window, plain), "deviceMenuButton")
        mouseClick(button)
        tryCompare(button.menu, "opened", true)
        const before = TestFiles.openedUrls().length
        mouseClick(menuItem(button.menu, "openInFileManagerItem"))
        // No file manager answers here: the desktop is asked to open the folder.
        tryVerify(() => TestFiles.openedUrls().length === before + 1, 10000)
        compare(TestFiles.openedUrls()[before], "file://" + plain)
    }

    function test_ejectFromTheTileSaysWhyItCannotAndKeepsTheTile() {
        const window = openWindow()
        const button = Helpers.findByName(tileOf(window, mounted), "deviceMenuButton")
        mouseClick(button)
        tryCompare(button.menu, "opened", true)
        mouseClick(menuItem(button.menu, "ejectMenuItem"))
        tryVerify(() => messageOf(window) === notAvailable, 10000)
        compare(Helpers.findByName(window.contentItem, "deviceList").count, 2)
        verify(TestFiles.exists(mounted + "/showcard.json"))
    }

    function openDevice(window, path) {
        const t = tileOf(window, path)
        mouseClick(t)
        const stack = Helpers.findByName(window.contentItem, "navigationStack")
        tryCompare(stack, "depth", 2)
        tryCompare(stack, "busy", false)
        const page = stack.currentItem
        tryVerify(() => page.order !== null, 5000)
        tryCompare(Helpers.findByName(page, "commonDetailView"), "listsReady", true)
        waitForRendering(window.contentItem)
        return page
    }

    function test_theDevicesScreenOffersEjectOnlyForAMountedDrive() {
        const window = openWindow()
        const page = openDevice(window, plain)
        verify(!Helpers.findByName(page, "ejectButton").visible)
        mouseClick(Helpers.findByName(page, "backButton"))
        const stack = Helpers.findByName(window.contentItem, "navigationStack")
        tryCompare(stack, "depth", 1)
        tryCompare(stack, "busy", false)
        const mountedPage = openDevice(window, mounted)
        const eject = Helpers.findByName(mountedPage, "ejectButton")
        verify(eject.visible)
        compare(eject.Accessible.name, "Eject")
        mouseClick(eject)
        // Nothing unsaved: no question, the eject runs at once.
        tryVerify(() => messageOf(window) === notAvailable, 10000)
        verify(!mountedPage.leaveQuestion || !mountedPage.leaveQuestion.visible)
    }

    function test_ejectOnTheDevicesScreenAsksAboutChangesFirst_data() {
        return [
            { tag: "cancel", answer: "cancelAnswer", ejects: false, order: ["alpha", "beta"] },
            { tag: "discard", answer: "discardAnswer", ejects: true, order: ["alpha", "beta"] },
            { tag: "save", answer: "saveAnswer", ejects: true, order: ["beta", "alpha"] },
        ]
    }

    function test_ejectOnTheDevicesScreenAsksAboutChangesFirst(data) {
        const window = openWindow()
        const page = openDevice(window, mounted)
        page.order.onReorder(0, 2)
        verify(page.hasUnsavedChanges)
        mouseClick(Helpers.findByName(page, "ejectButton"))
        const question = page.leaveQuestion
        tryCompare(question, "opened", true)
        compare(question.question, "Save changes to the scene order?")
        verify(messageOf(window) === "")
        mouseClick(Helpers.findByName(question.footer, data.answer))
        tryCompare(question, "visible", false)
        if (data.ejects)
            tryVerify(() => messageOf(window) === notAvailable, 10000)
        else
            wait(300)
        verify(messageOf(window) === (data.ejects ? notAvailable : ""))
        compare(JSON.parse(TestFiles.read(mounted + "/showcard.json")).order, data.order)
        // The eject failed: the screen stays, with what was not saved still there.
        compare(Helpers.findByName(window.contentItem, "navigationStack").currentItem, page)
        compare(page.hasUnsavedChanges, data.answer !== "saveAnswer")
    }

    function test_theHomeMenuTurnsThePlugInNotesOffAndOn() {
        const window = openWindow()
        const button = Helpers.findByName(window.contentItem, "homeMenuButton")
        const was = PlugInNotes.enabled
        for (const now of [!was, was]) {
            mouseClick(button)
            tryCompare(button.menu, "opened", true)
            const item = menuItem(button.menu, "plugInNotesItem")
            compare(item.checked, !now)
            mouseClick(item)
            compare(PlugInNotes.enabled, now)
            tryCompare(button.menu, "opened", false)
        }
    }
}
