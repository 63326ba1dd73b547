import QtQuick
import QtQuick.Controls
import QtTest
import LanternMoth
import LanternMothTest
import "helpers.js" as Helpers
import "qrc:/LanternMoth/reveal.js" as Reveal

// The device screen's files on the computer, through Qt's widget file dialogs driven by
// real keys and clicks: a backup's dialog offers a name that says which device and when,
// asks before replacing a file, writes a typed relative name in the folder it shows and
// remembers that folder; the message says what went where, with Open folder; a restore is
// one step of the order's undo history; Add scenes takes many files at once.
TestCase {
    id: testCase
    name: "FilesOnComputer"
    when: windowShown
    visible: true
    width: 1000
    height: 800

    readonly property string documents: TestFiles.environment("HOME") + "/Documents"
    property string device

    Component {
        id: stackHarness
        StackView {
            anchors.fill: parent
            initialItem: Item {}
        }
    }
    Component {
        id: barHost
        MessageBarHost {}
    }
    Component {
        id: backupComponent
        BackupRestoreState {}
    }
    SignalSpy { id: backedUp; signalName: "backupFinished" }

    function init() {
        device = TestFiles.makeDevice(
            '{"scenes":"animations","order":["alpha","beta","alpha","gamma","alpha"]}', {
                "alpha.json": '{"name":"Alpha","frames":[]}',
                "beta.json": '{"name":"Beta","frames":[]}',
                "gamma.json": '{"name":"Gamma","frames":[]}'
            })
        TestDialogs.clearQuestions()
        TestFiles.forgetSettings()
    }

    function openPage() {
        testCase.Window.window.requestActivate()
        tryCompare(testCase.Window.window, "active", true)
        const host = createTemporaryObject(barHost, testCase)
        ErrorHandler.host = host
        const stack = createTemporaryObject(stackHarness, testCase)
        stack.push(Qt.resolvedUrl("qrc:/LanternMoth/DeviceDetailPage.qml"),
                   { devicePath: device, deviceName: "LANTERNMOTH" })
        tryCompare(stack, "depth", 2)
        tryCompare(stack, "busy", false)
        const page = stack.currentItem
        tryVerify(() => page.order !== null, 5000)
        const view = Helpers.findByName(page, "commonDetailView")
        tryCompare(view, "listsReady", true)
        waitForRendering(testCase)
        return { page: page, view: view, order: page.order, rows: view.rows, host: host }
    }

    function names(s) {
        return s.rows.entries.map(e => e.name).join()
    }
    function marks(s) {
        return s.rows.entries.map(e => e.changed ? 1 : 0).join("")
    }

    function entryItem(s, index) {
        return Helpers.findAllByName(s.view, "wrap_" + s.rows.entries[index].name + "_" + index)
                      .filter(i => i.visible)[0]
    }

    function clickButton(s, name) {
        const button = Helpers.findByName(s.page, name)
        verify(button.visible && button.enabled, name)
        mouseClick(button)
    }

    // Run with LANTERNMOTH_SCREENSHOT_DIR set (under a real display) to look at them.
    function keepPicture(name, dialog) {
        const folder = TestFiles.environment("LANTERNMOTH_SCREENSHOT_DIR")
        if (folder === "")
            return
        wait(300)
        if (dialog)
            TestDialogs.grab(folder + "/" + name + ".png")
        else
            grabImage(testCase).save(folder + "/" + name + ".png")
    }

    function messageText(s) {
        return Helpers.findByName(s.host, "messageText").text
    }

    function test_theBackupDialogAsksBeforeReplacingAndCancelWritesNothing() {
        const s = openPage()
        TestFiles.write(documents + "/taken.zip", "the user's old file")
        clickButton(s, "backUpButton")
        tryVerify(() => TestDialogs.title() === "Back up the device")
        compare(TestDialogs.acceptText(), "Save")
        compare(TestDialogs.folder(), documents)
        const offered = TestDialogs.typedName()
        const where = device.slice(1, device.lastIndexOf("/")).replace(/\//g, "-")
        verify(new RegExp("^LANTERNMOTH-" + where + "-\\d{4}-\\d\\d-\\d\\d-\\d{4}\\.zip$")
                   .test(offered), offered)
        keepPicture("backup-save-dialog", true)

        verify(TestDialogs.typeAndAccept("taken.zip", "No"))
        compare(TestDialogs.questions.length, 1)
        verify(TestDialogs.questions[0].indexOf("taken.zip already exists") >= 0,
               TestDialogs.questions[0])
        verify(TestDialogs.questions[0].indexOf("replace") >= 0)
        compare(TestDialogs.title(), "Back up the device")  // still asking for a name
        verify(TestDialogs.clickCancel())
        tryCompare(s.page.backupActions.saveDialog, "opened", false)
        wait(200)
        compare(TestFiles.read(documents + "/taken.zip"), "the user's old file")
        verify(!s.host.showing)

        clickButton(s, "backUpButton")
        tryVerify(() => TestDialogs.title() === "Back up the device")
        verify(TestDialogs.typeAndAccept("taken.zip", "Yes"))
        tryVerify(() => messageText(s).startsWith("Backed up 4 files"), 5000)
        verify(TestFiles.read(documents + "/taken.zip") !== "the user's old file")
    }

    // The name is taken in the folder the dialog shows; a whole path anywhere else works too,
    // and the next backup starts in the folder it went to.
    function test_aTypedNameIsWrittenWhereTheDialogSays() {
        const s = openPage()
        clickButton(s, "backUpButton")
        tryVerify(() => TestDialogs.title() !== "")
        verify(TestDialogs.typeAndAccept("mybk"))  // the dialog adds .zip
        tryVerify(() => messageText(s) !== "", 5000)
        compare(messageText(s), "Backed up 4 files (155.0 B) to ~/Documents/mybk.zip.")
        verify(TestFiles.size(documents + "/mybk.zip") > 0)
        s.host.dismiss()

        const elsewhere = TestFiles.makeFolder({})
        tryVerify(() => !s.host.showing)
        clickButton(s, "backUpButton")
        tryVerify(() => TestDialogs.title() !== "")
        verify(TestDialogs.typeAndAccept(elsewhere + "/bk1.zip"))
        tryVerify(() => messageText(s).endsWith(elsewhere + "/bk1.zip."), 5000)
        verify(TestFiles.size(elsewhere + "/bk1.zip") > 0)

        clickButton(s, "backUpButton")
        tryVerify(() => TestDialogs.title() !== "")
        compare(TestDialogs.folder(), elsewhere)
        verify(TestDialogs.clickCancel())
    }

    function test_aBackupOfALargeFileAndALinkSaysWhatItHoldsAndWhereItWent() {
        verify(TestFiles.makeLargeFile(device + "/animations/big.json", 9 * 1000 * 1000))
        verify(TestFiles.makeLink(device + "/animations/beta.json", device + "/animations/link.json"))
        const s = openPage()
        clickButton(s, "backUpButton")
        tryVerify(() => TestDialogs.title() !== "")
        verify(TestDialogs.typeAndAccept("big.zip"))
        tryVerify(() => messageText(s) !== "", 10000)
        compare(messageText(s), "Backed up 5 of 6 files (8.6 MB) to ~/Documents/big.zip; "
                                + "link.json is a link.")
        const action = Helpers.findByName(s.host, "messageAction")
        tryVerify(() => action.visible)
        compare(action.text, "Open folder")
        verify(Helpers.drawsLabelAsWritten(action))
        keepPicture("backup-message")
        mouseClick(action)
        compare(TestFiles.openedUrls()[TestFiles.openedUrls().length - 1], "file://" + documents)
        tryVerify(() => !s.host.showing)

        // Restored onto a device that lacks it, the large file comes back whole.
        TestFiles.remove(device + "/animations/big.json")
        clickButton(s, "restoreButton")
        tryVerify(() => TestDialogs.title() === "Restore a backup")
        verify(TestDialogs.typeAndAccept("big.zip"))
        tryVerify(() => s.page.backupActions.previewDialog
                        && s.page.backupActions.previewDialog.opened, 10000)
        const preview = s.page.backupActions.previewDialog
        mouseClick(Helpers.findByName(preview.footer, "restoreButton"))
        tryVerify(() => TestFiles.size(device + "/animations/big.json") === 9 * 1000 * 1000, 10000)
    }

    // A restore is one step: Undo brings back the order it replaced, unsaved edits and
    // marks as they were, and the edits before it can be taken back in turn.
    function test_undoRightAfterARestoreBringsBackTheOrderBeforeIt() {
        const other = TestFiles.makeDevice('{"scenes":"animations","order":["beta","betapc","gamma"]}', {
            "beta.json": '{"name":"Beta","frames":[]}',
            "betapc.json": '{"name":"Beta from PC","frames":[]}',
            "gamma.json": '{"name":"Gamma","frames":[]}'
        })
        const maker = createTemporaryObject(backupComponent, testCase, { devicePath: other })
        backedUp.target = maker
        backedUp.clear()
        maker.backUp(Qt.url("file://" + documents + "/other.zip"))
        backedUp.wait(5000)

        const s = openPage()
        compare(names(s), "Alpha,Beta,Alpha,Gamma,Alpha")
        entryItem(s, 1).forceActiveFocus()
        keyClick(Qt.Key_Down, Qt.AltModifier)
        compare(names(s), "Alpha,Alpha,Beta,Gamma,Alpha")
        // Deleted by the badge's two taps, which mark every entry.
        const badge = Helpers.findByName(entryItem(s, 1), "positionBadge")
        mouseClick(badge)
        mouseClick(badge)
        compare(names(s), "Alpha,Beta,Gamma,Alpha")
        const marked = marks(s)
        compare(marked, "1111")
        verify(s.order.hasUnsavedChanges)

        clickButton(s, "restoreButton")
        tryVerify(() => TestDialogs.title() === "Restore a backup")
        compare(TestDialogs.acceptText(), "Open")
        verify(TestDialogs.typeAndAccept("other.zip"))
        tryVerify(() => s.page.backupActions.previewDialog
                        && s.page.backupActions.previewDialog.opened, 5000)
        const preview = s.page.backupActions.previewDialog
        mouseClick(Helpers.findByName(preview.footer, "restoreButton"))
        tryVerify(() => names(s) === "Beta,Beta from PC,Gamma", 5000)
        verify(!s.order.hasUnsavedChanges)
        compare(Helpers.findByName(s.page, "undoButton").toolTip, "Undo restore")

        // The keys go to the app's window once the dialogs have gone.
        tryVerify(() => !s.page.popupOpen)
        testCase.Window.window.requestActivate()
        tryCompare(testCase.Window.window, "active", true)
        entryItem(s, 0).forceActiveFocus()
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        tryVerify(() => names(s) === "Alpha,Beta,Gamma,Alpha")
        compare(marks(s), marked)
        verify(s.order.hasUnsavedChanges)
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        tryVerify(() => names(s) === "Alpha,Alpha,Beta,Gamma,Alpha")
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        tryVerify(() => names(s) === "Alpha,Beta,Alpha,Gamma,Alpha")
        verify(!s.order.canUndo)

        for (let i = 0; i < 3; ++i)
            keyClick(Qt.Key_Y, Qt.ControlModifier)
        tryVerify(() => names(s) === "Beta,Beta from PC,Gamma")
        verify(!s.order.hasUnsavedChanges)
        // The device kept what the restore wrote throughout.
        compare(JSON.parse(TestFiles.read(device + "/showcard.json")).order,
                ["beta", "betapc", "gamma"])
    }

    function test_saveACopySaysWhereItWent() {
        const s = openPage()
        const item = Helpers.findByName(s.view, "available_beta.json")
        Reveal.reveal(item)  // the page scrolled to it, as the user would
        waitForRendering(s.view)
        mouseClick(Helpers.findByName(Helpers.findByName(item, "availableRow"), "rowMenuButton"))
        tryCompare(s.view.rowMenu, "opened", true)
        mouseClick(Helpers.findByName(s.view.rowMenu.contentItem, "saveCopyItem"))
        tryVerify(() => TestDialogs.title() === "Save a copy")
        compare(TestDialogs.acceptText(), "Save")
        compare(TestDialogs.folder(), documents)
        compare(TestDialogs.typedName(), "beta.json")
        keepPicture("save-copy-dialog", true)
        verify(TestDialogs.typeAndAccept("copies/../beta-copy.json"))
        tryVerify(() => messageText(s) !== "", 5000)
        compare(messageText(s), "Saved a copy of beta.json (27.0 B) to ~/Documents/beta-copy.json.")
        compare(TestFiles.read(documents + "/beta-copy.json"), '{"name":"Beta","frames":[]}')
        const action = Helpers.findByName(s.host, "messageAction")
        tryVerify(() => action.visible)
        compare(action.text, "Open folder")
    }

    function test_addScenesTakesManyFilesAtOnce() {
        const folder = TestFiles.makeFolder({
            "sunrise.json": '{"name":"Sunrise","frames":[]}',
            "sunset.json": '{"name":"Sunset","frames":[]}'
        })
        const s = openPage()
        mouseClick(Helpers.findByName(s.view, "addScenesButton"))
        tryVerify(() => TestDialogs.title() === "Add scenes")
        verify(TestDialogs.picksMany())
        compare(TestDialogs.acceptText(), "Add")
        verify(TestDialogs.typeAndAccept(folder))  // a folder's path opens it
        tryVerify(() => TestDialogs.folder() === folder)
        verify(TestDialogs.typeAndAccept('"sunrise.json" "sunset.json"'))
        tryVerify(() => messageText(s) === "2 scenes added.", 5000)
        verify(TestFiles.exists(device + "/animations/sunrise.json"))
        verify(TestFiles.exists(device + "/animations/sunset.json"))
    }
}
