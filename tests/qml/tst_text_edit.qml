import QtQuick
import QtQuick.Controls
import QtTest
import LanternMoth
import LanternMothTest
import "helpers.js" as Helpers

// Where Edit shows and what an edit writes, over a real temporary device whose scene files
// come in several layouts, driven by real clicks and typing.
TestCase {
    id: testCase
    name: "TextEdit"
    when: windowShown
    visible: true
    width: 800
    height: 1000

    readonly property var scenes: ({
        "crlf.json": '\ufeff{\r\n  "name": "Crlf",\r\n  "frames": [[["text", "crlf words", 1.0e0]]]\r\n}\r\n',
        "one.json": '{"name":"One","frames":[[["text","one line"]]]}',
        "four.json": '{\n    "name": "Four",\n    "frames": [\n        [\n            [\n'
                     + '                "text",\n                "four words"\n            ]\n'
                     + '        ]\n    ]\n}\n',
        // The same name as crlf.json, and listed near it (the panel shows only so many rows).
        "crlf-twin.json": '{ "name" : "Crlf", "frames" : [[["text", "twin words"]]] }',
        // A stock scene's file name, and a stock text scene's name: both fill scenes.
        "greeting.json": '{"name":"Banner","frames":[[["fill",[255,0,0]]]]}',
        "hello.json": '{"name":"Hello There","frames":[[["fill",1]]]}',
        "quiet.json": '{"name":"Quiet","frames":[[["text",""]]]}'
    })
    readonly property string playlist:
        '{"scenes":"animations","order":["crlf","one","four","crlf-twin","greeting","hello","quiet"]}'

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

    property string device

    function open() {
        device = TestFiles.makeDevice(playlist, scenes)
        const h = createTemporaryObject(harness, testCase, { devicePath: device })
        ErrorHandler.host = h.host
        tryCompare(h.view, "listsReady", true)
        tryCompare(h.view.rows, "rowsAnswered", true)
        waitForRendering(h)
        return h
    }

    // The panel's row of `fileName`, scrolled into its box first: the box shows only so
    // many rows.
    function availableRow(view, fileName) {
        const list = Helpers.findByName(view, "availableList")
        list.positionViewAtIndex(view.session.availableScenes.indexOf(fileName), ListView.Contain)
        waitForRendering(list)
        return Helpers.findByName(Helpers.findByName(view, "available_" + fileName), "availableRow")
    }

    function typeInto(field, text) {
        field.forceActiveFocus()
        field.selectAll()
        if (text === "")
            keyClick(Qt.Key_Delete)
        for (const c of text)
            keyClick(c)
    }

    function saveAndClose(dialog) {
        mouseClick(Helpers.findByName(dialog.footer, "saveButton"))
        tryCompare(dialog, "visible", false)
    }

    function test_thePanelsEditForATextSceneInEachLayout_data() {
        return [
            { tag: "CRLF with a byte order mark", file: "crlf.json", name: "Crlf", text: "crlf words" },
            { tag: "one line", file: "one.json", name: "One", text: "one line" },
            { tag: "four spaces", file: "four.json", name: "Four", text: "four words" },
            { tag: "a name another file has", file: "crlf-twin.json", name: "Crlf", text: "twin words" },
        ]
    }

    function test_thePanelsEditForATextSceneInEachLayout(data) {
        const h = open()
        const row = availableRow(h.view, data.file)
        const edit = Helpers.findByName(row, "editControl")
        tryVerify(() => edit.visible)
        compare(Helpers.findByName(row, "sceneText").text, data.text)
        verify(!Helpers.findByName(row, "filmIcon").visible)
        mouseClick(edit)
        tryVerify(() => h.view.editDialog && h.view.editDialog.opened)
        const dialog = h.view.editDialog
        compare(Helpers.findByName(dialog.contentItem, "nameField").text, data.name)
        const textField = Helpers.findByName(dialog.contentItem, "textField")
        compare(textField.text, data.text)
        const before = TestFiles.read(device + "/animations/" + data.file)
        typeInto(textField, "Typed")
        saveAndClose(dialog)
        // Only the text's bytes changed: layout, line ends and spacing stay.
        compare(TestFiles.read(device + "/animations/" + data.file),
                before.replace('"' + data.text + '"', '"Typed"'))
        tryCompare(Helpers.findByName(row, "sceneText"), "text", "Typed")
    }

    function test_entriesOfTextScenesInEachLayoutOfferEdit() {
        const h = open()
        const rows = Helpers.entryRows(h.view)
        compare(rows.map(r => Helpers.findByName(r, "editControl").visible),
                [true, true, true, true, false, false, true])
    }

    // A stock scene of the same file name or name says nothing about the device's file.
    function test_noEditForAFillSceneNamedLikeAStockTextScene() {
        const h = open()
        for (const file of ["greeting.json", "hello.json"]) {
            const row = availableRow(h.view, file)
            verify(!Helpers.findByName(row, "editControl").visible, file)
            verify(Helpers.findByName(row, "filmIcon").visible, file)
            verify(!Helpers.findByName(row, "sceneText").visible, file)
        }
        const rows = Helpers.entryRows(h.view)
        for (const i of [4, 5]) {
            verify(!Helpers.findByName(rows[i], "editControl").visible, i)
            verify(Helpers.findByName(rows[i], "typeIcon").visible, i)
        }
        compare(Helpers.findByName(rows[4], "entryLabel").text, "Banner")
    }

    // An empty text shows the scene's name in grey in the order, "(empty text)" in the
    // panel; a screen reader hears the name too.
    function test_anEmptyTextLeavesNoBlankRow() {
        const h = open()
        const entry = Helpers.entryRows(h.view)[6]
        const label = Helpers.findByName(entry, "entryLabel")
        compare(label.text, "Quiet")
        compare(label.color, Theme.mutedText)
        compare(h.view.rows.entries[6].labelStandIn, true)
        const wrap = Helpers.findAllByName(h.view, "wrap_Quiet_6").filter(i => i.visible)[0]
        compare(wrap.Accessible.name, "7: Quiet")
        compare(Helpers.findByName(Helpers.entryRows(h.view)[1], "entryLabel").color,
                Qt.color("#212121"))

        const row = availableRow(h.view, "quiet.json")
        const text = Helpers.findByName(row, "sceneText")
        compare(text.text, "(empty text)")
        compare(text.color, Theme.mutedText)
        compare(Helpers.findByName(row, "sceneTitle").text, "Quiet")
    }

    // The dialog warns about an empty text, but saves it when asked.
    function test_theDialogWarnsOfAnEmptyTextAndStillSavesIt() {
        const h = open()
        mouseClick(Helpers.findByName(Helpers.entryRows(h.view)[1], "editControl"))
        tryVerify(() => h.view.editDialog && h.view.editDialog.opened)
        const dialog = h.view.editDialog
        const warning = Helpers.findByName(dialog.contentItem, "emptyTextWarning")
        const textField = Helpers.findByName(dialog.contentItem, "textField")
        verify(!warning.visible)
        typeInto(textField, "")
        verify(warning.visible)
        compare(warning.text, "The gadget will show nothing for this scene.")
        compare(textField.Accessible.description, warning.text)
        typeInto(textField, "x")
        verify(!warning.visible)
        typeInto(textField, "")
        saveAndClose(dialog)
        compare(TestFiles.read(device + "/animations/one.json"), '{"name":"One","frames":[[["text",""]]]}')
        const label = Helpers.findByName(Helpers.entryRows(h.view)[1], "entryLabel")
        tryCompare(label, "color", Theme.mutedText)
        compare(label.text, "One")
    }

    // The file lost its text command while the dialog was open: nothing is written and the
    // dialog says why, keeping what was typed.
    function test_aSceneThatLostItsTextSaysSoAndWritesNothing() {
        const h = open()
        mouseClick(Helpers.findByName(availableRow(h.view, "one.json"), "editControl"))
        tryVerify(() => h.view.editDialog && h.view.editDialog.opened)
        const dialog = h.view.editDialog
        const fill = '{"name":"One","frames":[[["fill",3]]]}'
        TestFiles.write(device + "/animations/one.json", fill)
        typeInto(Helpers.findByName(dialog.contentItem, "nameField"), "Renamed")
        mouseClick(Helpers.findByName(dialog.footer, "saveButton"))
        const failure = Helpers.findByName(dialog.contentItem, "editFailure")
        tryCompare(failure, "text", "This scene has no text to change.")
        verify(failure.visible)
        verify(dialog.opened)
        compare(Helpers.findByName(dialog.contentItem, "nameField").text, "Renamed")
        compare(TestFiles.read(device + "/animations/one.json"), fill)
        mouseClick(Helpers.findByName(dialog.footer, "cancelButton"))
        tryCompare(dialog, "visible", false)
    }
}
