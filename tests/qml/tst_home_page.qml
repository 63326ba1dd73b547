import QtQuick
import QtQuick.Controls
import QtTest
import LanternMoth
import LanternMothTest
import "helpers.js" as Helpers

// The home screen against devices that the test makes appear, vanish and fail.
TestCase {
    id: testCase
    name: "HomePage"
    when: windowShown

    Component {
        id: mainComponent
        Main {}
    }

    function init() {
        TestDrives.paths = []
        TestDrives.failure = ""
        TestDrives.delayMs = 0
    }

    function openWindow(width, height) {
        const window = createTemporaryObject(mainComponent, testCase,
                                             { width: width ?? 1000, height: height ?? 720 })
        verify(window)
        return window
    }

    // Counts the frames a window draws from now on.
    Component {
        id: frameCounterComponent
        Connections {
            property int frames: 0
            function onFrameSwapped() { ++frames }
        }
    }
    function countFrames(window) {
        return createTemporaryObject(frameCounterComponent, testCase, { target: window })
    }

    function item(window, name) {
        return Helpers.findByName(window.contentItem, name)
    }

    function tiles(window) {
        return Helpers.findAllByName(item(window, "deviceList"), "deviceTile")
    }

    // A search that takes a while shows its indicator after a moment of a still screen.
    function test_loadingThenEmptyWithoutAnyBar() {
        TestDrives.delayMs = 1800
        const window = openWindow()
        tryVerify(() => item(window, "loadingIndicator") !== null)
        const indicator = item(window, "loadingIndicator")
        verify(!indicator.visible)
        verify(!item(window, "noDevicesLabel").visible)
        verify(!item(window, "deviceList").visible)
        tryVerify(() => indicator.visible, 1500)
        verify(indicator.running)
        verify(!item(window, "noDevicesLabel").visible)
        verify(!item(window, "deviceList").visible)

        tryVerify(() => item(window, "noDevicesLabel").visible, 10000)
        compare(item(window, "noDevicesLabel").text, "No LANTERNMOTH devices detected")
        verify(!item(window, "loadingIndicator").visible)
        compare(item(window, "deviceList").count, 0)
        verify(!Helpers.findByName(window.contentItem, "messageBar").visible)
    }

    // A search that is answered before the indicator is due leaves the window as it was
    // drawn first: nothing hidden has it drawn again meanwhile.
    function test_theWindowStaysStillWhileASearchRuns() {
        TestDrives.paths = ["/mnt/LANTERNMOTH"]
        TestDrives.delayMs = 800
        const window = openWindow()
        waitForRendering(window.contentItem)
        const counter = countFrames(window)
        wait(500)
        verify(!item(window, "deviceList").visible)  // still searching
        compare(counter.frames, 0)
        tryCompare(item(window, "deviceList"), "count", 1, 10000)
    }

    // Once the tiles are shown, nothing is left moving: the scroll bar is there whole with
    // them, and no fade, ended delay or tile made ahead out of view has the window drawn
    // again.
    function test_theWindowStaysStillOnceTheListIsShown() {
        TestDrives.paths = ["/mnt/a/LANTERNMOTH", "/mnt/b/LANTERNMOTH", "/mnt/c/LANTERNMOTH"]
        TestAnimationClock.takeOver()
        const clockStarts = TestAnimationClock.starts
        const window = openWindow(800, 600)  // one column, taller than the window
        const list = item(window, "deviceList")
        tryCompare(list, "count", 3)
        const bar = item(window, "deviceScrollBar")
        tryVerify(() => bar.visible)
        compare(bar.contentItem.opacity, 1)
        waitForRendering(window.contentItem)
        const counter = countFrames(window)
        wait(600)  // past the style's fades and the indicator's delay
        compare(counter.frames, 0)
        // Nor did anything animate unseen from the window's start on.
        compare(TestAnimationClock.starts, clockStarts)
    }

    function test_tilesFollowDevicesAsTheyComeAndGo() {
        TestDrives.paths = ["/mnt/b/LANTERNMOTH", "/media/user/lanternmoth"]
        const window = openWindow()
        tryCompare(item(window, "deviceList"), "count", 2)
        waitForRendering(window.contentItem)
        const titles = tiles(window).map(t => t.title).sort()
        compare(titles, ["LANTERNMOTH", "lanternmoth"])
        verify(!item(window, "noDevicesLabel").visible)

        TestDrives.paths = ["/mnt/b/LANTERNMOTH"]
        tryCompare(item(window, "deviceList"), "count", 1, 10000)
        TestDrives.paths = []
        tryVerify(() => item(window, "noDevicesLabel").visible, 10000)
    }

    function test_tileSideFollowsTheArea() {
        TestDrives.paths = ["/mnt/a/LANTERNMOTH", "/mnt/b/LANTERNMOTH"]
        const window = openWindow(900, 700)
        const list = item(window, "deviceList")
        const area = item(window, "deviceArea")
        tryCompare(list, "count", 2)
        waitForRendering(window.contentItem)
        const side = Math.min(area.width - 32, area.height - 32, 560)
        verify(2 * side > area.width - 32)  // one column
        const shown = tiles(window)
        compare(shown[0].width, side)
        // Centred horizontally in the area.
        const centre = shown[0].mapToItem(area, shown[0].width / 2, 0).x
        fuzzyCompare(centre, area.width / 2, 1)
        // No spacing above or between the rows: exactly one tile apart.
        compare(shown[0].mapToItem(list.contentItem, 0, 0).y, 0)
        compare(shown[1].mapToItem(list.contentItem, 0, 0).y, side)
        compare(list.contentHeight, 2 * side)
    }

    function test_tileSideMeasuresTheLabelInTheTitleFont() {
        TestDrives.paths = ["/mnt/LANTERNMOTH"]
        // Low, so that the label's width decides the side.
        const window = openWindow(700, 250)
        // A window font that differs from the application's default font.
        window.font.family = Qt.application.font.family === "DejaVu Serif" ? "DejaVu Sans Mono"
                                                                             : "DejaVu Serif"
        const list = item(window, "deviceList")
        tryCompare(list, "count", 1)
        waitForRendering(window.contentItem)
        const title = Helpers.findByName(tiles(window)[0], "tileTitle")
        compare(title.font.family, window.font.family)
        const metrics = createTemporaryQmlObject("import QtQuick; TextMetrics {}", testCase)
        metrics.font = title.font
        metrics.font.pixelSize = 18  // as laid out before any shrinking
        metrics.text = "LANTERNMOTH"
        const side = Math.ceil(metrics.advanceWidth + 64)
        verify(side > list.height - 32)
        tryCompare(tiles(window)[0], "width", side)
    }

    function test_scrollbarOnlyWhenTheListCanScroll() {
        TestDrives.paths = ["/mnt/LANTERNMOTH"]
        const window = openWindow(1000, 720)
        const list = item(window, "deviceList")
        tryCompare(list, "count", 1)
        waitForRendering(window.contentItem)
        const bar = item(window, "deviceScrollBar")
        compare(bar.policy, ScrollBar.AsNeeded)

        // Narrow and low: the tile keeps the label's width and no longer fits.
        window.width = 400
        window.height = 330
        tryCompare(bar, "policy", ScrollBar.AlwaysOn)
        verify(list.contentHeight > list.height)

        window.width = 1000
        window.height = 720
        tryCompare(bar, "policy", ScrollBar.AsNeeded)
    }

    function test_searchFailureShowsRedBarWithDismiss() {
        TestDrives.failure = "Cannot list /media: Permission denied"
        const window = openWindow()
        tryVerify(() => item(window, "noDevicesLabel").visible, 10000)
        const bar = Helpers.findByName(window.contentItem, "messageBar")
        tryVerify(() => bar.visible && bar.opacity === 1, 10000)
        compare(Helpers.findByName(bar, "messageText").text,
                "You do not have permission to read this device.")
        const dismiss = Helpers.findByName(bar, "messageAction")
        compare(dismiss.text, "Dismiss")
        verify(Helpers.drawsLabelAsWritten(dismiss))

        // Every failed search until now has queued a bar; each leaves at once on Dismiss.
        TestDrives.failure = ""
        const host = Helpers.findByName(window.contentItem, "messageHost")
        for (let i = 0; i < 20 && host.current !== null; ++i) {
            tryVerify(() => bar.opacity === 1, 10000)
            mouseClick(dismiss)
            tryVerify(() => bar.opacity < 1, 1500)
            tryVerify(() => bar.opacity === 0 || bar.opacity === 1, 10000)
        }
        tryVerify(() => host.current === null && !bar.visible, 10000)
    }

    function test_closingWhileASearchRunsShowsNothingLater() {
        TestDrives.delayMs = 200
        TestDrives.failure = "Permission denied"
        const window = openWindow()
        window.destroy()
        const next = openWindow()  // a new screen, whose own searches succeed
        TestDrives.failure = ""
        tryVerify(() => Helpers.findByName(next.contentItem, "noDevicesLabel").visible, 10000)
        wait(400)  // the closed screen's searches fail after it has gone
        verify(!Helpers.findByName(next.contentItem, "messageBar").visible)
    }

    function test_tappingATileOpensTheDevice() {
        TestDrives.paths = ["/mnt/LANTERNMOTH"]
        const window = openWindow()
        const list = item(window, "deviceList")
        tryCompare(list, "count", 1)
        waitForRendering(window.contentItem)
        mouseClick(tiles(window)[0])
        const stack = item(window, "navigationStack")
        tryCompare(stack, "depth", 2)
        tryCompare(stack, "busy", false)
        tryVerify(() => Helpers.findByName(stack.currentItem, "devicePathLabel") !== null)
        compare(Helpers.findByName(stack.currentItem, "devicePathLabel").text, "/mnt/LANTERNMOTH")
        compare(Helpers.findByName(stack.currentItem, "appBarTitle").text, "LANTERNMOTH")

        mouseClick(Helpers.findByName(stack.currentItem, "backButton"))
        tryCompare(stack, "depth", 1)
        compare(list.count, 1)  // the home screen kept its list
    }
    // The arrow keys move the keyboard from tile to tile (the grid scrolling along), and
    // Enter opens the tile the keyboard is on, not the one it came from.
    function test_arrowKeysMoveTheKeyboardFromTileToTile() {
        TestDrives.paths = ["/mnt/a/LANTERNMOTH", "/mnt/b/LANTERNMOTH", "/mnt/c/LANTERNMOTH"]
        const window = openWindow(800, 600)  // one column: the tiles are above each other
        const list = item(window, "deviceList")
        tryCompare(list, "count", 3)
        waitForRendering(window.contentItem)
        const tileAt = (i) => list.itemAtIndex(i).children[0]
        tileAt(0).forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Down)
        tryVerify(() => tileAt(1).activeFocus)
        keyClick(Qt.Key_Down)
        tryVerify(() => tileAt(2).activeFocus)
        // The grid scrolled along: the focused tile is in view.
        tryVerify(() => {
            const y = tileAt(2).mapToItem(list, 0, 0).y
            return y >= 0 && y + tileAt(2).height <= list.height + 1
        })
        keyClick(Qt.Key_Up)
        tryVerify(() => tileAt(1).activeFocus)
        keyClick(Qt.Key_Return)
        const stack = item(window, "navigationStack")
        tryCompare(stack, "depth", 2)
        tryVerify(() => Helpers.findByName(stack.currentItem, "devicePathLabel") !== null)
        compare(Helpers.findByName(stack.currentItem, "devicePathLabel").text, "/mnt/b/LANTERNMOTH")
    }

    // A device coming or going leaves the keyboard on the tile of the device it was on, in
    // view; when that device goes, on the tile now in its place.
    function test_theKeyboardStaysOnItsDeviceAsOthersComeAndGo() {
        TestDrives.paths = ["/mnt/a/LANTERNMOTH", "/mnt/b/LANTERNMOTH", "/mnt/c/LANTERNMOTH",
                            "/mnt/d/LANTERNMOTH"]
        const window = openWindow(800, 600)  // one column: the tiles are above each other
        const list = item(window, "deviceList")
        tryCompare(list, "count", 4)
        waitForRendering(window.contentItem)
        const focusedPath = () => {
            for (let i = 0; i < list.count; ++i) {
                const cell = list.itemAtIndex(i)
                if (cell && cell.tile.activeFocus)
                    return cell.tile.devicePath
            }
            return ""
        }
        list.itemAtIndex(0).tile.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        tryCompare(list, "currentIndex", 2)
        const cases = [
            { paths: ["/mnt/0/LANTERNMOTH", "/mnt/a/LANTERNMOTH", "/mnt/b/LANTERNMOTH",
                      "/mnt/c/LANTERNMOTH", "/mnt/d/LANTERNMOTH"], on: "/mnt/c/LANTERNMOTH" },
            { paths: ["/mnt/0/LANTERNMOTH", "/mnt/c/LANTERNMOTH", "/mnt/d/LANTERNMOTH"],
              on: "/mnt/c/LANTERNMOTH" },
            { paths: ["/mnt/0/LANTERNMOTH", "/mnt/d/LANTERNMOTH"], on: "/mnt/d/LANTERNMOTH" },
        ]
        for (const c of cases) {
            TestDrives.paths = c.paths
            tryCompare(list, "count", c.paths.length, 10000)
            tryCompare({ get path() { return focusedPath() } }, "path", c.on)
            const cell = list.itemAtIndex(list.currentIndex)
            const y = cell.mapToItem(list, 0, 0).y
            verify(y >= -1 && y + cell.height <= list.height + 1, c.on + " in view")
        }
        keyClick(Qt.Key_Return)
        const stack = item(window, "navigationStack")
        tryCompare(stack, "depth", 2)
        tryVerify(() => Helpers.findByName(stack.currentItem, "devicePathLabel") !== null)
        compare(Helpers.findByName(stack.currentItem, "devicePathLabel").text, "/mnt/d/LANTERNMOTH")
    }

    // With no device the screen says what to do, and once the search found none, where it
    // looks; a device listed asks for a choice instead.
    function test_theEmptyScreenSaysWhatToDoAndWhereItLooks() {
        TestDrives.delayMs = 300
        const window = openWindow()
        tryVerify(() => item(window, "loadingIndicator") !== null)
        const prompt = item(window, "homePrompt")
        compare(prompt.text, "Plug in your LanternMoth with its USB cable. "
                             + "It shows up here as soon as it is mounted.")
        verify(!item(window, "searchPlacesLabel").visible)
        tryVerify(() => item(window, "noDevicesLabel").visible, 10000)
        const places = item(window, "searchPlacesLabel")
        verify(places.visible)
        compare(places.text, "The app looks for drives mounted as LANTERNMOTH, and for "
                             + "LANTERNMOTH folders in /media, /mnt and /Volumes.")
        // The words fit the window: wrapped, not cut.
        verify(prompt.width <= window.width && places.width <= window.width)

        TestDrives.paths = ["/mnt/LANTERNMOTH"]
        tryCompare(item(window, "deviceList"), "count", 1, 10000)
        compare(prompt.text, "Please select your device:")
        verify(!places.visible)
        verify(!item(window, "noDevicesLabel").visible)
    }
}
