import QtQuick
import QtTest
import LanternMoth
import LanternMothTest
import "helpers.js" as Helpers

// Back up a device, change it, open the backup: the change list says what a restore will
// do before anything is written; Cancel writes nothing, Restore brings the backup back.
Item {
    id: stage
    width: 900
    height: 800

    Component {
        id: actionsComponent
        BackupRestoreActions {}
    }
    Component {
        id: barComponent
        InterruptedRestoreBar { width: 700 }
    }
    SignalSpy { id: finished; signalName: "backupFinished" }
    SignalSpy { id: ready; signalName: "previewReady" }
    SignalSpy { id: refused; signalName: "restoreRefused" }
    SignalSpy { id: restored; signalName: "restoreFinished" }

    TestCase {
        name: "RestorePreview"
        when: windowShown

        property string devicePath
        property var actions

        function lines(dialog, section) {
            const item = Helpers.findByName(dialog.contentItem, section)
            if (!item || !item.visible)
                return null
            return Helpers.findAllByName(item, "changeLine").map(line => line.text)
        }

        function init() {
            devicePath = TestFiles.makeDevice('{"order": ["sunrise", "clock"]}', {
                "sunrise.json": '{"name": "Sunrise", "frames": []}',
                "clock.json": '{"name": "Clock", "frames": []}'
            })
            actions = createTemporaryObject(actionsComponent, stage, { devicePath: devicePath })
            for (const spy of [finished, ready, refused, restored]) {
                spy.target = actions.restoreState
                spy.clear()
            }
            actions.restoreState.backUp(Qt.url("file://" + devicePath + "/backup.zip"))
            finished.wait(5000)
            // What the user did since: renamed a scene, deleted one, added one, reordered.
            TestFiles.write(devicePath + "/animations/sunrise.json", '{"name": "Dawn", "frames": []}')
            TestFiles.remove(devicePath + "/animations/clock.json")
            TestFiles.write(devicePath + "/animations/extra.json", '{"name": "Extra"}')
            TestFiles.write(devicePath + "/showcard.json", '{"order": ["extra"]}')
        }

        // Run with LANTERNMOTH_SCREENSHOT_DIR set (under a real display) to look at the list.
        function keepPicture(name) {
            const folder = TestFiles.environment("LANTERNMOTH_SCREENSHOT_DIR")
            if (folder === "")
                return
            wait(400)  // the check box's tick is animated
            grabImage(stage).save(folder + "/" + name + ".png")
        }

        function openPreview() {
            actions.restoreState.openBackup(Qt.url("file://" + devicePath + "/backup.zip"))
            ready.wait(5000)
            const dialog = actions.previewDialog
            tryCompare(dialog, "opened", true)
            return dialog
        }

        function test_theChangeListComesFirstAndCancelWritesNothing() {
            const dialog = openPreview()
            compare(lines(dialog, "addedSection"), ["Clock  (clock.json)"])
            compare(lines(dialog, "replacedSection"), ["Dawn  \u2192  Sunrise  (sunrise.json)"])
            compare(lines(dialog, "removedSection"), null)  // not ticked: nothing is removed
            compare(lines(dialog, "playlistBefore"), ["1. Extra"])
            compare(lines(dialog, "playlistAfter"), ["1. Sunrise", "2. Clock"])
            keepPicture("restore-change-list")

            const box = Helpers.findByName(dialog.contentItem, "removeAbsentBox")
            mouseClick(box)
            verify(actions.restoreState.removeAbsent)
            compare(lines(dialog, "removedSection"), ["Extra  (extra.json)"])
            keepPicture("restore-change-list-removing")

            mouseClick(Helpers.findByName(dialog.footer, "cancelRestoreButton"))
            tryCompare(dialog, "visible", false)
            compare(TestFiles.read(devicePath + "/showcard.json"), '{"order": ["extra"]}')
            verify(TestFiles.exists(devicePath + "/animations/extra.json"))
            verify(!TestFiles.exists(devicePath + "/animations/clock.json"))
            compare(Object.keys(actions.restoreState.preview).length, 0)
        }

        function test_restoreWritesWhatTheListSaid() {
            const dialog = openPreview()
            mouseClick(Helpers.findByName(dialog.contentItem, "removeAbsentBox"))
            mouseClick(Helpers.findByName(dialog.footer, "restoreButton"))
            restored.wait(5000)
            compare(TestFiles.read(devicePath + "/showcard.json"), '{"order": ["sunrise", "clock"]}')
            compare(TestFiles.read(devicePath + "/animations/sunrise.json"), '{"name": "Sunrise", "frames": []}')
            compare(TestFiles.read(devicePath + "/animations/clock.json"), '{"name": "Clock", "frames": []}')
            verify(!TestFiles.exists(devicePath + "/animations/extra.json"))
        }

        // What a restore stopped after its journal leaves: a renamed scene, one still to
        // rename, the playlist still to rename, and a scene to remove.
        function stopRestorePartWay() {
            TestFiles.write(devicePath + "/animations/.restore-clock.json-AbC123", '{"name": "Clock", "frames": []}')
            TestFiles.write(devicePath + "/.restore-showcard.json-XyZ789", '{"order": ["sunrise", "clock"]}')
            TestFiles.write(devicePath + "/.lanternmoth-restore", JSON.stringify({
                backup: "backup.zip", started: "2024-05-01T12:00:00Z", scenes: "animations",
                renames: [[".restore-sunrise.json-Done00", "sunrise.json"],
                          [".restore-clock.json-AbC123", "clock.json"]],
                playlist: ".restore-showcard.json-XyZ789", removals: ["extra.json"]
            }))
            const again = createTemporaryObject(actionsComponent, stage, { devicePath: devicePath })
            restored.target = again.restoreState
            const bar = createTemporaryObject(barComponent, stage, { restoreState: again.restoreState })
            tryCompare(bar, "visible", true)
            verify(Helpers.findByName(bar, "interruptedRestoreText").text.startsWith(
                       "A restore from backup.zip stopped part-way on "))
            return bar
        }

        function test_aStoppedRestoreIsFinishedFromItsJournal() {
            const bar = stopRestorePartWay()
            mouseClick(Helpers.findByName(bar, "finishRestoreButton"))
            restored.wait(5000)
            tryCompare(bar, "visible", false)
            compare(TestFiles.read(devicePath + "/showcard.json"), '{"order": ["sunrise", "clock"]}')
            compare(TestFiles.read(devicePath + "/animations/clock.json"), '{"name": "Clock", "frames": []}')
            verify(!TestFiles.exists(devicePath + "/animations/extra.json"))
            verify(!TestFiles.exists(devicePath + "/.lanternmoth-restore"))
        }

        function test_aStoppedRestoreCanBeLeftAsItIs() {
            const bar = stopRestorePartWay()
            mouseClick(Helpers.findByName(bar, "leaveRestoreButton"))
            restored.wait(5000)
            tryCompare(bar, "visible", false)
            compare(TestFiles.read(devicePath + "/showcard.json"), '{"order": ["extra"]}')
            verify(TestFiles.exists(devicePath + "/animations/extra.json"))
            verify(!TestFiles.exists(devicePath + "/animations/.restore-clock.json-AbC123"))
            verify(!TestFiles.exists(devicePath + "/.restore-showcard.json-XyZ789"))
            verify(!TestFiles.exists(devicePath + "/.lanternmoth-restore"))
        }

        function test_aFileThatIsNoBackupIsRefusedWithoutAList() {
            TestFiles.write(devicePath + "/notes.zip", "just text")
            actions.restoreState.openBackup(Qt.url("file://" + devicePath + "/notes.zip"))
            refused.wait(5000)
            verify(refused.signalArguments[0][0].indexOf("not a zip archive") >= 0)
            verify(!actions.previewDialog || !actions.previewDialog.visible)
        }
    }
}
