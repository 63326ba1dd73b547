import QtQuick
import QtQuick.Controls
import QtTest
import LanternMoth
import LanternMothTest
import "helpers.js" as Helpers

// Scene files added to, copied on and deleted from a real temporary device, with real
// drops from outside the app, menus and questions.
TestCase {
    id: testCase

    SignalSpy {
        id: filesMessages
        signalName: "filesMessage"
    }
    name: "SceneFiles"
    when: windowShown
    visible: true
    width: 800
    height: 1000

    readonly property var scenes: ({
        "alpha.json": '{"name":"Alpha","frames":[[["fill",1]]]}',
        "greet.json": '{"name":"Greet","frames":[[["text","Hello"]]]}'
    })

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
        device = TestFiles.makeDevice('{"scenes":"animations","order":["alpha","greet","alpha"]}', scenes)
        const h = createTemporaryObject(harness, testCase, { devicePath: device })
        ErrorHandler.host = h.host
        tryCompare(h.view, "listsReady", true)
        tryCompare(h.view.rows, "rowsAnswered", true)
        waitForRendering(h)
        return h
    }

    function message(h) {
        return h.host.current ? h.host.current.text : ""
    }

    function panelFiles(h) {
        return h.view.session.availableScenes
    }

    function test_filesDroppedFromOutsideAreCheckedAndClashesAsked() {
        const h = open()
        const folder = TestFiles.makeFolder({
            "alpha.json": '{"name":"New alpha"}',
            "fresh.json": '{"name":"Fresh","frames":[]}',
            "bad.json": '{'
        })
        const panel = Helpers.findByName(h.view, "availablePanel")
        verify(TestFiles.dropFiles(panel, 100, 20, [folder + "/alpha.json", folder + "/fresh.json",
                                                    folder + "/bad.json"]))
        tryVerify(() => h.view.fileActions.clashDialog && h.view.fileActions.clashDialog.opened)
        const clash = h.view.fileActions.clashDialog
        compare(Helpers.findByName(clash.contentItem, "clashQuestion").text,
                "The device already has “alpha.json”.")
        mouseClick(Helpers.findByName(clash.footer, "keepBothButton"))
        tryVerify(() => message(h) === "1 of 3 files were not added: bad.json is not a scene file (not valid JSON)")
        compare(h.host.current.color, Theme.errorBar)
        tryCompare(h.view.session, "availableScenes", ["alpha-2.json", "alpha.json", "fresh.json", "greet.json"])
        compare(TestFiles.read(device + "/animations/alpha-2.json"), '{"name":"New alpha"}')
        compare(h.view.order.entryCount, 3)  // the order is unchanged
    }

    function test_aClashAnsweredForTheRestAndTheDialogsHandler() {
        const h = open()
        const folder = TestFiles.makeFolder({ "alpha.json": '{"name":"A2"}', "greet.json": '{"name":"G2"}' })
        // What the file dialog hands over when the user picks two files.
        h.view.sceneFiles.addSceneFiles(["file://" + folder + "/alpha.json", "file://" + folder + "/greet.json"])
        tryVerify(() => h.view.fileActions.clashDialog && h.view.fileActions.clashDialog.opened)
        const clash = h.view.fileActions.clashDialog
        const forRest = Helpers.findByName(clash.contentItem, "forTheRestBox")
        verify(forRest.visible)
        mouseClick(forRest)
        mouseClick(Helpers.findByName(clash.footer, "replaceButton"))
        tryVerify(() => message(h) === "2 scenes replaced.")
        tryCompare(clash, "visible", false)
        compare(TestFiles.read(device + "/animations/alpha.json"), '{"name":"A2"}')
        compare(TestFiles.read(device + "/animations/greet.json"), '{"name":"G2"}')
        // The entries of the replaced files show what they hold now.
        tryVerify(() => h.view.rows.entries.map(e => e.label).join() === "A2,G2,A2", 5000)
        verify(!h.view.order.hasUnsavedChanges)
    }

    function openMenu(h, fileName) {
        const item = Helpers.findByName(h.view, "available_" + fileName)
        const row = Helpers.findByName(item, "availableRow")
        mouseClick(Helpers.findByName(row, "rowMenuButton"))
        const menu = h.view.rowMenu
        tryCompare(menu, "opened", true)
        return menu
    }

    function test_aDuplicatedTextSceneOpensItsEditDialog() {
        const h = open()
        const menu = openMenu(h, "greet.json")
        mouseClick(Helpers.findByName(menu.contentItem, "duplicateItem"))
        tryVerify(() => h.view.editDialog && h.view.editDialog.opened)
        compare(h.view.editDialog.initialName, "Greet (copy)")
        compare(h.view.editDialog.initialText, "Hello")
        verify(panelFiles(h).indexOf("greet-copy.json") >= 0)
        keyClick(Qt.Key_Escape)
        tryCompare(h.view.editDialog, "visible", false)  // its closing keeps the keys till then

        // Not a text scene: copied, and said so.
        const row = Helpers.findByName(h.view, "available_alpha.json")
        row.forceActiveFocus()
        keyClick(Qt.Key_F10, Qt.ShiftModifier)
        tryCompare(h.view.rowMenu, "opened", true)
        filesMessages.clear()
        filesMessages.target = h.view.sceneFiles
        keyClick(Qt.Key_Return)  // the first item: Duplicate
        // Told once, in these words (the bar may show a later message by the time it is read).
        tryCompare(filesMessages, "count", 1, 10000)
        compare(filesMessages.signalArguments[0][0], "Copied as alpha-copy.json.")
        compare(JSON.parse(TestFiles.read(device + "/animations/alpha-copy.json")).name, "Alpha (copy)")
    }

    // The copy is a text scene of the device like any other: its row offers Edit each
    // time, not only the once its copying opened the dialog.
    function test_aDuplicatedTextSceneStaysEditableFromThePanel() {
        const h = open()
        mouseClick(Helpers.findByName(openMenu(h, "greet.json").contentItem, "duplicateItem"))
        tryVerify(() => h.view.editDialog && h.view.editDialog.opened)
        const dialog = h.view.editDialog
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false)
        for (const typed of ["Hi once", "Hi twice"]) {
            const row = Helpers.findByName(Helpers.findByName(h.view, "available_greet-copy.json"),
                                           "availableRow")
            const edit = Helpers.findByName(row, "editControl")
            tryVerify(() => edit.visible, 5000, typed)
            mouseClick(edit)
            tryCompare(dialog, "opened", true)
            const textField = Helpers.findByName(dialog.contentItem, "textField")
            textField.forceActiveFocus()
            textField.selectAll()
            for (const c of typed)
                keyClick(c)
            mouseClick(Helpers.findByName(dialog.footer, "saveButton"))
            tryCompare(dialog, "visible", false)
            compare(JSON.parse(TestFiles.read(device + "/animations/greet-copy.json")).frames[0][0][1],
                    typed)
        }
    }

    function test_aDeletionAsksAndSavesThePlaylistWithoutItsEntries() {
        const h = open()
        const menu = openMenu(h, "alpha.json")
        mouseClick(Helpers.findByName(menu.contentItem, "deleteItem"))
        const question = h.view.fileActions.deleteQuestion
        tryCompare(question, "opened", true)
        compare(question.question, "Delete Alpha from the device?\n\nIt is used 2 times in the playlist; "
                + "those entries will be removed and the playlist saved.")
        mouseClick(Helpers.findByName(question.footer, "deleteButton"))
        tryVerify(() => message(h) === "alpha.json was deleted from the device.")
        verify(!TestFiles.exists(device + "/animations/alpha.json"))
        compare(JSON.parse(TestFiles.read(device + "/showcard.json")).order, ["greet"])
        tryVerify(() => h.view.rows.entries.map(e => e.name).join() === "Greet")
        verify(!h.view.order.hasUnsavedChanges)

        // With unsaved changes the deletion waits for them.
        tryCompare(question, "visible", false)  // its overlay takes presses until it is gone
        waitForRendering(h)
        mouseClick(Helpers.findByName(Helpers.entryRows(h.view)[0], "badgeArea"))
        mouseClick(Helpers.findByName(Helpers.entryRows(h.view)[0], "badgeArea"))
        tryVerify(() => h.view.order.hasUnsavedChanges)
        const again = openMenu(h, "greet.json")
        verify(!Helpers.findByName(again.contentItem, "deleteItem").enabled)
    }
}
