import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import LanternMoth

// The home screen: a greeting, then every mounted LanternMoth as a tile; the list follows
// drives as they come and go.
Page {
    id: page

    Accessible.role: Accessible.Pane
    Accessible.name: page.title
    // Under a device's screen: nothing of it is there for a screen reader.
    Accessible.ignored: !visible

    // The devices listed now, each as {path, name, …}.
    readonly property var devices: state.devices
    readonly property bool loading: state.isLoading

    // Asks the window to open a device's screen.
    signal openDevice(string path, string name)
    // The ⋮ menu asks for the window of the app's keys.
    signal shortcutsRequested()

    header: AppBar {
        title: page.title
        HomeMenuButton {
            onShortcutsRequested: page.shortcutsRequested()
        }
    }
    // The window behind is painted in the same colour already; a page background would
    // paint every pixel of the window a second time, which a software renderer pays for in
    // the first frame.
    background: null

    MyHomePageState {
        id: state
        onErrorOccurred: message => ErrorHandler.showError(page, message)
    }

    // Never shown: it carries the font the tile titles are drawn in (the style's, which
    // may differ from the application's default font) for the measurement below.
    TileTitle {
        id: titleFontProbe
        visible: false
        Accessible.ignored: true
    }
    TextMetrics {
        id: labelMetrics
        font: titleFontProbe.font
        text: "LANTERNMOTH"
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 24
        spacing: 8

        Heading {
            objectName: "welcomeHeading"
            Layout.alignment: Qt.AlignHCenter
            text: "Welcome!"
            font.pixelSize: 32
            font.bold: true
        }
        Label {
            objectName: "homePrompt"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: Math.min(560, page.width - 48)
            text: state.devices.length > 0
                  ? "Please select your device:"
                  : "Plug in your LanternMoth with its USB cable. It shows up here as soon as it is mounted."
            font.pixelSize: 16
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Accessible.ignored: !visible
        }
        PacedBusyIndicator {
            id: loadingIndicator
            objectName: "loadingIndicator"

            // Only a search that takes a while shows that it is under way: a quick one (the
            // usual) shows nothing at all, and a long one keeps the screen still for its
            // first moment rather than have the whole window drawn again at every step.
            readonly property int showAfterMs: 1000
            property bool searchTookAWhile: false

            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 16
            visible: state.isLoading && searchTookAWhile
            running: visible
            Accessible.ignored: !visible

            PlainTimer {
                interval: loadingIndicator.showAfterMs
                running: state.isLoading
                onTriggered: loadingIndicator.searchTookAWhile = true
            }
        }
        Label {
            objectName: "noDevicesLabel"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 16
            visible: !state.isLoading && state.devices.length === 0
            text: "No LANTERNMOTH devices detected"
            color: Theme.mutedText
            font.pixelSize: 16
            // Hidden while devices are listed: not there for a screen reader either.
            Accessible.ignored: !visible
        }
        // Where the search looked, once it found nothing.
        Label {
            objectName: "searchPlacesLabel"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: Math.min(560, page.width - 48)
            visible: !state.isLoading && state.devices.length === 0
            text: "The app looks for drives mounted as LANTERNMOTH, and for LANTERNMOTH folders in "
                  + state.searchPlaces + "."
            color: Theme.mutedText
            font.pixelSize: 14
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Accessible.ignored: !visible
        }
        Item {
            id: deviceArea
            objectName: "deviceArea"
            Layout.fillWidth: true
            Layout.fillHeight: true

            // The tiles flow in rows as many as fit side by side (never more than there
            // are devices), the whole grid centred; one column keeps the tiles touching.
            readonly property real tileSide:
                state.tileSide(width, height, labelMetrics.advanceWidth)
            readonly property int gap: columns > 1 ? 16 : 0
            readonly property int columns: Math.max(1, Math.min(state.devices.length,
                Math.floor((width - 32 + 16) / (tileSide + 16))))

            GridView {
                id: deviceList
                objectName: "deviceList"

                readonly property real tileSide: deviceArea.tileSide
                // The thumb and track stay visible while the list can scroll at all.
                readonly property bool showScrollbar: contentHeight > height

                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, deviceArea.columns * cellWidth)
                visible: !state.isLoading
                clip: true
                model: state.devices
                cellWidth: tileSide + deviceArea.gap
                cellHeight: tileSide + deviceArea.gap
                boundsBehavior: Flickable.StopAtBounds
                // Only the tiles in view are made: one made ahead, out of view, was built and
                // drawn into a frame of its own just after the list showed, and held its
                // picture in memory.
                cacheBuffer: 0
                // No highlight is drawn: following the current item would only animate an unseen
                // one, and any running animation has the whole window drawn again and again.
                highlightFollowsCurrentItem: false
                // The arrow keys move the grid's current tile; the keyboard goes with it,
                // so that Enter opens the tile shown as focused, not the one scrolled away,
                // and the grid scrolls it into view at once (without a highlight, nothing
                // else would).
                onCurrentIndexChanged: {
                    if (!activeFocus || !currentItem)
                        return
                    positionViewAtIndex(currentIndex, GridView.Contain)
                    currentItem.tile.forceActiveFocus(Qt.TabFocusReason)
                }

                // A device that comes or goes brings a new list, and the grid makes every tile
                // anew, the keyboard landing on the first: it goes back to the tile of the
                // device it was on instead (to the one now in its place when that device
                // went), where Enter opens that device. Where it was is taken just before.
                property var keyboardBefore: null  // {path, index}; null: not on a tile
                Connections {
                    target: state
                    function onDevicesAboutToChange() {
                        const cell = deviceList.currentItem
                        deviceList.keyboardBefore = deviceList.activeFocus && cell
                            ? { path: cell.modelData.path, index: deviceList.currentIndex } : null
                    }
                }
                onModelChanged: {
                    const before = keyboardBefore
                    keyboardBefore = null
                    if (!before || count === 0)
                        return
                    const found = state.devices.findIndex(d => d.path === before.path)
                    forceLayout()
                    currentIndex = found >= 0 ? found : Math.min(before.index, count - 1)
                    positionViewAtIndex(currentIndex, GridView.Contain)
                    if (currentItem)
                        currentItem.tile.forceActiveFocus(Qt.TabFocusReason)
                }

                delegate: Item {
                    id: cell
                    required property var modelData
                    required property int index
                    readonly property alias tile: tile
                    width: deviceList.cellWidth
                    height: deviceList.cellHeight

                    DeviceTile {
                        id: tile
                        // A tile reached by Tab is where the arrow keys go on from.
                        onActiveFocusChanged: {
                            if (activeFocus)
                                deviceList.currentIndex = cell.index
                        }
                        anchors.centerIn: parent
                        size: deviceList.tileSide
                        title: cell.modelData.title
                        devicePath: cell.modelData.path
                        onClicked: page.openDevice(cell.modelData.path, cell.modelData.name)
                    }
                }

                // Along the window's edge, not the grid's.
                ScrollBar.vertical: SteadyScrollBar {
                    objectName: "deviceScrollBar"
                    parent: deviceArea
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    anchors.right: parent.right
                    policy: deviceList.showScrollbar ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                    visible: deviceList.showScrollbar
                    Accessible.ignored: !visible
                }
            }
        }
    }
}
