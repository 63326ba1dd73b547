import QtQuick
import QtTest
import LanternMoth
import "helpers.js" as Helpers

// Message bars: one at a time, 4 seconds each, "Dismiss" hides the current one at once.
Item {
    id: stage
    width: 800
    height: 600

    TestCase {
        id: testCase
        name: "MessageBarHost"
        when: windowShown

        Component {
            id: hostComponent
            MessageBarHost {}
        }

        Component {
            id: screenComponent
            Item {}
        }

        function test_barsWaitForEachOther() {
            const host = createTemporaryObject(hostComponent, stage)
            const bar = Helpers.findByName(host, "messageBar")
            const text = Helpers.findByName(host, "messageText")
            host.show("first", "red", "Dismiss")
            host.show("second", "red", "Dismiss")
            tryCompare(bar, "opacity", 1)
            compare(text.text, "first")
            compare(host.displayMs, 4000)

            mouseClick(Helpers.findByName(host, "messageAction"))
            tryCompare(text, "text", "second", 2000)
            tryCompare(bar, "opacity", 1)
            mouseClick(Helpers.findByName(host, "messageAction"))
            tryVerify(() => !bar.visible, 2000)
            verify(!host.showing)
        }

        // A message quotes names from outside (file names, program names): shown as written,
        // never read as markup.
        function test_namesInAMessageShowAsWritten() {
            const host = createTemporaryObject(hostComponent, stage)
            const text = Helpers.findByName(host, "messageText")
            const written = "LANTERNMOTH is in use by <b>x</b> and cannot be ejected."
            host.show(written, "red", "Dismiss")
            tryCompare(Helpers.findByName(host, "messageBar"), "opacity", 1)
            const metrics = Qt.createQmlObject("import QtQuick; TextMetrics {}", host)
            metrics.font = text.font
            metrics.text = written
            compare(Math.round(text.contentWidth), Math.round(metrics.advanceWidth))
        }

        function test_barLeavesByItself() {
            const host = createTemporaryObject(hostComponent, stage)
            host.show("gone soon", "red", "Dismiss")
            const bar = Helpers.findByName(host, "messageBar")
            tryCompare(bar, "opacity", 1)
            tryVerify(() => !bar.visible, 6000)
        }

        function test_errorHandlerShowsRedBarOnlyForALiveScreen() {
            const host = createTemporaryObject(hostComponent, stage)
            ErrorHandler.host = host
            const bar = Helpers.findByName(host, "messageBar")

            const screen = createTemporaryObject(screenComponent, stage)
            screen.parent = null  // taken down
            ErrorHandler.showError(screen, "not shown")
            wait(50)
            verify(!bar.visible)

            const liveScreen = createTemporaryObject(screenComponent, stage)
            ErrorHandler.showError(liveScreen, "File or directory not found.")
            tryCompare(bar, "opacity", 1)
            compare(Helpers.findByName(host, "messageText").text, "File or directory not found.")
            compare(bar.color, Theme.errorBar)
            const dismiss = Helpers.findByName(host, "messageAction")
            compare(dismiss.text, "Dismiss")
            verify(Helpers.drawsLabelAsWritten(dismiss))
        }
    }
}
