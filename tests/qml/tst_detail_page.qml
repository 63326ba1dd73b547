import QtQuick
import QtQuick.Controls
import QtTest
import LanternMoth
import LanternMothTest
import "helpers.js" as Helpers

// A device's screen, opened by tapping its tile: the walk behind a progress indicator,
// the failure view and Retry, the path and the disk usage card.
TestCase {
    id: testCase
    name: "DeviceDetailPage"
    when: windowShown

    Component {
        id: mainComponent
        Main {}
    }

    property string devicePath

    function init() {
        TestWalks.held = false
        TestWalks.failure = ""
        TestDrives.failure = ""
        TestDrives.delayMs = 0
        // Half of the capacity figure.
        devicePath = TestWalks.makeDevice(995328)
        TestDrives.paths = [devicePath]
    }

    function cleanup() {
        TestWalks.held = false
    }

    function openWindow() {
        const window = createTemporaryObject(mainComponent, testCase, { width: 900, height: 700 })
        verify(window)
        const list = Helpers.findByName(window.contentItem, "deviceList")
        tryCompare(list, "count", 1)
        waitForRendering(window.contentItem)
        return window
    }

    // Taps the device's tile and waits for its screen to be in place.
    function openDevice(window) {
        const stack = Helpers.findByName(window.contentItem, "navigationStack")
        const depth = stack.depth
        mouseClick(Helpers.findByName(window.contentItem, "deviceTile"))
        tryCompare(stack, "depth", depth + 1)
        tryCompare(stack, "busy", false)
        return stack.currentItem
    }

    function goBack(window, page) {
        const stack = Helpers.findByName(window.contentItem, "navigationStack")
        mouseClick(Helpers.findByName(page, "backButton"))
        tryCompare(stack, "depth", 1)
        tryCompare(stack, "busy", false)
    }

    function shown(page, name) {
        const found = Helpers.findByName(page, name)
        return found !== null && found.visible
    }

    function expectPending(page) {
        verify(shown(page, "summaryProgress"))
        verify(!shown(page, "failureView"))
        compare(Helpers.findByName(page, "commonDetailView"), null)
    }

    function expectBody(page) {
        tryVerify(() => Helpers.findByName(page, "commonDetailView") !== null, 10000)
        verify(!shown(page, "summaryProgress"))
        verify(!shown(page, "failureView"))
        compare(Helpers.findByName(page, "devicePathLabel").text, devicePath)
        const card = Helpers.findByName(page, "diskUsageCard")
        verify(card !== null && card.visible)
        compare(Helpers.findByName(card, "usagePercent").text, "50.0%")
        compare(Helpers.findByName(card, "usedText").text, "Used: 972.0 KB")
        compare(Helpers.findByName(card, "totalText").text, "Total: 1.9 MB")
    }

    function test_progressThenPathAndDiskUsage() {
        TestWalks.held = true
        const window = openWindow()
        const page = openDevice(window)
        compare(Helpers.findByName(page, "appBarTitle").text, "LANTERNMOTH")
        expectPending(page)
        waitForRendering(page)
        expectPending(page)  // still waiting for the walk

        TestWalks.held = false
        expectBody(page)

        // A scrolling area whose bar shows while it can scroll; the body keeps clear of it.
        const scroller = Helpers.findByName(page, "detailScroller")
        const bar = Helpers.findByName(page, "detailScrollBar")
        const body = Helpers.findByName(page, "commonDetailView")
        window.minimumHeight = 0  // lower than the app allows, for a body that must scroll
        for (const height of [700, 300]) {
            window.height = height
            waitForRendering(window.contentItem)
            const scrolls = scroller.contentHeight > scroller.height
            compare(scrolls, height === 300)
            compare(bar.policy, scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff)
            verify(body.x + body.width <= scroller.width - (scrolls ? bar.width : 0))
            verify(body.width > scroller.width / 2)
        }
    }

    function test_failureThenRetry() {
        TestWalks.failure = "Cannot list folder /x/animations: Permission denied"
        const window = openWindow()
        const page = openDevice(window)
        tryVerify(() => shown(page, "failureView"), 10000)
        verify(!shown(page, "summaryProgress"))
        compare(Helpers.findByName(page, "commonDetailView"), null)
        verify(shown(page, "failureIcon"))
        compare(Helpers.findByName(page, "failureHeading").text, "Failed to read device")
        const message = Helpers.findByName(page, "failureMessage")
        compare(message.text, "You do not have permission to read this device.")
        compare(message.color, Theme.errorText)
        const retry = Helpers.findByName(page, "retryButton")
        compare(retry.text, "Retry")
        verify(Helpers.drawsLabelAsWritten(retry))

        // A retry that fails again comes back to the failure view.
        TestWalks.held = true
        TestWalks.failure = "Cannot read folder /x: Input/output error"
        mouseClick(retry)
        expectPending(page)
        TestWalks.held = false
        tryCompare(message, "text",
                   "The device could not be read or written (input/output error).", 3000)
        verify(shown(page, "failureView"))

        // One that succeeds shows the body.
        TestWalks.held = true
        TestWalks.failure = ""
        mouseClick(retry)
        expectPending(page)
        TestWalks.held = false
        expectBody(page)
    }

    function test_eachOpeningWalksAfreshAndAClosedScreenGetsNothing() {
        TestWalks.held = true
        const window = openWindow()
        const walksBefore = TestWalks.started
        const first = openDevice(window)
        tryCompare(TestWalks, "started", walksBefore + 1)
        expectPending(first)
        goBack(window, first)

        const second = openDevice(window)
        tryCompare(TestWalks, "started", walksBefore + 2)
        expectPending(second)  // nothing carried over from the first opening
        TestWalks.held = false  // both walks end; only the open screen shows its result
        expectBody(second)
        compare(Helpers.findByName(window.contentItem, "navigationStack").depth, 2)
    }

    function test_missingDeviceShowsPathWithoutDiskUsage() {
        devicePath = devicePath + "-gone"
        TestDrives.paths = [devicePath]
        const window = openWindow()
        const page = openDevice(window)
        tryVerify(() => Helpers.findByName(page, "commonDetailView") !== null, 10000)
        compare(Helpers.findByName(page, "devicePathLabel").text, devicePath)
        compare(Helpers.findByName(page, "diskUsageCard"), null)
        verify(!shown(page, "failureView"))
    }

    // The card is read again after a reload from the device (as after a save or a text
    // edit), without the screen going back to its progress.
    function test_theCardFollowsTheDevice() {
        const window = openWindow()
        const page = openDevice(window)
        expectBody(page)
        const used = Helpers.findByName(page, "usedText")
        TestFiles.write(devicePath + "/showcard.json", '{"order":[]}')
        TestFiles.write(devicePath + "/animations/big.json", "x".repeat(100 * 1024))
        mouseClick(Helpers.findByName(page, "reloadButton"))
        tryCompare(used, "text", "Used: 100.0 KB", 10000)
        verify(!shown(page, "summaryProgress"))
        compare(Helpers.findByName(page, "usedText"), used)  // the same card, not a new screen
    }
    // Each app-bar button the Tab key reaches is ringed while the keyboard is on it, and
    // only then.
    function test_appBarButtonsShowAFocusRing() {
        const window = openWindow()
        window.requestActivate()
        tryCompare(window, "active", true)
        const page = openDevice(window)
        tryVerify(() => page.order !== null, 10000)
        const names = ["backButton", "reloadButton", "overflowButton"]
        const ringed = []
        for (let i = 0; i < 60 && ringed.length < names.length; ++i) {
            keyClick(Qt.Key_Tab)
            for (const name of names) {
                const button = Helpers.findByName(page, name)
                const ring = Helpers.findByName(button, "focusRing")
                compare(ring.visible, button.activeFocus, name)
                if (button.activeFocus && !ringed.includes(name))
                    ringed.push(name)
            }
        }
        compare(ringed.sort(), names.slice().sort())
    }
}
