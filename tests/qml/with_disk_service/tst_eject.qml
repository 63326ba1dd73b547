import QtQuick
import QtQuick.Controls
import QtTest
import LanternMoth
import LanternMothTest
import "../helpers.js" as Helpers

// The whole eject as the user sees it, against the stand-in disk service: two LANTERNMOTHs
// mounted, one ejected from its tile (the right file system unmounted, its drive powered
// off, its tile gone with the message, the other untouched), one held busy by a program, and
// one ejected from its own screen.
TestCase {
    id: testCase
    name: "Eject"
    when: windowShown

    Component {
        id: mainComponent
        Main {}
    }

    readonly property string blocks: "/org/freedesktop/UDisks2/block_devices/"
    readonly property string drives: "/org/freedesktop/UDisks2/drives/"

    function init() {
        if (TestEjectRig.unavailable !== "")
            skip(TestEjectRig.unavailable)
    }

    function cleanup() {
        TestEjectRig.letGo()
        TestEjectRig.stopDiskService()
        TestEjectRig.unmountAll()
    }

    function openWindow() {
        const window = createTemporaryObject(mainComponent, testCase, { width: 1400, height: 800 })
        window.requestActivate()
        tryCompare(window, "active", true)
        return window
    }

    function tileOf(window, path) {
        return Helpers.findAllByName(window.contentItem, "deviceTile")
                      .find(t => t.devicePath === path)
    }

    function messageOf(window) {
        const bar = Helpers.findByName(window.contentItem, "messageBar")
        return bar.visible ? Helpers.findByName(bar, "messageText").text : ""
    }

    function ejectFromTile(window, path) {
        const button = Helpers.findByName(tileOf(window, path), "deviceMenuButton")
        mouseClick(button)
        tryCompare(button.menu, "opened", true)
        const item = Helpers.findByName(button.menu.contentItem, "ejectMenuItem")
        verify(item.visible)
        mouseClick(item)
    }

    function test_ejectingOneOfTwoLeavesTheOtherAsItWas() {
        const first = TestEjectRig.mountDevice("a")
        const second = TestEjectRig.mountDevice("b")
        verify(first !== "" && second !== "")
        verify(TestEjectRig.startDiskService([
            "sdb1:Gadget_A:1:unmount:" + first,
            "sdc1:Gadget_B:1:unmount:" + second]))
        const window = openWindow()
        const list = Helpers.findByName(window.contentItem, "deviceList")
        tryCompare(list, "count", 2, 10000)
        waitForRendering(window.contentItem)
        const title = tileOf(window, first).title

        ejectFromTile(window, first)
        tryVerify(() => messageOf(window) === title + " can now be safely removed.", 10000)
        compare(TestEjectRig.calls(), ["Unmount " + blocks + "sdb1", "PowerOff " + drives + "Gadget_A"])
        tryCompare(list, "count", 1, 10000)
        verify(tileOf(window, second) !== undefined)
        verify(!TestEjectRig.isMounted(first))
        verify(TestEjectRig.isMounted(second))
        compare(JSON.parse(TestEjectRig.read(second + "/showcard.json")).order, ["alpha", "beta"])
    }

    function test_aBusyDeviceIsNamedAndKept() {
        const device = TestEjectRig.mountDevice("a")
        verify(TestEjectRig.startDiskService(["sdb1:Gadget:1:unmount:" + device]))
        verify(TestEjectRig.holdFile(device + "/animations/alpha.json"))
        const window = openWindow()
        const list = Helpers.findByName(window.contentItem, "deviceList")
        tryCompare(list, "count", 1, 10000)
        waitForRendering(window.contentItem)
        const title = tileOf(window, device).title

        ejectFromTile(window, device)
        tryVerify(() => messageOf(window) === title + " is in use by tail and cannot be ejected.",
                  10000)
        verify(TestEjectRig.isMounted(device))
        wait(300)
        compare(list.count, 1)
    }

    function openPageOf(window, device) {
        mouseClick(tileOf(window, device))
        const stack = Helpers.findByName(window.contentItem, "navigationStack")
        tryCompare(stack, "depth", 2)
        tryCompare(stack, "busy", false)
        const page = stack.currentItem
        tryVerify(() => page.order !== null, 5000)
        tryCompare(Helpers.findByName(page, "commonDetailView"), "listsReady", true)
        return page
    }

    // The system asks for the user's password before it unmounts: the screen can still be
    // edited meanwhile, and what was changed then is not dropped with the screen.
    function test_changesMadeWhileTheEjectRunsAreKept() {
        const device = TestEjectRig.mountDevice("a")
        verify(TestEjectRig.startDiskService(["sdb1:Gadget:0:slow:" + device]))
        const window = openWindow()
        const list = Helpers.findByName(window.contentItem, "deviceList")
        tryCompare(list, "count", 1, 10000)
        waitForRendering(window.contentItem)
        const page = openPageOf(window, device)
        const stack = Helpers.findByName(window.contentItem, "navigationStack")
        verify(!page.hasUnsavedChanges)
        const eject = Helpers.findByName(page, "ejectButton")
        tryVerify(() => eject.visible)
        mouseClick(eject)
        tryVerify(() => DeviceEject.ejecting.indexOf(device) >= 0)
        page.order.reverseOrder()
        verify(page.hasUnsavedChanges)
        tryVerify(() => messageOf(window).endsWith(" can now be safely removed."), 10000)
        tryCompare(list, "count", 0, 10000)
        compare(stack.depth, 2)
        compare(stack.currentItem, page)
        verify(page.hasUnsavedChanges)
        verify(Helpers.findByName(page, "deviceRemovedNotice").visible)
    }

    function test_ejectFromTheDevicesScreenGoesBackHome() {
        const device = TestEjectRig.mountDevice("a")
        verify(TestEjectRig.startDiskService(["sdb1:Gadget:0:unmount:" + device]))
        const window = openWindow()
        const list = Helpers.findByName(window.contentItem, "deviceList")
        tryCompare(list, "count", 1, 10000)
        waitForRendering(window.contentItem)
        mouseClick(tileOf(window, device))
        const stack = Helpers.findByName(window.contentItem, "navigationStack")
        tryCompare(stack, "depth", 2)
        tryCompare(stack, "busy", false)
        const page = stack.currentItem
        tryVerify(() => page.order !== null, 5000)
        tryCompare(Helpers.findByName(page, "commonDetailView"), "listsReady", true)
        const eject = Helpers.findByName(page, "ejectButton")
        tryVerify(() => eject.visible)
        mouseClick(eject)
        tryCompare(stack, "depth", 1, 10000)
        tryVerify(() => messageOf(window).endsWith(" can now be safely removed."), 10000)
        // Its drive cannot power off: it is unmounted only.
        compare(TestEjectRig.calls(), ["Unmount " + blocks + "sdb1"])
        tryCompare(list, "count", 0, 10000)
    }
}
