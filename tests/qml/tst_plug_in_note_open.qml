import QtQuick
import QtQuick.Controls
import QtTest
import LanternMoth
import LanternMothTest
import "helpers.js" as Helpers

// Open on the note of a plugged-in gadget (PlugInNotes.openRequested, which the notification
// service's answer raises: test_plug_in_notes) brings up that device's screen, leaving
// another device's screen the way Back does. The notes follow the home screen's devices.
TestCase {
    id: testCase
    name: "PlugInNoteOpen"
    when: windowShown

    Component {
        id: mainComponent
        Main {}
    }

    readonly property string playlist: '{"scenes":"animations","order":["alpha","beta"]}'
    readonly property var scenes: ({
        "alpha.json": '{"name":"Alpha","frames":[[["text","A"]]]}',
        "beta.json": '{"name":"Beta","frames":[[["fill",1]]]}'
    })

    function test_openBringsUpThatDevicesScreen() {
        const first = TestFiles.makeDevice(playlist, scenes)
        const second = TestFiles.makeDevice(playlist, scenes)
        TestDrives.failure = ""
        TestDrives.paths = [first, second]
        const window = createTemporaryObject(mainComponent, testCase, { width: 1400, height: 800 })
        const stack = Helpers.findByName(window.contentItem, "navigationStack")
        tryCompare(Helpers.findByName(window.contentItem, "deviceList"), "count", 2)
        tryCompare(PlugInNotes, "listed", true)
        compare(PlugInNotes.devices.map(d => d.path).sort(), [first, second].sort())

        PlugInNotes.openRequested(first, "LANTERNMOTH", "")
        tryCompare(stack, "depth", 2)
        tryCompare(stack, "busy", false)
        const page = stack.currentItem
        compare(page.devicePath, first)
        tryVerify(() => page.order !== null, 5000)
        tryCompare(Helpers.findByName(page, "commonDetailView"), "listsReady", true)
        // Its own screen is shown already.
        PlugInNotes.openRequested(first, "LANTERNMOTH", "")
        wait(100)
        compare(stack.currentItem, page)

        page.order.onReorder(0, 2)
        PlugInNotes.openRequested(second, "LANTERNMOTH", "")
        tryCompare(page.leaveQuestion, "opened", true)
        mouseClick(Helpers.findByName(page.leaveQuestion.footer, "discardAnswer"))
        tryVerify(() => stack.currentItem && stack.currentItem.devicePath === second, 5000)
        compare(stack.depth, 2)
    }

    // A scene's edit open on another device's screen, with what was typed in it: Open does
    // not take that screen away with the dialog, the window comes up on it as it was.
    function test_openKeepsAScreenWhoseEditIsOpen() {
        const first = TestFiles.makeDevice(playlist, scenes)
        const second = TestFiles.makeDevice(playlist, scenes)
        TestDrives.failure = ""
        TestDrives.paths = [first, second]
        const window = createTemporaryObject(mainComponent, testCase, { width: 1400, height: 800 })
        const stack = Helpers.findByName(window.contentItem, "navigationStack")
        tryCompare(Helpers.findByName(window.contentItem, "deviceList"), "count", 2)
        tryCompare(PlugInNotes, "listed", true)
        PlugInNotes.openRequested(first, "LANTERNMOTH", "")
        tryCompare(stack, "depth", 2)
        tryCompare(stack, "busy", false)
        const page = stack.currentItem
        tryVerify(() => page.order !== null, 5000)
        const view = Helpers.findByName(page, "commonDetailView")
        tryCompare(view, "listsReady", true)
        tryVerify(() => view.rows.entries[0].editable)
        mouseClick(Helpers.findByName(Helpers.entryRows(view)[0], "editControl"))
        tryVerify(() => view.editDialog && view.editDialog.opened)
        const field = Helpers.findByName(view.editDialog.contentItem, "nameField")
        field.text = "Alpha at dawn"
        verify(!page.hasUnsavedChanges)

        PlugInNotes.openRequested(second, "LANTERNMOTH", "")
        wait(300)
        compare(stack.currentItem, page)
        verify(view.editDialog.opened)
        compare(field.text, "Alpha at dawn")
    }
}
