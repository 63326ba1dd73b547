import QtQuick
import QtQuick.Controls
import QtTest
import LanternMoth
import LanternMothTest
import "helpers.js" as Helpers

// The device screen follows what another program changes on a real temporary device while
// it is open: a changed playlist over unsaved work asks with a bar and its two answers, and
// an edit dialog whose file was deleted meanwhile says so and cannot save.
TestCase {
    id: testCase
    name: "DeviceFollow"
    when: windowShown
    visible: true
    width: 800
    height: 1000

    Component {
        id: harness
        Item {
            property alias view: view
            property alias host: host
            property string devicePath
            anchors.fill: parent
            CommonDetailView {
                id: view
                x: 16
                y: 16
                width: 760
                devicePath: parent.devicePath
                summary: ({})
            }
            MessageBarHost { id: host }
        }
    }

    property string device

    function open() {
        device = TestFiles.makeDevice('{"scenes":"animations","order":["alpha","greet","beta"]}', {
            "alpha.json": '{"name":"Alpha","frames":[[["fill",1]]]}',
            "beta.json": '{"name":"Beta","frames":[[["fill",2]]]}',
            "greet.json": '{"name":"Greet","frames":[[["text","Hello"]]]}'
        })
        const h = createTemporaryObject(harness, testCase, { devicePath: device })
        ErrorHandler.host = h.host
        tryCompare(h.view, "listsReady", true)
        tryCompare(h.view.rows, "rowsAnswered", true)
        waitForRendering(h)
        return h
    }

    function names(h) {
        return h.view.rows.entries.map(e => e.name).join()
    }

    function entryItem(h, index) {
        return Helpers.findAllByName(h.view, "wrap_" + h.view.rows.entries[index].name + "_" + index)
                      .filter(i => i.visible)[0]
    }

    function moveFirstEntryDown(h) {
        entryItem(h, 0).forceActiveFocus()
        keyClick(Qt.Key_Down, Qt.AltModifier)
        compare(names(h), "Greet,Alpha,Beta")
        verify(h.view.order.hasUnsavedChanges)
    }

    function changePlaylistOnDevice() {
        verify(TestFiles.write(device + "/showcard.json",
                               '{"scenes":"animations","order":["beta","alpha"]}'))
    }

    function test_aChangeWithNothingUnsavedReloadsAndSaysSo() {
        const h = open()
        changePlaylistOnDevice()
        tryCompare(h.view.rows.entries, "length", 2, 5000)
        compare(names(h), "Beta,Alpha")
        tryVerify(() => h.host.current
                        && h.host.current.text === "The playlist was changed on the device and has been reloaded.",
                  5000)
        verify(!Helpers.findByName(h.view, "deviceOrderChangedBar").visible)
        compare(h.view.order.undoText, "Undo change on the device")
    }

    function test_loadFromDeviceTakesTheDevicesOrderAndUndoBringsMineBack() {
        const h = open()
        moveFirstEntryDown(h)
        changePlaylistOnDevice()
        const bar = Helpers.findByName(h.view, "deviceOrderChangedBar")
        tryCompare(bar, "visible", true, 5000)
        compare(Helpers.findByName(bar, "deviceOrderChangedText").text,
                "The playlist was changed on the device.")
        compare(names(h), "Greet,Alpha,Beta")  // nothing replaced unasked
        waitForRendering(bar)
        mouseClick(Helpers.findByName(bar, "loadDeviceOrderButton"))
        compare(names(h), "Beta,Alpha")
        tryCompare(bar, "visible", false)
        verify(!h.view.order.hasUnsavedChanges)
        compare(h.view.order.undoText, "Undo load from the device")
        h.view.order.undo()  // the page's Undo (its app bar is not part of this view)
        compare(names(h), "Greet,Alpha,Beta")
        verify(h.view.order.hasUnsavedChanges)
    }

    // A playlist changed on the device and then put back as this screen loaded it (by
    // another program, or a drive whose empty mount point was read while it was away) is
    // no change: the notice goes, and a save writes without asking.
    function test_aPlaylistPutBackIsNoChange() {
        const h = open()
        const loaded = TestFiles.read(device + "/showcard.json")
        moveFirstEntryDown(h)
        changePlaylistOnDevice()
        const bar = Helpers.findByName(h.view, "deviceOrderChangedBar")
        tryCompare(bar, "visible", true, 5000)
        verify(TestFiles.write(device + "/showcard.json", loaded))
        tryCompare(bar, "visible", false, 5000)
        compare(names(h), "Greet,Alpha,Beta")
        verify(h.view.order.hasUnsavedChanges)
        entryItem(h, 0).forceActiveFocus()
        keyClick(Qt.Key_S, Qt.ControlModifier)
        tryVerify(() => !h.view.order.hasUnsavedChanges, 5000)
        verify(!h.view.playlistChangedDialog || !h.view.playlistChangedDialog.visible)
        compare(JSON.parse(TestFiles.read(device + "/showcard.json")).order, ["greet", "alpha", "beta"])
    }

    function test_keepMyChangesKeepsThemAndTheSaveStillAsks() {
        const h = open()
        moveFirstEntryDown(h)
        changePlaylistOnDevice()
        const bar = Helpers.findByName(h.view, "deviceOrderChangedBar")
        tryCompare(bar, "visible", true, 5000)
        waitForRendering(bar)
        mouseClick(Helpers.findByName(bar, "keepWorkingOrderButton"))
        tryCompare(bar, "visible", false)
        compare(names(h), "Greet,Alpha,Beta")
        verify(h.view.order.hasUnsavedChanges)
        entryItem(h, 0).forceActiveFocus()
        keyClick(Qt.Key_S, Qt.ControlModifier)
        tryVerify(() => h.view.playlistChangedDialog && h.view.playlistChangedDialog.opened, 5000)
        compare(TestFiles.read(device + "/showcard.json"),
                '{"scenes":"animations","order":["beta","alpha"]}')
        keyClick(Qt.Key_Escape)
        tryCompare(h.view.playlistChangedDialog, "visible", false)
    }

    // Files added and removed by another program while the panel is scrolled to its end:
    // the keyboard stays on its row and the row stays in view.
    function test_thePanelKeepsItsPlaceWhenFilesComeAndGo() {
        const scenes = {}
        for (let i = 0; i < 40; ++i) {
            const n = (i < 10 ? "0" : "") + i
            scenes["p" + n + ".json"] = '{"name":"Plain ' + n + '","frames":[[["fill",1]]]}'
        }
        device = TestFiles.makeDevice('{"scenes":"animations","order":["p00"]}', scenes)
        const h = createTemporaryObject(harness, testCase, { devicePath: device })
        testCase.Window.window.requestActivate()
        tryCompare(testCase.Window.window, "active", true)
        tryCompare(h.view, "listsReady", true)
        tryCompare(h.view.rows, "rowsAnswered", true)
        const list = Helpers.findByName(h.view, "availableList")
        Helpers.findByName(h.view, "sceneFilterField").forceActiveFocus()
        keyClick(Qt.Key_Tab)
        keyClick(Qt.Key_End)
        keyClick(Qt.Key_Up)
        const focused = () => {
            for (let item = testCase.Window.activeFocusItem; item; item = item.parent) {
                if (item.parent === list.contentItem)
                    return item
            }
            return null
        }
        tryVerify(() => focused() && focused().fileName === "p38.json")
        const inView = (item) => {
            const y = item.mapToItem(list, 0, 0).y
            return y >= 0 && y + item.height <= list.height
        }
        tryVerify(() => inView(focused()))
        verify(list.contentY > 0)
        for (const change of ["add", "remove"]) {
            if (change === "add")
                verify(TestFiles.write(device + "/animations/p05b.json", '{"name":"Between"}'))
            else
                verify(TestFiles.remove(device + "/animations/p10.json"))
            const expected = change === "add" ? 41 : 40
            tryCompare(h.view.session.availableScenes, "length", expected, 5000)
            tryCompare(list, "count", expected)
            verify(focused() !== null, "the keyboard stayed in the rows: " + change)
            compare(focused().fileName, "p38.json")
            tryVerify(() => inView(focused()), 1000, "the row stayed in view: " + change)
            verify(list.contentY > 0)
        }
    }

    function test_anEditDialogOfAFileDeletedMeanwhileCannotSave() {
        const h = open()
        const row = Helpers.findByName(Helpers.findByName(h.view, "available_greet.json"),
                                       "availableRow")
        mouseClick(Helpers.findByName(row, "editControl"))
        tryVerify(() => h.view.editDialog && h.view.editDialog.opened)
        const dialog = h.view.editDialog
        const save = Helpers.findByName(dialog.footer, "saveButton")
        verify(save.enabled)
        verify(TestFiles.remove(device + "/animations/greet.json"))
        const gone = Helpers.findByName(dialog.contentItem, "editFileGone")
        tryCompare(gone, "visible", true, 5000)
        verify(!save.enabled)
        const textField = Helpers.findByName(dialog.contentItem, "textField")
        textField.forceActiveFocus()
        keyClick(Qt.Key_X)
        keyClick(Qt.Key_Return)
        wait(300)
        verify(!TestFiles.exists(device + "/animations/greet.json"))
        verify(dialog.opened)
        // The order's entry for it says it is not on the device any more.
        tryVerify(() => h.view.rows.entries[1].missing, 5000)
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false)
    }
}
