import QtQuick
import QtQuick.Controls
import QtTest
import LanternMoth
import LanternMothTest
import "helpers.js" as Helpers

// The window at the sizes people use it at: tiles in a grid, the two lists side by side
// from 1200 wide, Save and Reset in sight wherever the screen is scrolled, devices and
// scene files that read the same told apart, labels that keep to one line.
TestCase {
    id: testCase
    name: "WindowSizes"
    when: windowShown

    Component {
        id: mainComponent
        Main {}
    }

    function scenePlaylist(count) {
        const order = []
        for (let i = 0; i < count; ++i)
            order.push("scene" + i)
        return JSON.stringify({ scenes: "animations", order: order })
    }
    function sceneFiles(count) {
        const files = {}
        for (let i = 0; i < count; ++i)
            files["scene" + i + ".json"] = JSON.stringify({ name: "Scene " + i,
                                                            frames: [[["fill", i]]] })
        return files
    }

    function init() {
        TestDrives.failure = ""
        TestDrives.delayMs = 0
        TestWalks.held = false
        TestWalks.failure = ""
    }

    function cleanup() {
        TestMounts.setMounted([])
        DeviceEject.refreshMountPoints()
    }

    function parentOf(path) {
        return path.slice(0, path.lastIndexOf("/"))
    }

    function openWindow(width, height) {
        const window = createTemporaryObject(mainComponent, testCase,
                                             { width: width, height: height })
        window.requestActivate()
        tryCompare(window, "active", true)
        tryCompare(Helpers.findByName(window.contentItem, "deviceList"), "count",
                   TestDrives.paths.length)
        waitForRendering(window.contentItem)
        return window
    }

    // Taps the tile titled `title` (the first one when not given) and waits for both lists.
    function openDevice(window, title) {
        const stack = Helpers.findByName(window.contentItem, "navigationStack")
        const tiles = Helpers.findAllByName(window.contentItem, "deviceTile")
        mouseClick(title ? tiles.find(t => t.title === title) : tiles[0])
        tryCompare(stack, "depth", 2)
        tryCompare(stack, "busy", false)
        const page = stack.currentItem
        let view = null
        tryVerify(() => (view = Helpers.findByName(page, "commonDetailView")) !== null, 5000)
        tryCompare(view, "listsReady", true, 5000)
        waitForRendering(window.contentItem)
        return { page: page, view: view }
    }

    // The item's rectangle in the window.
    function inWindow(item) {
        const p = item.mapToItem(null, 0, 0)
        return { x: p.x, y: p.y, width: item.width, height: item.height,
                 bottom: p.y + item.height, right: p.x + item.width }
    }

    function test_sameNamedDevicesShowTheirFolder() {
        const a = TestFiles.makeDevice(scenePlaylist(2), sceneFiles(2))
        const b = TestFiles.makeDevice(scenePlaylist(2), sceneFiles(2))
        TestDrives.paths = [a, b]
        const window = openWindow(1280, 800)  // both tiles in sight
        const titles = Helpers.findAllByName(window.contentItem, "deviceTile").map(t => t.title)
        compare(titles.sort(), ["LANTERNMOTH \u2014 " + parentOf(a),
                                "LANTERNMOTH \u2014 " + parentOf(b)].sort())

        const s = openDevice(window, "LANTERNMOTH \u2014 " + parentOf(b))
        compare(Helpers.findByName(s.page, "appBarTitle").text, "LANTERNMOTH \u2014 " + parentOf(b))
        compare(Helpers.findByName(s.page, "devicePathLabel").text, b)  // the path line stays

        // Once the other device has gone, the one left reads as its name alone.
        TestDrives.paths = [b]
        tryCompare(Helpers.findByName(s.page, "appBarTitle"), "text", "LANTERNMOTH", 10000)
    }

    function test_tilesFlowInAGrid_data() {
        return [
            { tag: "800x600", width: 800, height: 600, devices: 2, columns: 1 },
            { tag: "1280x800", width: 1280, height: 800, devices: 2, columns: 2 },
            { tag: "1920x1080", width: 1920, height: 1080, devices: 4, columns: 3 },
        ]
    }
    function test_tilesFlowInAGrid(data) {
        const paths = []
        for (let i = 0; i < data.devices; ++i)
            paths.push("/media/user" + i + "/LANTERNMOTH")
        TestDrives.paths = paths
        const window = openWindow(data.width, data.height)
        const area = Helpers.findByName(window.contentItem, "deviceArea")
        const tiles = Helpers.findAllByName(window.contentItem, "deviceTile").map(inWindow)
        const side = tiles[0].width
        const firstRow = tiles.filter(t => t.y === tiles[0].y)
        compare(firstRow.length, data.columns)
        // Apart from each other, and the grid centred in the window.
        firstRow.sort((p, q) => p.x - q.x)
        for (let i = 1; i < firstRow.length; ++i)
            verify(firstRow[i].x >= firstRow[i - 1].right, "tiles overlap")
        fuzzyCompare(firstRow[0].x + firstRow[firstRow.length - 1].right, data.width, 2)
        // A column more would not have fitted.
        verify((data.columns + 1) * side > area.width - 32 || data.columns === data.devices)
    }

    function sectionsOf(view) {
        return {
            order: inWindow(Helpers.findByName(view, "orderSection")),
            available: inWindow(Helpers.findByName(view, "availableSection")),
            orderBox: inWindow(Helpers.findByName(view, "orderBox")),
            availableBox: inWindow(Helpers.findByName(view, "availableBox")),
        }
    }

    function test_listsSideBySideFrom1200() {
        TestDrives.paths = [TestFiles.makeDevice(scenePlaylist(40), sceneFiles(40))]
        const window = openWindow(1199, 800)
        const s = openDevice(window)

        // Narrower: one above the other, the boxes at their caps.
        let at = sectionsOf(s.view)
        verify(at.available.y >= at.order.bottom)
        compare(at.order.x, at.available.x)
        compare(at.orderBox.height, 400)
        compare(at.availableBox.height, 300)

        for (const height of [800, 1000]) {
            window.width = 1200
            window.height = height
            waitForRendering(window.contentItem)
            at = sectionsOf(s.view)
            // Side by side, each box down to the bottom of the window (less the margin).
            compare(at.order.y, at.available.y)
            verify(at.available.x >= at.order.right)
            fuzzyCompare(at.orderBox.bottom, height - 24, 1)
            fuzzyCompare(at.availableBox.bottom, height - 24, 1)
            verify(at.orderBox.height > 400)
        }
        const scroller = Helpers.findByName(s.page, "detailScroller")
        verify(scroller.contentHeight <= scroller.height)  // nothing left to scroll

        window.width = 1199
        waitForRendering(window.contentItem)
        compare(sectionsOf(s.view).orderBox.height, 400)
    }

    // The first change shows the pinned Save line over the bottom of the screen: the entry
    // the keyboard is on after it stays in sight above the line.
    function test_theKeyboardsEntryStaysAboveTheSaveLineItBrings() {
        TestDrives.paths = [TestFiles.makeDevice(scenePlaylist(200), sceneFiles(200))]
        const window = openWindow(800, 600)
        const s = openDevice(window)
        const list = Helpers.findByName(s.view, "orderList")
        const first = Helpers.findAllByName(s.view, "entryRow").find(r => r.index === 0)
        mouseClick(first)
        // Down to the bottom of the window, then two more selected with Shift and deleted
        // at once.
        for (let i = 0; i < 8; ++i)
            keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down, Qt.ShiftModifier)
        keyClick(Qt.Key_Down, Qt.ShiftModifier)
        compare(Helpers.findByName(s.view, "orderBox").selection.count, 3)
        keyClick(Qt.Key_Delete)
        tryCompare(s.view.order, "entryCount", 197)
        const line = Helpers.findByName(s.page, "unsavedLine")
        tryCompare(line, "visible", true)
        waitForRendering(window.contentItem)
        wait(100)
        const entry = window.activeFocusItem
        verify(entry && entry.parent === list.contentItem, "the keyboard is on an entry")
        verify(inWindow(entry).bottom <= inWindow(line).y,
               "entry " + JSON.stringify(inWindow(entry)) + " under the line at " + inWindow(line).y)
    }

    // At the smallest common size the screen scrolls, and Save and Reset stay in sight
    // (and work) wherever it is scrolled to.
    function test_saveAndResetStayInReachWhenScrolled() {
        const device = TestFiles.makeDevice(scenePlaylist(30), sceneFiles(30))
        TestDrives.paths = [device]
        const window = openWindow(800, 600)
        const s = openDevice(window)
        const scroller = Helpers.findByName(s.page, "detailScroller")
        verify(scroller.contentHeight > scroller.height)

        // Delete the first entry by its badge: two taps.
        const badge = Helpers.findByName(Helpers.findAllByName(s.view, "entryRow")
                                         .find(r => r.index === 0), "positionBadge")
        mouseClick(badge)
        mouseClick(badge)
        tryCompare(s.view.order, "hasUnsavedChanges", true)
        waitForRendering(window.contentItem)

        const save = Helpers.findByName(s.page, "saveButton")
        const reset = Helpers.findByName(s.page, "resetButton")
        const tag = Helpers.findByName(s.page, "unsavedTag")
        const visibleTop = inWindow(scroller).y
        for (const wheelSteps of [0, -30, 30]) {
            for (let i = 0; i < Math.abs(wheelSteps); ++i)
                mouseWheel(scroller, scroller.width - 40, 20, 0, wheelSteps > 0 ? 120 : -120)
            waitForRendering(window.contentItem)
            for (const item of [save, reset, tag]) {
                const r = inWindow(item)
                verify(r.y >= visibleTop && r.bottom <= window.height && r.right <= window.width,
                       item.objectName + " out of sight at " + scroller.contentY)
            }
            // The tag's box sits on Save's centre line.
            fuzzyCompare(inWindow(tag).y + tag.height / 2, inWindow(save).y + save.height / 2, 0.5)
        }
        verify(scroller.contentY > 0)  // it did scroll

        mouseClick(save)
        tryVerify(() => JSON.parse(TestFiles.read(device + "/showcard.json")).order[0] === "scene1",
                  3000)
        tryCompare(s.view.order, "hasUnsavedChanges", false)
        verify(!save.visible)
    }

    readonly property string brokenText: "First line\nsecond line\nthird line of a text that "
                                         + "goes on and on well past the width of any row"

    function test_labelsStayOnOneLineAndSameLabelsNameTheirFile() {
        const device = TestFiles.makeDevice(
            JSON.stringify({ scenes: "animations", order: ["lines", "echo_a"] }), {
                "lines.json": JSON.stringify({ name: "Lines", frames: [[["text", brokenText]]] }),
                "echo_a.json": '{"name":"Same echo","frames":[[["fill",1]]]}',
                "echo_b.json": '{"name":"Same echo","frames":[[["fill",2]]]}',
                "other.json": '{"name":"Other","frames":[[["fill",3]]]}'
            })
        TestDrives.paths = [device]
        const window = openWindow(800, 600)
        const s = openDevice(window)

        const row = Helpers.findAllByName(s.view, "entryRow").find(r => r.index === 0)
        const label = Helpers.findByName(row, "entryLabel")
        compare(label.lineCount, 1)
        verify(label.height <= row.height)
        verify(label.shortened)
        compare(label.Accessible.name, brokenText)
        compare(label.ToolTip.text, brokenText)
        // The tooltip shows while the pointer rests on the label.
        mouseMove(label, 20, label.height / 2)
        tryVerify(() => label.ToolTip.toolTip.visible, 10000)
        mouseMove(window.contentItem, 1, 1)

        function availableRow(file) {
            return Helpers.findByName(Helpers.findByName(s.view, "available_" + file),
                                      "availableRow")
        }
        for (const [file, named] of [["echo_a.json", true], ["echo_b.json", true],
                                     ["other.json", false]]) {
            const fileLine = Helpers.findByName(availableRow(file), "fileNameLine")
            tryCompare(fileLine, "visible", named, 10000, file)
            if (named)
                compare(fileLine.text, file)
        }
    }

    // The device screen's title shows whole at the window's first size and wider, where
    // the app bar holds Back up… and Restore… too, between the back button and the actions.
    function test_theDeviceTitleShowsWholeBesideTheActions_data() {
        return [
            { tag: "1000x720 mounted", width: 1000, height: 720, devices: 1, mounted: true },
            { tag: "1000x720 folder", width: 1000, height: 720, devices: 1, mounted: false },
            { tag: "1100x720 mounted", width: 1100, height: 720, devices: 1, mounted: true },
            { tag: "1280x800 two mounted", width: 1280, height: 800, devices: 2, mounted: true },
        ]
    }
    function test_theDeviceTitleShowsWholeBesideTheActions(data) {
        const paths = []
        for (let i = 0; i < data.devices; ++i)
            paths.push(TestFiles.makeDevice(scenePlaylist(2), sceneFiles(2)))
        TestDrives.paths = paths
        TestMounts.setMounted(data.mounted ? paths : [])
        DeviceEject.refreshMountPoints()
        tryVerify(() => DeviceEject.canEject(paths[0]) === data.mounted)
        const window = openWindow(data.width, data.height)
        const s = openDevice(window)
        tryVerify(() => Helpers.findByName(s.page, "ejectButton").visible === data.mounted)
        const title = Helpers.findByName(s.page, "appBarTitle")
        verify(!title.truncated, title.text + " is cut short")
        const at = inWindow(title)
        verify(at.x >= inWindow(Helpers.findByName(s.page, "backButton")).right, "over the back button")
        verify(Helpers.findByName(s.page, "backUpButton").visible === (data.width >= 1000))
        for (const name of ["undoButton", "backUpButton", "overflowButton"]) {
            const action = Helpers.findByName(s.page, name)
            if (action.visible)
                verify(at.right <= inWindow(action).x, "over " + name)
        }
    }

    // Every menu of the device's screen, opened by its button, lies inside the window and
    // shows each of its items whole, in a small window and a large one.
    function test_menusShowTheirItemsWhole_data() {
        const table = []
        for (const size of [[800, 600], [1920, 1080]]) {
            for (const menu of [
                     { button: "sortButton", menu: (s) => Helpers.findByName(s.view, "orderToolbar").sortMenu },
                     { button: "overflowButton", menu: (s) => Helpers.findByName(s.page, "overflowButton").menu },
                     { button: "rowMenuButton", menu: (s) => s.view.rowMenu },
                 ]) {
                table.push({ tag: menu.button + " " + size.join("x"), width: size[0],
                             height: size[1], button: menu.button, menu: menu.menu })
            }
        }
        return table
    }
    function test_menusShowTheirItemsWhole(data) {
        TestDrives.paths = [TestFiles.makeDevice(scenePlaylist(3), sceneFiles(3))]
        const window = openWindow(data.width, data.height)
        const s = openDevice(window)
        const button = Helpers.findByName(window.contentItem, data.button)
        verify(button, data.button)
        // Scrolled to by the wheel where the screen holds it below the window's edge.
        const scroller = Helpers.findByName(s.page, "detailScroller")
        for (let i = 0; i < 20 && inWindow(button).bottom > data.height; ++i) {
            mouseWheel(scroller, scroller.width / 2, scroller.height / 2, 0, -120)
            waitForRendering(window.contentItem)
        }
        mouseClick(button)
        let menu = null
        tryVerify(() => (menu = data.menu(s)) !== null && menu.opened)
        const box = inWindow(menu.contentItem)
        verify(box.x >= 0 && box.right <= data.width, "inside the window: " + JSON.stringify(box))
        verify(box.y >= 0 && box.bottom <= data.height, "inside the window: " + JSON.stringify(box))
        for (let i = 0; i < menu.count; ++i) {
            const item = menu.itemAt(i)
            verify(item.width >= item.implicitWidth, item.text + " is cut short: "
                   + item.width + " of " + item.implicitWidth)
        }
        keyClick(Qt.Key_Escape)
        tryCompare(menu, "visible", false)
    }

    Component {
        id: entryRowComponent
        OrderEntryRow {
            width: 400
            label: "A scene"
            changed: false
            armed: false
            editable: false
            jsonNamed: false
        }
    }

    function test_badgeFitsFourDigits() {
        const row = createTemporaryObject(entryRowComponent, testCase, { index: 9998 })
        const number = Helpers.findByName(row, "badgeNumber")
        const badge = Helpers.findByName(row, "positionBadge")
        compare(number.text, "9999")
        verify(number.implicitWidth + 8 <= badge.width)
        verify(badge.height >= number.implicitHeight)
    }
}
