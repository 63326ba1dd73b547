import QtQuick
import QtQuick.Controls
import QtTest
import LanternMoth
import LanternMothTest
import "helpers.js" as Helpers

// The device screen's app bar and its ways out, in the whole window: undo and redo by
// keys and buttons, the question on Back and on closing the window with unsaved changes,
// and reloading the device's playlist.
TestCase {
    id: testCase
    name: "Leaving"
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

    function init() {
        device = TestFiles.makeDevice(playlist, scenes)
        TestDrives.failure = ""
        TestDrives.delayMs = 0
        TestDrives.paths = []
        TestDrives.scanRoot = device.slice(0, device.lastIndexOf("/"))
    }

    function cleanup() {
        TestDrives.scanRoot = ""
        TestDeviceWork.held = false
    }

    Component {
        id: stackHarness
        StackView {
            anchors.fill: parent
            initialItem: Item {}
        }
    }

    // The device's screen over another page in this window, where keys reach it.
    function openPage() {
        testCase.Window.window.requestActivate()
        tryCompare(testCase.Window.window, "active", true)
        const stack = createTemporaryObject(stackHarness, testCase)
        stack.push(Qt.resolvedUrl("qrc:/LanternMoth/DeviceDetailPage.qml"),
                   { devicePath: device, deviceName: "LANTERNMOTH" })
        return waitForPage(stack, testCase)
    }

    function waitForPage(stack, root) {
        tryCompare(stack, "depth", 2)
        tryCompare(stack, "busy", false)
        const page = stack.currentItem
        tryVerify(() => page.order !== null, 5000)
        const view = Helpers.findByName(page, "commonDetailView")
        tryCompare(view, "listsReady", true)
        waitForRendering(root)
        return { window: root.Window.window, root: root, stack: stack, page: page, view: view,
                 order: page.order, rows: view.rows }
    }

    // The whole window with the device's screen open and its lists shown.
    function openDevice() {
        const window = createTemporaryObject(mainComponent, testCase, { width: 900, height: 900 })
        window.requestActivate()
        tryCompare(window, "active", true)
        const stack = Helpers.findByName(window.contentItem, "navigationStack")
        tryCompare(Helpers.findByName(window.contentItem, "deviceList"), "count", 1)
        waitForRendering(window.contentItem)
        mouseClick(Helpers.findByName(window.contentItem, "deviceTile"))
        return waitForPage(stack, window.contentItem)
    }

    function names(s) {
        return s.rows.entries.map(e => e.name).join()
    }

    function rows(s) {
        return Helpers.entryRows(s.view)
    }

    function dragFirstToLast(s, expected) {
        const r = rows(s)
        const from = r[0]
        const to = r[r.length - 1]
        mousePress(from, 200, 20)
        const end = to.mapToItem(from, 200, to.height - 4)
        for (let i = 1; i <= 8; ++i)
            mouseMove(from, 200, 20 + (end.y - 20) * i / 8, 10, Qt.LeftButton)
        mouseRelease(from, 200, end.y, Qt.LeftButton, Qt.NoModifier, 10)
        tryVerify(() => names(s) === (expected || "Beta,Gamma,Alpha"))
        waitForRendering(s.root)
    }

    function button(item, name) {
        return Helpers.findByName(item, name)
    }

    function test_undoAndRedoByKeysAndButtons() {
        const s = openPage()
        const undo = button(s.page, "undoButton")
        const redo = button(s.page, "redoButton")
        verify(!undo.enabled)
        verify(!redo.enabled)
        dragFirstToLast(s)
        verify(undo.enabled)
        compare(undo.toolTip, "Undo move of Alpha")
        compare(undo.Accessible.name, "Undo move of Alpha")

        keyClick(Qt.Key_Z, Qt.ControlModifier)
        tryVerify(() => names(s) === "Alpha,Beta,Gamma")
        verify(!s.order.hasUnsavedChanges)
        compare(redo.toolTip, "Redo move of Alpha")
        keyClick(Qt.Key_Y, Qt.ControlModifier)
        tryVerify(() => names(s) === "Beta,Gamma,Alpha")
        verify(s.order.hasUnsavedChanges)
        mouseClick(undo)
        tryVerify(() => names(s) === "Alpha,Beta,Gamma")
        keyClick(Qt.Key_Z, Qt.ControlModifier | Qt.ShiftModifier)
        tryVerify(() => names(s) === "Beta,Gamma,Alpha")
        // A screen reader presses the same buttons.
        undo.Accessible.pressAction()
        tryVerify(() => names(s) === "Alpha,Beta,Gamma")
    }

    function answerLeave(s, answer) {
        const question = s.page.leaveQuestion
        tryCompare(question, "opened", true)
        compare(question.question, "Save changes to the scene order?")
        const b = Helpers.findByName(question.footer, answer)
        verify(Helpers.drawsLabelAsWritten(b))
        mouseClick(b)
    }

    function test_backAsksWithUnsavedChanges_data() {
        return [
            { tag: "cancel", answer: "cancelAnswer", depth: 2, order: ["alpha", "beta", "gamma"] },
            { tag: "discard", answer: "discardAnswer", depth: 1, order: ["alpha", "beta", "gamma"] },
            { tag: "save", answer: "saveAnswer", depth: 1, order: ["beta", "gamma", "alpha"] },
        ]
    }

    function test_backAsksWithUnsavedChanges(data) {
        const s = openPage()
        dragFirstToLast(s)
        mouseClick(button(s.page, "backButton"))
        answerLeave(s, data.answer)
        tryCompare(s.stack, "depth", data.depth)
        compare(JSON.parse(TestFiles.read(device + "/showcard.json")).order, data.order)
    }

    // However the device's screen is left by the keys (at once, or after Save or Discard),
    // the keyboard is back on the home screen's tile of that device: Enter opens it again.
    function test_theKeyboardIsBackOnTheTileAfterLeaving_data() {
        return [
            { tag: "no changes", tabs: -1, order: ["alpha", "beta", "gamma"] },
            { tag: "save", tabs: 0, order: ["beta", "alpha", "gamma"] },
            { tag: "discard", tabs: 1, order: ["alpha", "beta", "gamma"] },
        ]
    }

    function test_theKeyboardIsBackOnTheTileAfterLeaving(data) {
        const window = createTemporaryObject(mainComponent, testCase, { width: 900, height: 900 })
        window.requestActivate()
        tryCompare(window, "active", true)
        const stack = Helpers.findByName(window.contentItem, "navigationStack")
        tryCompare(Helpers.findByName(window.contentItem, "deviceList"), "count", 1)
        waitForRendering(window.contentItem)
        const tile = Helpers.findByName(window.contentItem, "deviceTile")
        tile.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Return)
        const s = waitForPage(stack, window.contentItem)
        if (data.tabs >= 0) {
            Helpers.findByName(s.page, "orderList").itemAtIndex(0).forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Down, Qt.AltModifier)
            tryVerify(() => names(s) === "Beta,Alpha,Gamma")
        }
        keyClick(Qt.Key_Escape)
        if (data.tabs >= 0) {
            tryCompare(s.page.leaveQuestion, "opened", true)
            for (let i = 0; i < data.tabs; ++i)
                keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Return)
        }
        tryCompare(stack, "depth", 1)
        tryCompare(stack, "busy", false)
        compare(JSON.parse(TestFiles.read(device + "/showcard.json")).order, data.order)
        tryVerify(() => window.activeFocusItem === tile)
        wait(500)  // the question's and the progress's closing are over
        compare(window.activeFocusItem, tile)
        keyClick(Qt.Key_Return)
        tryCompare(stack, "depth", 2)
    }

    // The question shows which answer Enter gives: the first one is drawn as the keyboard's,
    // asked by a key or by a click, and Tab moves it on.
    function test_theQuestionShowsTheAnswerEnterGives_data() {
        return [ { tag: "key", byKey: true }, { tag: "click", byKey: false } ]
    }
    function test_theQuestionShowsTheAnswerEnterGives(data) {
        const s = openPage()
        dragFirstToLast(s)
        if (data.byKey)
            keyClick(Qt.Key_Escape)
        else
            mouseClick(button(s.page, "backButton"))
        const question = s.page.leaveQuestion
        tryCompare(question, "opened", true)
        const save = Helpers.findByName(question.footer, "saveAnswer")
        const discard = Helpers.findByName(question.footer, "discardAnswer")
        tryVerify(() => save.activeFocus)
        verify(save.visualFocus)
        keyClick(Qt.Key_Tab)
        tryVerify(() => discard.activeFocus)
        verify(discard.visualFocus)
        verify(!save.visualFocus)
        keyClick(Qt.Key_Escape)
        tryCompare(question, "visible", false)
        compare(s.stack.depth, 2)
    }

    // A save that takes a while holds the screen behind its progress, made at that first
    // save: the ways out wait until it has written the order.
    function test_aSlowSaveHoldsTheScreenUntilItEnds() {
        const s = openPage()
        dragFirstToLast(s)
        compare(s.view.saveProgress, null)
        TestDeviceWork.held = true
        keyClick(Qt.Key_S, Qt.ControlModifier)
        tryVerify(() => s.view.saveProgress !== null && s.view.saveProgress.opened)
        keyClick(Qt.Key_Escape)
        keyClick(Qt.Key_Left, Qt.AltModifier)
        mouseClick(button(s.page, "backButton"))
        compare(s.stack.depth, 2)
        verify(s.view.saveProgress.opened)
        TestDeviceWork.held = false
        tryCompare(s.view.saveProgress, "visible", false)
        tryVerify(() => !s.order.hasUnsavedChanges)
        compare(JSON.parse(TestFiles.read(device + "/showcard.json")).order,
                ["beta", "gamma", "alpha"])
        compare(s.stack.depth, 2)
    }

    function test_backWithoutChangesAndAltLeftLeaveAtOnce() {
        let s = openPage()
        keyClick(Qt.Key_Left, Qt.AltModifier)
        tryCompare(s.stack, "depth", 1)
        s.stack.push(Qt.resolvedUrl("qrc:/LanternMoth/DeviceDetailPage.qml"),
                     { devicePath: device, deviceName: "LANTERNMOTH" })
        s = waitForPage(s.stack, testCase)
        dragFirstToLast(s)
        keyClick(Qt.Key_Escape)
        tryCompare(s.page.leaveQuestion, "opened", true)
        keyClick(Qt.Key_Escape)  // the question's own: Cancel
        tryCompare(s.page.leaveQuestion, "visible", false)
        compare(s.stack.depth, 2)
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        tryVerify(() => !s.order.hasUnsavedChanges)
        mouseClick(button(s.page, "backButton"))
        tryCompare(s.stack, "depth", 1)
    }

    // Backspace goes back as Alt+Left does, but never while it deletes typed text.
    function test_backspaceGoesBackUnlessTyping() {
        const s = openPage()
        const entry = Helpers.findByName(s.page, "orderList").itemAtIndex(0)
        entry.forceActiveFocus()
        keyClick(Qt.Key_Return)  // the entry's text edit
        const view = Helpers.findByName(s.page, "commonDetailView")
        tryVerify(() => view.editDialog && view.editDialog.opened)
        const dialog = view.editDialog
        keyClick(Qt.Key_Backspace)
        compare(s.stack.depth, 2)
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false)
        keyClick(Qt.Key_Backspace)
        tryCompare(s.stack, "depth", 1)
    }

    SignalSpy {
        id: failures
        signalName: "saveFailed"
    }

    function test_aFailedSaveOnTheWayOutKeepsTheScreen() {
        const s = openPage()
        failures.clear()
        failures.target = s.order
        dragFirstToLast(s)
        TestFiles.remove(device + "/showcard.json")  // the save has no playlist to write
        mouseClick(button(s.page, "backButton"))
        answerLeave(s, "saveAnswer")
        tryCompare(failures, "count", 1)
        verify(failures.signalArguments[0][0].startsWith("Failed to save changes: "))
        compare(s.stack.depth, 2)
        verify(s.order.hasUnsavedChanges)
    }

    function test_closingTheWindowAsks_data() {
        return [
            { tag: "save", answer: "saveAnswer", order: ["beta", "gamma", "alpha"] },
            { tag: "discard", answer: "discardAnswer", order: ["alpha", "beta", "gamma"] },
        ]
    }

    function test_closingTheWindowAsks(data) {
        const s = openDevice()
        dragFirstToLast(s)
        s.window.close()
        answerLeave(s, "cancelAnswer")
        tryCompare(s.page.leaveQuestion, "visible", false)
        verify(s.window.visible)
        s.window.close()
        answerLeave(s, data.answer)
        tryCompare(s.window, "visible", false)
        compare(JSON.parse(TestFiles.read(device + "/showcard.json")).order, data.order)
    }

    function test_reloadReadsTheDeviceAndAsksFirstWithChanges() {
        const s = openPage()
        TestFiles.write(device + "/showcard.json", '{"order":["gamma","alpha"]}')
        keyClick(Qt.Key_F5)
        tryVerify(() => names(s) === "Gamma,Alpha")
        verify(!s.order.hasUnsavedChanges)

        // Changed on the device over unsaved changes: nothing is replaced until asked.
        dragFirstToLast(s, "Alpha,Gamma")
        TestFiles.write(device + "/showcard.json", '{"order":["beta"]}')
        tryVerify(() => s.order.deviceOrderChanged, 5000)
        compare(names(s), "Alpha,Gamma")
        mouseClick(button(s.page, "reloadButton"))
        const question = s.page.reloadQuestion
        tryCompare(question, "opened", true)
        compare(question.question, "Discard changes and load the device's playlist?")
        mouseClick(Helpers.findByName(question.footer, "cancelAnswer"))
        tryCompare(question, "visible", false)
        compare(names(s), "Alpha,Gamma")
        keyClick(Qt.Key_R, Qt.ControlModifier)
        tryCompare(question, "opened", true)
        mouseClick(Helpers.findByName(question.footer, "reloadAnswer"))
        tryVerify(() => names(s) === "Beta")
        verify(!button(s.page, "undoButton").enabled)
    }
}
