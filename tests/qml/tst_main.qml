import QtQuick
import QtTest
import LanternMoth
import "helpers.js" as Helpers

// The window the app opens: its title, its app bar and the greeting of the home screen.
TestCase {
    id: testCase
    name: "MainWindow"
    when: windowShown

    Component {
        id: mainComponent
        Main {}
    }

    function findByName(item, name) {
        return Helpers.findByName(item, name)
    }

    function test_windowShowsTitleAndAppBar() {
        const window = createTemporaryObject(mainComponent, testCase)
        verify(window)
        compare(window.title, "LanternMoth™️")
        tryVerify(() => findByName(window.contentItem, "appBarTitle") !== null)
        const title = findByName(window.contentItem, "appBarTitle")
        compare(title.text, "LANTERNMOTH™")
        verify(title.font.bold)
        compare(title.color, Qt.color("white"))
        // Centred in the bar.
        const bar = title.parent
        fuzzyCompare(title.x + title.width / 2, bar.width / 2, 1)
        verify(findByName(window.contentItem, "welcomeHeading").visible)
    }
}
