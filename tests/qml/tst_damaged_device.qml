import QtQuick
import QtQuick.Controls
import QtTest
import LanternMoth
import LanternMothTest
import "helpers.js" as Helpers

// A device with damaged content, driven by real gestures: a playlist that cannot be read
// (told apart, replaced only on the user's yes), an empty playlist whose whole box takes
// a drop, and scene files the gadget cannot play.
TestCase {
    id: testCase
    name: "DamagedDevice"
    when: windowShown
    visible: true
    width: 800
    height: 1000

    readonly property var scenes: ({
        "alpha.json": '{"name":"Alpha","frames":[[["fill",1]]]}',
        "broken.json": '{"name": "Broken"',
        "flat.json": '{"name":"Flat","frames":3}'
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

    function open(playlist) {
        device = TestFiles.makeDevice(playlist, scenes)
        const h = createTemporaryObject(harness, testCase, { devicePath: device })
        ErrorHandler.host = h.host
        tryCompare(h.view.session, "loadState", DeviceSession.Done)
        tryCompare(h.view, "listsReady", true)
        tryCompare(h.view.rows, "rowsAnswered", true)
        waitForRendering(h)
        return h
    }

    function names(view) {
        return view.rows.entries.map(e => e.name)
    }

    // Drags the panel's row of `fileName` onto `target` at the fraction `fy` of its height,
    // checking on the way whether the target shows the green drop line.
    function dropAvailable(view, fileName, target, fy, lineWhileOver) {
        const row = Helpers.findByName(Helpers.findByName(view, "available_" + fileName),
                                       "availableRow")
        verify(row, fileName)
        mousePress(row, 60, row.height / 2)
        const end = target.mapToItem(row, 60, target.height * fy)
        for (let i = 1; i <= 8; ++i)
            mouseMove(row, 60 + (end.x - 60) * i / 8, row.height / 2 + (end.y - row.height / 2) * i / 8,
                      10, Qt.LeftButton)
        if (lineWhileOver)
            tryVerify(() => lineWhileOver.visible, 5000, "the green line shows while over the box")
        mouseRelease(row, end.x, end.y, Qt.LeftButton, Qt.NoModifier, 10)
    }

    function savedMessage(h) {
        return h.host.current ? h.host.current.text : ""
    }

    function test_aPlaylistThatCannotBeReadIsReplacedOnlyOnYes() {
        const damaged = '{"scenes":"animations","order":["alpha"'
        const h = open(damaged)
        const problem = Helpers.findByName(h.view, "playlistProblem")
        verify(problem.visible)
        compare(problem.text, "The playlist on this device cannot be read: "
                + "The file is not valid JSON (line 1, column 40).")
        compare(problem.color, Theme.errorText)
        verify(!Helpers.findByName(h.view, "noScenesLabel"))
        // The panel as usual, with every scene of the folder.
        verify(Helpers.findByName(h.view, "available_alpha.json"))

        const box = Helpers.findByName(h.view, "orderBox")
        dropAvailable(h.view, "alpha.json", box, 0.5, Helpers.findByName(box, "dropLine"))
        tryVerify(() => names(h.view).join() === "Alpha")

        mouseClick(Helpers.findByName(h.view, "saveButton"))
        tryVerify(() => h.view.replaceDamagedDialog && h.view.replaceDamagedDialog.opened)
        const question = h.view.replaceDamagedDialog
        verify(question.contentItem.text.startsWith("Replace the damaged playlist?"))
        compare(TestFiles.read(device + "/showcard.json"), damaged)
        mouseClick(Helpers.findByName(question.footer, "replaceCancelButton"))
        tryCompare(question, "visible", false)
        compare(TestFiles.read(device + "/showcard.json"), damaged)
        verify(h.view.order.hasUnsavedChanges)

        keyClick(Qt.Key_S, Qt.ControlModifier)
        tryCompare(question, "opened", true)
        mouseClick(Helpers.findByName(question.footer, "replaceButton"))
        tryVerify(() => savedMessage(h) === "Scene order saved successfully!")
        compare(JSON.parse(TestFiles.read(device + "/showcard.json")),
                { scenes: "animations", order: ["alpha"] })
        verify(!problem.visible)
    }

    function test_anEmptyPlaylistTakesADropAnywhereInItsBox() {
        const h = open('{"scenes":"animations","order":[]}')
        verify(!Helpers.findByName(h.view, "playlistProblem").visible)
        const box = Helpers.findByName(h.view, "orderBox")
        compare(Helpers.findByName(box, "emptyOrderHint").text,
                "This playlist is empty. Drag scenes here to add them.")
        verify(box.height >= 80)
        // On the hint's text, far from any gap.
        dropAvailable(h.view, "alpha.json", box, 0.5, Helpers.findByName(box, "dropLine"))
        tryVerify(() => names(h.view).join() === "Alpha")
    }

    function test_scenesTheGadgetCannotPlayAreMarkedButCanBeDragged() {
        const h = open('{"scenes":"animations","order":["flat","alpha"]}')
        const row = (file) => Helpers.findByName(Helpers.findByName(h.view, "available_" + file),
                                                 "availableRow")
        const note = (file) => Helpers.findByName(row(file), "damageNote")
        tryCompare(note("broken.json"), "text",
                   "Cannot be read: The file is not valid JSON (line 1, column 18).")
        verify(note("broken.json").visible)
        compare(note("flat.json").text, "Cannot be read: The scene's \"frames\" is not a list.")
        compare(Helpers.findByName(row("broken.json"), "filmIcon").kind, "warning")
        verify(!note("alpha.json").visible)
        compare(Helpers.findByName(row("alpha.json"), "filmIcon").kind, "film")

        const entries = () => Helpers.entryRows(h.view)
        tryCompare(Helpers.findByName(entries()[0], "typeIcon"), "kind", "warning")
        compare(Helpers.findByName(entries()[1], "typeIcon").kind, "film")

        dropAvailable(h.view, "broken.json", entries()[1], 0.9)
        tryVerify(() => names(h.view).join() === "Flat,Alpha,broken")
        tryVerify(() => entries().length === 3
                  && Helpers.findByName(entries()[2], "typeIcon").kind === "warning")
    }
}
