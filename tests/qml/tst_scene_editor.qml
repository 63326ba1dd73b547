import QtQuick
import QtQuick.Controls
import QtTest
import LanternMoth
import LanternMothTest
import "helpers.js" as Helpers

// The scene order editor over a real temporary device, driven by real gestures: reorder
// drags, badge taps, drops of available scenes, Save, Reset and the text edit dialog.
TestCase {
    id: testCase
    name: "SceneEditor"
    when: windowShown
    // The harness must be on screen to take real gestures.
    visible: true
    width: 800
    height: 1000

    readonly property string playlist: '{"scenes":"animations","order":["alpha","beta","gamma"]}'
    readonly property var scenes: ({
        "alpha.json": '{"name":"Alpha","frames":[[["text","A text"]]]}',
        "beta.json": '{"name":"Beta","frames":[[["fill",1]]]}',
        "gamma.json": '{"name":"Gamma","frames":[[["text","G text"]]]}',
        "delta.json": '{"name":"Delta","frames":[[["fill",2]]]}'
    })

    Component {
        id: harness
        Item {
            property alias view: view
            property alias host: host
            property string devicePath
            anchors.fill: parent
            Flickable {
                anchors.fill: parent
                contentHeight: view.height + 40
                CommonDetailView {
                    id: view
                    x: 16
                    y: 16
                    width: 760
                    devicePath: parent.parent.parent.devicePath
                    summary: ({})
                }
            }
            MessageBarHost { id: host }
        }
    }

    property var device: ""

    function open(order, extraScenes) {
        const all = Object.assign({}, scenes, extraScenes || {})
        device = TestFiles.makeDevice(order || playlist, all)
        const h = createTemporaryObject(harness, testCase, { devicePath: device })
        ErrorHandler.host = h.host
        // Shortcuts need the window active, which another test's window may have taken.
        testCase.Window.window.requestActivate()
        tryCompare(testCase.Window.window, "active", true)
        tryCompare(h.view.session, "loadState", DeviceSession.Done)
        tryCompare(h.view, "listsReady", true)
        waitForRendering(h)
        return h
    }

    function names(view) {
        return view.rows.entries.map(e => e.name)
    }

    function rows(view) {
        return Helpers.entryRows(view)
    }

    function playlistOrder() {
        return JSON.parse(TestFiles.read(device + "/showcard.json")).order
    }

    // Presses `item` at (x, y) and moves in small steps to (tx, ty) in `target`'s
    // coordinates, then releases there.
    function dragTo(item, x, y, target, tx, ty) {
        mousePress(item, x, y)
        const end = target.mapToItem(item, tx, ty)
        const steps = 8
        for (let i = 1; i <= steps; ++i)
            mouseMove(item, x + (end.x - x) * i / steps, y + (end.y - y) * i / steps, 10,
                      Qt.LeftButton)
        mouseRelease(item, end.x, end.y, Qt.LeftButton, Qt.NoModifier, 10)
    }

    function availableRow(view, fileName) {
        return Helpers.findByName(Helpers.findByName(view, "available_" + fileName),
                                  "availableRow")
    }

    function dropAvailable(view, fileName, target, fy) {
        const row = availableRow(view, fileName)
        verify(row, fileName)
        dragTo(row, 60, row.height / 2, target, 60, target.height * fy)
    }

    function test_dragReordersEntries() {
        const h = open()
        const r = rows(h.view)
        // Entry 0 dragged below the middle of entry 1: reported as (0, 2).
        dragTo(r[0], 200, r[0].height / 2, r[1], 200, r[1].height * 0.75)
        tryVerify(() => names(h.view).join() === "Beta,Alpha,Gamma")
        verify(h.view.order.hasUnsavedChanges)
        const changed = h.view.rows.entries.map(e => e.changed)
        compare(changed, [true, true, false])
        // By its handle, back to the top.
        const handle = Helpers.findByName(rows(h.view)[1], "dragHandle")
        dragTo(handle, 10, 10, rows(h.view)[0], 200, 5)
        tryVerify(() => names(h.view).join() === "Alpha,Beta,Gamma")
        verify(!h.view.order.hasUnsavedChanges)
    }

    // A long order: an entry held near the bottom edge scrolls the list on, and stays
    // dragged while it is out of sight.
    function test_aDragNearTheEdgeScrollsTheList() {
        const order = []
        const files = {}
        for (let i = 0; i < 30; ++i) {
            order.push("s" + i)
            files["s" + i + ".json"] = '{"name":"s' + i + '","frames":[[["fill",1]]]}'
        }
        const h = open(JSON.stringify({scenes: "animations", order: order}), files)
        const box = Helpers.findByName(h.view, "orderBox")
        const list = Helpers.findByName(box, "orderList")
        const first = rows(h.view)[0]
        mousePress(first, 200, first.height / 2)
        const end = box.mapToItem(first, 200, box.height - 4)
        for (let i = 1; i <= 8; ++i)
            mouseMove(first, 200, first.height / 2 + (end.y - first.height / 2) * i / 8, 10,
                      Qt.LeftButton)
        tryVerify(() => list.atYEnd, 5000)
        mouseRelease(box, 200, box.height - 4, Qt.LeftButton, Qt.NoModifier, 10)
        tryVerify(() => names(h.view)[29] === "s0", 10000, names(h.view).join())
        compare(names(h.view)[0], "s1")
    }

    function test_badgesArmAndDelete() {
        const h = open()
        const badge = i => Helpers.findByName(rows(h.view)[i], "badgeArea")
        mouseClick(badge(1))
        compare(h.view.order.pendingDeleteIndex, 1)
        verify(Helpers.findByName(rows(h.view)[1], "deleteIcon").visible)
        mouseClick(badge(2))
        compare(h.view.order.pendingDeleteIndex, 2)
        mouseClick(badge(2))
        compare(names(h.view).join(), "Alpha,Beta")
        compare(h.view.order.pendingDeleteIndex, -1)
        verify(Helpers.findByName(h.view, "unsavedTag").visible)
    }

    function test_tapsElsewhereDisarm() {
        const h = open()
        mouseClick(Helpers.findByName(rows(h.view)[1], "badgeArea"))
        // A tap on the armed entry itself (inside the list) keeps it armed.
        mouseClick(Helpers.findByName(rows(h.view)[1], "entryLabel"))
        compare(h.view.order.pendingDeleteIndex, 1)
        // A tap on another entry's row disarms.
        mouseClick(Helpers.findByName(rows(h.view)[0], "entryLabel"))
        compare(h.view.order.pendingDeleteIndex, -1)
        // A press outside the list, on the path text, disarms too.
        mouseClick(Helpers.findByName(rows(h.view)[1], "badgeArea"))
        mouseClick(Helpers.findByName(h.view, "devicePathLabel"))
        compare(h.view.order.pendingDeleteIndex, -1)
    }

    function test_dropsOnStripsAndRows_data() {
        return [
            { tag: "strip above first", target: "strip", index: 0, fy: 0.5, order: "Delta,Alpha,Beta,Gamma" },
            { tag: "strip below last", target: "end", index: 2, fy: 0.5, order: "Alpha,Beta,Gamma,Delta" },
            { tag: "row at 0.2", target: "row", index: 1, fy: 0.2, order: "Alpha,Delta,Beta,Gamma" },
            { tag: "row at 0.25", target: "row", index: 1, fy: 0.25, order: "Alpha,Delta,Gamma" },
            { tag: "row at 0.75", target: "row", index: 1, fy: 0.75, order: "Alpha,Delta,Gamma" },
            { tag: "row at 0.8", target: "row", index: 1, fy: 0.8, order: "Alpha,Beta,Delta,Gamma" },
        ]
    }

    function test_dropsOnStripsAndRows(data) {
        const h = open()
        const entries = Helpers.findAllByName(h.view, "wrap_" + names(h.view)[data.index] + "_" + data.index)
        verify(entries.length === 1)
        const target = data.target === "row" ? Helpers.findByName(entries[0], "entryRow")
                     : Helpers.findByName(entries[0], data.target === "end" ? "endStrip" : "gapStrip")
        dropAvailable(h.view, "delta.json", target, data.fy)
        tryVerify(() => names(h.view).join() === data.order, 10000, names(h.view).join())
        verify(h.view.rows.entries.every(e => e.changed))
    }

    function test_aDroppedStripStaysLit() {
        const h = open()
        const strip = Helpers.findByName(Helpers.findAllByName(h.view, "wrap_Gamma_2")[0], "gapStrip")
        dropAvailable(h.view, "delta.json", strip, 0.5)
        tryVerify(() => names(h.view).length === 4)
        compare(h.view.order.hoverInsertIndex, 2)
        // The list lays its rows out anew for the longer order before it draws them.
        tryVerify(() => Helpers.findAllByName(h.view, "dropLine").filter(l => l.visible).length === 1)
        waitForRendering(h.view)
        compare(Helpers.findAllByName(h.view, "dropLine").filter(l => l.visible).length, 1)
    }

    function test_saveWritesBaseNamesAndReset() {
        const h = open()
        dragTo(rows(h.view)[2], 200, 20, rows(h.view)[0], 200, 5)
        tryVerify(() => names(h.view).join() === "Gamma,Alpha,Beta")
        const save = Helpers.findByName(h.view, "saveButton")
        // Drawn as written, not in the style's capitals.
        for (const button of [save, Helpers.findByName(h.view, "resetButton")]) {
            compare(button.contentItem.text, button.text)
            compare(button.contentItem.font.capitalization, Font.MixedCase)
        }
        mouseClick(save)
        tryVerify(() => h.host.current && h.host.current.text === "Scene order saved successfully!")
        compare(playlistOrder(), ["gamma", "alpha", "beta"])
        verify(!Helpers.findByName(h.view, "unsavedLine").visible)

        mouseClick(Helpers.findByName(rows(h.view)[0], "badgeArea"))
        mouseClick(Helpers.findByName(rows(h.view)[0], "badgeArea"))
        mouseClick(Helpers.findByName(h.view, "resetButton"))
        compare(names(h.view).join(), "Gamma,Alpha,Beta")
    }

    function test_aFailedSaveKeepsTheEdits() {
        const h = open()
        mouseClick(Helpers.findByName(rows(h.view)[0], "badgeArea"))
        mouseClick(Helpers.findByName(rows(h.view)[0], "badgeArea"))
        TestFiles.remove(device + "/showcard.json")
        keyClick(Qt.Key_S, Qt.ControlModifier)
        tryVerify(() => h.host.current && h.host.current.text ===
                  "Failed to save changes: Exception: showcard.json not found")
        verify(Helpers.findByName(h.view, "unsavedTag").visible)
        compare(names(h.view).join(), "Beta,Gamma")
    }

    function test_editControlsOnlyOnEditableEntries() {
        const h = open()
        tryVerify(() => h.view.rows.entries[0].label === "A text")
        const editable = rows(h.view).map(r => Helpers.findByName(r, "editControl").visible)
        compare(editable, [true, false, true])
        const icon = Helpers.findByName(rows(h.view)[1], "typeIcon")
        compare(icon.kind, "film")
    }

    function editEntry(h, index) {
        tryVerify(() => h.view.rows.entries[index].editable)
        mouseClick(Helpers.findByName(rows(h.view)[index], "editControl"))
        tryVerify(() => h.view.editDialog && h.view.editDialog.opened)
        const dialog = h.view.editDialog
        return dialog
    }

    function test_entriesOfOneNameEditTheirOwnFiles() {
        const h = open('{"order":["one","two"]}', {
            "one.json": '{"name":"Twin","frames":[[["text","first"]]]}',
            "two.json": '{"name":"Twin","frames":[[["text","second"]]]}'
        })
        tryVerify(() => h.view.rows.entries.map(e => e.label).join() === "first,second")
        const dialog = editEntry(h, 1)
        const nameField = Helpers.findByName(dialog.contentItem, "nameField")
        const textField = Helpers.findByName(dialog.contentItem, "textField")
        compare(nameField.text, "Twin")
        compare(textField.text, "second")
        textField.text = "zwei"
        mouseClick(Helpers.findByName(dialog.footer, "saveButton"))
        tryVerify(() => h.view.rows.entries.map(e => e.label).join() === "first,zwei")
        verify(TestFiles.read(device + "/animations/two.json").indexOf("zwei") >= 0)
        verify(TestFiles.read(device + "/animations/one.json").indexOf("first") >= 0)
    }

    function test_dialogSaveWithoutChangesAndCancelWriteNothing() {
        const h = open()
        const path = device + "/animations/alpha.json"
        let dialog = editEntry(h, 0)
        Helpers.findByName(dialog.contentItem, "textField").text = "typed, then cancelled"
        mouseClick(Helpers.findByName(dialog.footer, "cancelButton"))
        tryCompare(dialog, "visible", false)
        wait(200)
        compare(TestFiles.read(path), scenes["alpha.json"])

        dialog = editEntry(h, 0)
        verify(Helpers.drawsLabelAsWritten(Helpers.findByName(dialog.footer, "saveButton")))
        mouseClick(Helpers.findByName(dialog.footer, "saveButton"))
        tryCompare(dialog, "visible", false)
        wait(200)
        compare(TestFiles.read(path), scenes["alpha.json"])
    }

    function typeInto(field, text) {
        field.forceActiveFocus()
        field.selectAll()
        for (const c of text)
            keyClick(c)
    }

    // A name holding the bar is shown as it is and survives an edit of the text alone; a
    // bar can also be typed into a new name.
    function test_aNameWithABarSurvivesATextEdit() {
        const h = open('{"order":["pipe"]}',
                       { "pipe.json": '{"name":"Left|Right","frames":[[["text","Hello pipe"]]]}' })
        let dialog = editEntry(h, 0)
        const nameField = Helpers.findByName(dialog.contentItem, "nameField")
        const textField = Helpers.findByName(dialog.contentItem, "textField")
        compare(nameField.text, "Left|Right")
        typeInto(textField, "Bye pipe")
        mouseClick(Helpers.findByName(dialog.footer, "saveButton"))
        tryCompare(dialog, "visible", false)
        compare(JSON.parse(TestFiles.read(device + "/animations/pipe.json")),
                { "name": "Left|Right", "frames": [[["text", "Bye pipe"]]] })

        dialog = editEntry(h, 0)
        typeInto(nameField, "Up|Down")
        keyClick(Qt.Key_Return)
        tryCompare(dialog, "visible", false)
        compare(JSON.parse(TestFiles.read(device + "/animations/pipe.json")).name, "Up|Down")
        tryCompare(h.view.rows.entries[0], "name", "Up|Down")
    }

    // The text field shows some characters its own way; a name-only edit writes the text
    // back exactly as the file held it.
    function test_aNameOnlyEditKeepsTheTextAsStored_data() {
        return [
            { tag: "no-break space", text: "a\u00a0b" },
            { tag: "CR LF", text: "line 1\r\nline 2" },
            { tag: "line separator", text: "one\u2028two" },
        ]
    }

    function test_aNameOnlyEditKeepsTheTextAsStored(data) {
        const scene = JSON.stringify({ name: "T", frames: [[["text", data.text]]] })
        const h = open('{"order":["t"]}', { "t.json": scene })
        const dialog = editEntry(h, 0)
        verify(!dialog.changed)
        typeInto(Helpers.findByName(dialog.contentItem, "nameField"), "U")
        mouseClick(Helpers.findByName(dialog.footer, "saveButton"))
        tryCompare(dialog, "visible", false)
        compare(JSON.parse(TestFiles.read(device + "/animations/t.json")),
                { name: "U", frames: [[["text", data.text]]] })
    }

    // The device's greeting.json is the user's own; its stock namesake says something else.
    function test_thePanelsEditStartsFromTheDevicesFile() {
        const h = open(undefined, {
            "greeting.json": '{"name":"My Banner","frames":[[["text","My own greeting"]]]}'
        })
        const row = availableRow(h.view, "greeting.json")
        tryCompare(Helpers.findByName(row, "sceneTitle"), "text", "My Banner")
        tryVerify(() => Helpers.findByName(row, "editControl").visible)
        mouseClick(Helpers.findByName(row, "editControl"))
        tryVerify(() => h.view.editDialog && h.view.editDialog.opened)
        const dialog = h.view.editDialog
        const nameField = Helpers.findByName(dialog.contentItem, "nameField")
        compare(nameField.text, "My Banner")
        compare(Helpers.findByName(dialog.contentItem, "textField").text, "My own greeting")
        typeInto(nameField, "Our Banner")
        mouseClick(Helpers.findByName(dialog.footer, "saveButton"))
        tryCompare(dialog, "visible", false)
        compare(JSON.parse(TestFiles.read(device + "/animations/greeting.json")),
                { "name": "Our Banner", "frames": [[["text", "My own greeting"]]] })
        tryCompare(Helpers.findByName(row, "sceneTitle"), "text", "Our Banner")
    }

    function test_aTextEditKeepsUnsavedOrderChanges() {
        const h = open()
        dragTo(rows(h.view)[2], 200, 20, rows(h.view)[0], 200, 5)
        tryVerify(() => names(h.view).join() === "Gamma,Alpha,Beta")
        const changedBefore = h.view.rows.entries.map(e => e.changed)
        const dialog = editEntry(h, 1)  // Alpha
        typeInto(Helpers.findByName(dialog.contentItem, "nameField"), "Alpha Two")
        typeInto(Helpers.findByName(dialog.contentItem, "textField"), "Fresh")
        mouseClick(Helpers.findByName(dialog.footer, "saveButton"))
        tryCompare(dialog, "visible", false)
        tryVerify(() => h.view.rows.entries[1].label === "Fresh")
        compare(names(h.view).join(), "Gamma,Alpha Two,Beta")
        compare(h.view.rows.entries.map(e => e.changed), changedBefore)
        verify(h.view.order.hasUnsavedChanges)
        verify(Helpers.findByName(h.view, "unsavedTag").visible)
        mouseClick(Helpers.findByName(h.view, "saveButton"))
        tryVerify(() => h.host.current && h.host.current.text === "Scene order saved successfully!")
        compare(playlistOrder(), ["gamma", "alpha", "beta"])
    }

    // The device goes while the dialog is open: it stays open with the reason under the
    // fields and the typing kept; only Cancel closes it.
    function test_aFailedUpdateKeepsTheDialogAndTheTyping() {
        const h = open()
        const dialog = editEntry(h, 0)
        const textField = Helpers.findByName(dialog.contentItem, "textField")
        typeInto(textField, "Kept")
        // Pulled: nothing is at its path any more. (A file deleted by another program would
        // show in the dialog as gone instead.)
        verify(TestFiles.rename(device, device + "-pulled"))
        mouseClick(Helpers.findByName(dialog.footer, "saveButton"))
        const failure = Helpers.findByName(dialog.contentItem, "editFailure")
        tryVerify(() => failure.visible && failure.text.startsWith("Failed to update scene: "))
        compare(failure.color, Theme.errorText)
        verify(dialog.opened)
        compare(textField.text, "Kept")
        verify(Helpers.findByName(dialog.footer, "saveButton").enabled)
        // A changed dialog ignores a click outside it.
        mouseClick(testCase, 5, 5)
        wait(100)
        verify(dialog.opened)
        mouseClick(Helpers.findByName(dialog.footer, "cancelButton"))
        tryCompare(dialog, "visible", false)
    }

    function test_aPlaylistChangedOnTheDeviceIsNotOverwrittenUnasked() {
        const h = open()
        dragTo(rows(h.view)[2], 200, 20, rows(h.view)[0], 200, 5)
        tryVerify(() => names(h.view).join() === "Gamma,Alpha,Beta")
        const changed = '{"scenes":"animations","order":["alpha","beta","gamma","wings"]}'
        TestFiles.write(device + "/showcard.json", changed)
        mouseClick(Helpers.findByName(h.view, "saveButton"))
        tryVerify(() => h.view.playlistChangedDialog && h.view.playlistChangedDialog.opened)
        const question = h.view.playlistChangedDialog
        compare(TestFiles.read(device + "/showcard.json"), changed)
        for (const name of ["loadFromDeviceButton", "overwriteButton"])
            verify(Helpers.drawsLabelAsWritten(Helpers.findByName(question.footer, name)))

        mouseClick(Helpers.findByName(question.footer, "loadFromDeviceButton"))
        tryVerify(() => names(h.view).join() === "Alpha,Beta,Gamma,wings")
        verify(!h.view.order.hasUnsavedChanges)
        compare(TestFiles.read(device + "/showcard.json"), changed)

        // Changed again behind the editor's back; this time the user's order wins.
        tryCompare(question, "visible", false)  // its overlay takes presses until it is gone
        dragTo(rows(h.view)[1], 200, 20, rows(h.view)[0], 200, 5)
        tryVerify(() => names(h.view).join() === "Beta,Alpha,Gamma,wings")
        TestFiles.write(device + "/showcard.json", '{"order":["gamma"]}')
        waitForRendering(h)  // the "Unsaved changes" line has pushed the list down
        mouseClick(Helpers.findByName(h.view, "saveButton"))
        tryCompare(question, "opened", true)
        mouseClick(Helpers.findByName(question.footer, "overwriteButton"))
        tryVerify(() => h.host.current && h.host.current.text === "Scene order saved successfully!")
        compare(playlistOrder(), ["beta", "alpha", "gamma", "wings"])
    }

    // "ghost" has no file: shown in its place, not editable, saved back as it was.
    function test_aMissingEntryIsShownAndKept() {
        const h = open('{"order":["Alpha","ghost",3,"beta"]}')
        tryVerify(() => names(h.view).join() === "Alpha,ghost,3,Beta")
        verify(!h.view.order.hasUnsavedChanges)
        const ghost = rows(h.view)[1]
        verify(Helpers.findByName(ghost, "missingNote").visible)
        compare(Helpers.findByName(ghost, "missingNote").text, "Not on the device")
        compare(Helpers.findByName(ghost, "typeIcon").kind, "warning")
        verify(!Helpers.findByName(ghost, "editControl").visible)
        verify(!Helpers.findByName(rows(h.view)[0], "missingNote").visible)

        dragTo(rows(h.view)[3], 200, 20, rows(h.view)[0], 200, 5)
        tryVerify(() => names(h.view).join() === "Beta,Alpha,ghost,3")
        mouseClick(Helpers.findByName(h.view, "saveButton"))
        tryVerify(() => h.host.current && h.host.current.text === "Scene order saved successfully!")
        compare(JSON.parse(TestFiles.read(device + "/showcard.json")).order,
                ["beta", "Alpha", "ghost", 3])
    }

    function test_availableRows() {
        const h = open()
        // A text scene of the device shows its text above its name, whatever the stock
        // scenes hold (alpha.json used to show the film icon for having no stock namesake).
        const alpha = availableRow(h.view, "alpha.json")
        tryCompare(Helpers.findByName(alpha, "sceneTitle"), "text", "Alpha")
        tryVerify(() => Helpers.findByName(alpha, "editControl").visible)
        compare(Helpers.findByName(alpha, "sceneText").text, "A text")
        // Not a text scene: the film icon and the name alone.
        const beta = availableRow(h.view, "beta.json")
        tryCompare(Helpers.findByName(beta, "sceneTitle"), "text", "Beta")
        verify(Helpers.findByName(beta, "filmIcon").visible)
        verify(!Helpers.findByName(beta, "sceneText").visible)
    }

    function entryItem(view, index) {
        return Helpers.findAllByName(view, "wrap_" + names(view)[index] + "_" + index)
                      .filter(i => i.visible)[0]
    }

    function test_keyboardReordersDeletesAddsAndSaves() {
        const h = open()
        entryItem(h.view, 0).forceActiveFocus()
        keyClick(Qt.Key_Down, Qt.AltModifier)
        compare(names(h.view).join(), "Beta,Alpha,Gamma")
        tryVerify(() => entryItem(h.view, 1).activeFocus)  // the focus moved with it
        keyClick(Qt.Key_Up, Qt.AltModifier)
        compare(names(h.view).join(), "Alpha,Beta,Gamma")
        keyClick(Qt.Key_Delete)  // at once, and undoable: the badge's two taps are the mouse's
        compare(names(h.view).join(), "Beta,Gamma")
        compare(h.view.order.undoText, "Undo deletion of Alpha")

        // Enter on a scene puts it after the entry the keyboard was on last (Beta, which
        // took the deleted entry's place).
        const delta = Helpers.findByName(h.view, "available_delta.json")
        delta.forceActiveFocus()
        keyClick(Qt.Key_Return)
        tryVerify(() => names(h.view).join() === "Beta,Delta,Gamma")
        keyClick(Qt.Key_S, Qt.ControlModifier)
        tryVerify(() => playlistOrder().join() === "beta,delta,gamma")
    }

    function test_controlsHaveAccessibleNames() {
        const h = open()
        tryVerify(() => h.view.rows.entries[0].label === "A text")
        compare(entryItem(h.view, 0).Accessible.name, "1: A text")
        const edit = Helpers.findByName(rows(h.view)[1], "editControl")
        verify(edit.Accessible.ignored)  // hidden: not editable
        compare(Helpers.findByName(h.view, "available_delta.json").Accessible.name, "Delta")
    }

    Component {
        id: mainComponent
        Main {}
    }

    function test_endToEndFromTheHomeScreen() {
        device = TestFiles.makeDevice(playlist, scenes)
        TestDrives.failure = ""
        TestDrives.delayMs = 0
        TestWalks.held = false
        TestWalks.failure = ""
        TestDrives.paths = [device]
        const window = createTemporaryObject(mainComponent, testCase, { width: 900, height: 900 })
        const stack = Helpers.findByName(window.contentItem, "navigationStack")
        tryCompare(Helpers.findByName(window.contentItem, "deviceList"), "count", 1)
        mouseClick(Helpers.findByName(window.contentItem, "deviceTile"))
        tryCompare(stack, "depth", 2)
        tryCompare(stack, "busy", false)
        let view = null
        tryVerify(() => (view = Helpers.findByName(stack.currentItem, "commonDetailView")) !== null)
        tryCompare(view.session, "loadState", DeviceSession.Done)
        tryCompare(view, "listsReady", true)
        waitForRendering(window.contentItem)

        const strip = Helpers.findByName(entryItem(view, 0), "gapStrip")
        dropAvailable(view, "delta.json", strip, 0.5)
        tryVerify(() => names(view).join() === "Delta,Alpha,Beta,Gamma")
        mouseClick(Helpers.findByName(view, "saveButton"))
        tryVerify(() => playlistOrder().join() === "delta,alpha,beta,gamma")
        TestDrives.paths = []
    }
}
