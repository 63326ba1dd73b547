import QtQuick
import QtQuick.Controls
import LanternMoth
import "reveal.js" as Reveal

// The device's scene files, by the state of their load: a progress indicator, the
// failure, "none found", or a filter field over a pale-green box of rows (at most 300 high,
// scrolling inside) that can be dragged into the scene order. The rows are one stop of the
// Tab key: inside, the arrows, Home, End, Page Up and Page Down move the keyboard and
// typing jumps to the next row whose label starts with what was typed.
Item {
    id: panel

    required property DeviceSession session
    required property SceneOrderState order
    required property SceneRowAnswers rows
    // Where the drag card is drawn: over everything else in the window.
    property Item dragLayer: panel

    readonly property int maxHeight: 300
    // The order entry the keyboard was on last (-1 for none): Enter on a scene puts it
    // after that entry, Shift+Enter puts it in that entry's place.
    property int focusedEntry: -1
    // Side by side with the scene order the box fills the height it is given instead.
    property real fillHeight: 0

    signal editRequested(string fileName)
    // The row's menu: asked for by its "⋮" button, a right click, the Menu key or Shift+F10.
    signal menuRequested(string fileName, string label, Item item, real x, real y, bool byKeyboard)
    // Files dragged in from the file manager.
    signal filesDropped(var urls)

    // The scene files are read and their rows built and on screen (or there are none).
    readonly property bool rowsReady: session.loadState !== DeviceSession.Pending
                                      && (!boxLoader.active || boxLoader.status === Loader.Ready)
    // The rows shown, narrowed by the filter field; each row is its own scene file.
    readonly property alias filter: sceneFilter
    readonly property alias filterField: filterBar

    AvailableSceneFilter {
        id: sceneFilter
        scenes: panel.session.availableScenes
        answers: panel.rows
    }

    Shortcut {
        sequence: StandardKey.Find
        enabled: filterBar.visible
        onActivated: filterBar.focusField()
    }

    implicitHeight: {
        switch (session.loadState) {
        case DeviceSession.Pending:
            return progress.implicitHeight
        case DeviceSession.Failed:
            return failure.implicitHeight
        default:
            return session.availableScenes.length === 0 ? empty.implicitHeight
                 : rowsReady ? boxLoader.y + boxLoader.height : progress.implicitHeight
        }
    }

    PacedBusyIndicator {
        id: progress
        objectName: "availableProgress"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: panel.session.loadState === DeviceSession.Pending
                 || !panel.rowsReady
        running: visible
        Accessible.ignored: !visible
    }

    Label {
        id: failure
        objectName: "availableError"
        width: parent.width
        visible: panel.session.loadState === DeviceSession.Failed
        text: "Error loading available scenes: " + panel.session.loadError
        color: Theme.errorText
        wrapMode: Text.Wrap
        Accessible.ignored: !visible
    }

    Label {
        id: empty
        objectName: "availableEmpty"
        visible: panel.session.loadState === DeviceSession.Done
                 && panel.session.availableScenes.length === 0
        text: "No bundled scenes found in on_device/mk_I/animations"
        color: Theme.mutedText
        Accessible.ignored: !visible
    }

    AvailableSceneFilterField {
        id: filterBar
        objectName: "sceneFilterBar"
        width: parent.width
        filter: sceneFilter
        revealItem: panel
        visible: boxLoader.visible
        onPlaceRequested: (event) => {
            const first = sceneFilter.fileNameAt(0)
            event.accepted = true
            if (first !== "")
                panel.placeByKey(first, event)
        }
        onRowsRequested: if (boxLoader.item) boxLoader.item.list.focusRow(boxLoader.item.list.currentIndex)
    }

    // Built over several frames, so that a long list does not hold the window for one long
    // frame; kept while the list reloads, so that it keeps its place.
    Loader {
        id: boxLoader
        objectName: "availableBoxLoader"
        y: filterBar.height + 8
        width: parent.width
        asynchronous: true
        active: panel.session.availableScenes.length > 0
        visible: status === Loader.Ready
                 && panel.session.loadState === DeviceSession.Done
        sourceComponent: box
    }

    Component {
        id: box
        Rectangle {
            objectName: "availableBox"
            readonly property alias list: list
            width: boxLoader.width
            // A row is at least 56 high: the box takes (nearly) its full height from the start
            // and the list builds the rows it shows in one go.
            height: panel.fillHeight > 0 ? panel.fillHeight - boxLoader.y
                  : Math.min(panel.maxHeight, Math.max(list.contentHeight, list.count * 56,
                                                       noMatch.visible ? 56 : 0) + 2)
            radius: 10
            color: EditorPalette.panelFill
            border.color: EditorPalette.panelBorder

            InnerWheelScroller {
                anchors.fill: list
                flickable: list
            }

            Label {
                id: noMatch
                objectName: "noFilterMatch"
                anchors.centerIn: parent
                width: parent.width - 24
                visible: sceneFilter.filtering && sceneFilter.count === 0
                text: "No scene matches \u201c" + sceneFilter.query.trim() + "\u201d."
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideMiddle
                color: Theme.mutedText
                Accessible.ignored: !visible
            }

            ListView {
                id: list
                objectName: "availableList"
                anchors.fill: parent
                anchors.margins: 1
                clip: true
                interactive: false  // rows take presses for their drag; scroll by wheel or bar
                model: sceneFilter
                spacing: 0
                // The whole list is one stop of the Tab key; the keyboard is on its current row.
                activeFocusOnTab: true
                keyNavigationEnabled: false  // the keys below move it, and bring the row into view
                Accessible.role: Accessible.List
                Accessible.name: "Available scenes"
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

                // What was typed for the type-ahead; forgotten after a second without a key.
                property string typed: ""
                Timer {
                    id: typedTimeout
                    interval: 1000
                    onTriggered: list.typed = ""
                }

                // Puts the keyboard on the row at `row` (kept within the rows), in view.
                function focusRow(row) {
                    if (count === 0)
                        return
                    currentIndex = Math.max(0, Math.min(row, count - 1))
                    positionViewAtIndex(currentIndex, ListView.Contain)
                    if (currentItem)
                        currentItem.forceActiveFocus()
                }

                // The next row whose label starts with what was typed: from the row after
                // this one for a first key (or the same key again and again, which steps
                // through the rows of that letter), from this one as the word grows.
                function typeAhead(key) {
                    const repeated = typed.length > 0 && (typed + key).split("").every(c => c === key)
                    typed += key
                    typedTimeout.restart()
                    const word = repeated ? key : typed
                    const from = typed.length === 1 || repeated ? currentIndex + 1 : currentIndex
                    const row = sceneFilter.nextStartingWith(word, from)
                    if (row >= 0)
                        focusRow(row)
                }

                // A row keeps the keyboard's place: it takes the focus in the list when the list
                // has the keyboard.
                onActiveFocusChanged: if (activeFocus && currentItem) currentItem.forceActiveFocus()

                Keys.onPressed: (event) => {
                    if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))
                        return
                    const page = currentItem ? Math.max(1, Math.floor(height / currentItem.height) - 1) : 1
                    switch (event.key) {
                    case Qt.Key_Up: focusRow(currentIndex - 1); break
                    case Qt.Key_Down: focusRow(currentIndex + 1); break
                    case Qt.Key_Home: focusRow(0); break
                    case Qt.Key_End: focusRow(count - 1); break
                    case Qt.Key_PageUp: focusRow(currentIndex - page); break
                    case Qt.Key_PageDown: focusRow(currentIndex + page); break
                    default: {
                        const key = event.text
                        // A space only inside a word being typed; no control characters.
                        if (key.length !== 1 || key < " " || key === "\u007f" || (key === " " && typed === ""))
                            return
                        typeAhead(key)
                    }
                    }
                    event.accepted = true
                }

                // The rows change as the filter narrows them or the device's files change: the
                // keyboard stays on its scene while that is shown, else on the first row.
                Connections {
                    target: sceneFilter
                    property bool pending: false
                    property string currentFile: ""
                    property bool hadFocus: false
                    function remember() {
                        if (pending)
                            return
                        pending = true
                        currentFile = sceneFilter.fileNameAt(list.currentIndex)
                        hadFocus = list.activeFocus
                        Qt.callLater(restore)
                    }
                    function restore() {
                        pending = false
                        list.forceLayout()
                        const row = Math.max(0, sceneFilter.rowOf(currentFile))
                        if (hadFocus)
                            list.focusRow(row)
                        else if (row < list.count)
                            list.currentIndex = row
                    }
                    function onModelAboutToBeReset() { remember() }
                    function onRowsAboutToBeRemoved() { remember() }
                    function onRowsAboutToBeInserted() { remember() }
                }

                delegate: AvailableSceneListItem {
                    width: list.width
                    rows: panel.rows
                    editEnabled: !panel.order.isSaving
                    dragCard: card
                    onFocused: list.currentIndex = index
                    onPlaceRequested: (event) => panel.placeByKey(fileName, event)
                    onEditRequested: panel.editRequested(fileName)
                    onMenuRequested: (label, item, x, y, byKeyboard) =>
                                     panel.menuRequested(fileName, label, item, x, y, byKeyboard)
                }
            }
        }
    }

    // Enter inserts the scene after the entry the keyboard was on last (at the end when
    // there is none); Shift+Enter replaces that entry. Either way the entry takes the focus.
    function placeByKey(fileName, event) {
        event.accepted = true
        if (order.isSaving)
            return
        const count = order.entryCount
        const known = focusedEntry >= 0 && focusedEntry < count
        if (event.modifiers & Qt.ShiftModifier) {
            if (known)
                order.handleExternalReplace(fileName, focusedEntry)
        } else {
            order.handleExternalDrop(fileName, known ? focusedEntry + 1 : count)
        }
    }

    // Scene files dropped from the file manager are added to the device.
    DropArea {
        id: fileDrop
        objectName: "fileDropArea"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onDropped: (drop) => {
            if (!drop.hasUrls)
                return
            panel.filesDropped(drop.urls)
            drop.accept(Qt.CopyAction)
        }
    }
    Rectangle {
        objectName: "fileDropHighlight"
        anchors.fill: parent
        visible: fileDrop.containsDrag
        color: "transparent"
        radius: 10
        border.color: EditorPalette.hover
        border.width: 2
    }

    SceneDragCard {
        id: card
        objectName: "sceneDragCard"
        parent: panel.dragLayer
        visible: false
        z: 1000
        enabled: false  // the card does not react to the pointer
    }
}
