import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import LanternMoth
import "reveal.js" as Reveal

// The screen of one device: reads the device's tree behind a progress indicator, then
// shows the device's body in a scrolling area; when the device cannot be read it says
// why and offers to try again. Its app bar undoes, redoes and reloads the scene order,
// and leaving with unsaved changes asks first.
Page {
    id: page

    Accessible.role: Accessible.Pane
    Accessible.name: page.deviceTitle
    Accessible.ignored: !visible

    required property string devicePath
    required property string deviceName
    // The devices the home screen lists now ({path, …}); null when not known, and then the
    // device counts as present.
    property var homeDevices: null

    readonly property bool deviceListed: homeDevices === null
                                         || homeDevices.some(d => d.path === page.devicePath)
    // Listed, and not its drive's folder left empty where the drive was mounted (which a
    // search lists by its name all the same).
    readonly property bool devicePresent: deviceListed
                                          && !(body.item && body.item.detailView.session.mountPointLeft)
    // The title the home screen shows for the device (with its folder when another device
    // reads the same); the last one known while the device is gone.
    property string deviceTitle: deviceName
    function followTitle() {
        const listed = homeDevices ? homeDevices.find(d => d.path === page.devicePath) : undefined
        if (listed && listed.title)
            deviceTitle = listed.title
    }
    onHomeDevicesChanged: followTitle()
    Component.onCompleted: {
        followTitle()
        showRemovedNotice()
    }
    // The notice is an alert: it joins the accessibility tree before it shows, so that
    // its showing is reported (and read out), and leaves it once hidden.
    onDevicePresentChanged: showRemovedNotice()
    function showRemovedNotice() {
        if (!devicePresent) {
            removedText.Accessible.ignored = false
            removedNotice.visible = true
        } else {
            removedNotice.visible = false
            removedText.Accessible.ignored = true
        }
    }
    // The room the pinned Save line takes at the bottom (message bars show above it).
    readonly property real bottomBarHeight: body.item ? body.item.detailView.barRoom : 0
    // The scene order, once the device's body is shown.
    readonly property var order: body.item ? body.item.detailView.order : null
    readonly property bool hasUnsavedChanges: order !== null && order.hasUnsavedChanges
    // The width from which the app bar shows "Back up…" and "Restore…" beside the title;
    // a narrower window leaves the title the room, and the ⋮ menu holds them either way.
    readonly property int roomForTextActions: 1000
    // A dialog or popup of this screen is open: Esc is its own then.
    readonly property bool popupOpen: leaveQuestionHolder.shown || reloadQuestionHolder.shown
        || backupRestore.popupOpen
        || (body.item !== null && body.item.detailView.popupOpen)

    // The screen's questions, made when first asked (null until then).
    readonly property QtObject leaveQuestion: leaveQuestionHolder.item
    readonly property QtObject reloadQuestion: reloadQuestionHolder.item
    readonly property alias backupActions: backupRestore

    // What runs once the user has answered the leave question (or at once when nothing is
    // unsaved); `leaveAfterSave` is set while a save the user asked for on the way out runs.
    property var pendingLeave: null
    property bool leaveAfterSave: false

    // The ⋮ menu asks the window to show its keys.
    signal shortcutsRequested()

    // Leaves by `leave` (going back, closing the window) once unsaved changes are saved
    // or discarded, or at once when there are none.
    function requestLeave(leave) {
        if (!hasUnsavedChanges) {
            leave()
            return
        }
        pendingLeave = leave
        leaveQuestionHolder.made().open()
    }

    function goBack() {
        requestLeave(() => page.StackView.view.pop())
    }

    function reload() {
        if (!order)
            return
        if (hasUnsavedChanges)
            reloadQuestionHolder.made().open()
        else
            order.loadOrderFromDevice()
    }

    header: Column {
        AppBar {
            width: parent.width
            title: page.deviceTitle
            showBack: true
            onBackClicked: page.goBack()

            AppBarAction {
                objectName: "undoButton"
                iconKind: "undo"
                enabled: page.order !== null && page.order.canUndo && !page.order.isSaving
                toolTip: page.order && page.order.canUndo ? page.order.undoText : "Undo"
                onClicked: page.order.undo()
            }
            AppBarAction {
                objectName: "redoButton"
                iconKind: "redo"
                enabled: page.order !== null && page.order.canRedo && !page.order.isSaving
                toolTip: page.order && page.order.canRedo ? page.order.redoText : "Redo"
                onClicked: page.order.redo()
            }
            AppBarAction {
                objectName: "reloadButton"
                iconKind: "refresh"
                enabled: page.order !== null && !page.order.isSaving && page.devicePresent
                toolTip: "Reload from the device"
                onClicked: page.reload()
            }
            AppBarAction {
                objectName: "ejectButton"
                iconKind: "eject"
                visible: DeviceEject.mountPoints.indexOf(page.devicePath) >= 0
                enabled: page.devicePresent && DeviceEject.ejecting.indexOf(page.devicePath) < 0
                toolTip: "Eject"
                onClicked: pageEject.start()
            }
            AppBarAction {
                objectName: "backUpButton"
                visible: page.width >= page.roomForTextActions
                display: AbstractButton.TextOnly
                font.capitalization: Font.MixedCase
                toolTip: "Back up…"
                enabled: page.devicePresent && !backupRestore.busy
                onClicked: backupRestore.backUp()
            }
            AppBarAction {
                objectName: "restoreButton"
                visible: page.width >= page.roomForTextActions
                display: AbstractButton.TextOnly
                font.capitalization: Font.MixedCase
                toolTip: "Restore…"
                enabled: page.devicePresent && !backupRestore.busy
                         && !(page.order !== null && page.order.isSaving)
                onClicked: backupRestore.restore()
            }
            DeviceOverflowButton {
                screen: page
                backups: backupRestore
                files: pageFiles
            }
        }
        InterruptedRestoreBar {
            objectName: "interruptedRestoreBar"
            width: parent.width
            restoreState: backupRestore.restoreState
        }
        // The page keeps its state while its device is gone, and says so.
        Rectangle {
            id: removedNotice
            objectName: "deviceRemovedNotice"
            width: parent.width
            visible: false
            height: visible ? removedText.implicitHeight + 20 : 0
            color: "#FFF8E1"
            Label {
                id: removedText
                // Placed by position and width, not by filling the notice: the notice's
                // height follows the text's, so filling it would make a binding loop.
                x: 24
                y: 10
                width: parent.width - 34
                text: "The device was removed. Your changes are kept: plug it back in to save."
                color: "#5D4037"
                wrapMode: Text.Wrap
                verticalAlignment: Text.AlignVCenter
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
                Accessible.ignored: true
            }
        }
    }

    Shortcut {
        sequences: ["Ctrl+Z"]
        enabled: page.order !== null && !page.popupOpen
        onActivated: page.order.undo()
    }
    Shortcut {
        sequences: ["Ctrl+Shift+Z", "Ctrl+Y"]  // each key once: a key bound twice does nothing
        enabled: page.order !== null && !page.popupOpen
        onActivated: page.order.redo()
    }
    Shortcut {
        sequences: ["F5", "Ctrl+R"]
        enabled: page.order !== null && !page.popupOpen && page.devicePresent
        onActivated: page.reload()
    }
    Shortcut {
        sequences: ["Alt+Left", "Esc"]
        enabled: !page.popupOpen && page.StackView.status === StackView.Active
        onActivated: page.goBack()
    }
    // Backspace goes back too, unless it is deleting typed text.
    Shortcut {
        sequence: "Backspace"
        enabled: !page.popupOpen && page.StackView.status === StackView.Active
                 && !(page.Window.activeFocusItem && page.Window.activeFocusItem.cursorPosition !== undefined)
        onActivated: page.goBack()
    }

    Connections {
        target: page.order
        function onSaveSucceeded() {
            if (!page.leaveAfterSave)
                return
            page.leaveAfterSave = false
            const leave = page.pendingLeave
            page.pendingLeave = null
            if (leave)
                leave()
        }
        function onSaveFailed() {
            page.leaveAfterSave = false
        }
        function onPlaylistChangedOnDevice() {
            // The user decides about the device's playlist first; leaving waits for them.
            page.leaveAfterSave = false
        }
    }

    // Once the screen is on its way out, the leave question gives the keyboard back to the
    // screen below (the home screen's tile) instead of to the entry it was asked over,
    // which goes with this screen and would take the keyboard with it.
    StackView.onDeactivating: if (leaveQuestion) leaveQuestion.returnFocusTo = null

    OnFirstUse {
        id: leaveQuestionHolder
        sourceComponent: Component {
            QuestionDialog {
                id: leaveQuestion
                objectName: "leaveQuestion"
                question: "Save changes to the scene order?"
                answers: [
                    { name: "saveAnswer", text: "Save" },
                    { name: "discardAnswer", text: "Discard" },
                    { name: "cancelAnswer", text: "Cancel" }
                ]
                onAnswered: (name) => {
                    if (name === "saveAnswer") {
                        page.leaveAfterSave = true
                        page.order.saveChanges()
                    } else if (name === "discardAnswer") {
                        const leave = page.pendingLeave
                        page.pendingLeave = null
                        leave()
                    } else {
                        page.pendingLeave = null
                    }
                }
            }
        }
    }

    OnFirstUse {
        id: reloadQuestionHolder
        sourceComponent: Component {
            QuestionDialog {
                id: reloadQuestion
                objectName: "reloadQuestion"
                question: "Discard changes and load the device's playlist?"
                answers: [
                    { name: "reloadAnswer", text: "Discard and load" },
                    { name: "cancelAnswer", text: "Cancel" }
                ]
                onAnswered: (name) => {
                    if (name === "reloadAnswer")
                        page.order.loadOrderFromDevice()
                }
            }
        }
    }

    PageEject {
        id: pageEject
        page: page
    }
    FileManager {
        id: pageFiles
    }

    BackupRestoreActions {
        id: backupRestore
        devicePath: page.devicePath
        order: page.order
    }

    DeviceDetailPageState {
        id: pageState
        devicePath: page.devicePath
    }

    PacedBusyIndicator {
        objectName: "summaryProgress"
        anchors.centerIn: parent
        visible: pageState.status === DeviceDetailPageState.Pending
        running: visible
        Accessible.ignored: !visible
    }

    ColumnLayout {
        objectName: "failureView"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 560)
        visible: pageState.status === DeviceDetailPageState.Failed
        spacing: 16

        ErrorIcon {
            objectName: "failureIcon"
            Layout.alignment: Qt.AlignHCenter
            size: 64
        }
        Heading {
            objectName: "failureHeading"
            Layout.alignment: Qt.AlignHCenter
            text: "Failed to read device"
            font.pixelSize: 22
            font.bold: true
        }
        Label {
            objectName: "failureMessage"
            Layout.fillWidth: true
            text: pageState.errorMessage
            color: Theme.errorText
            font.pixelSize: 15
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Accessible.ignored: !visible
        }
        Button {
            objectName: "retryButton"
            Layout.alignment: Qt.AlignHCenter
            text: "Retry"
            // Material would draw the label in capitals.
            font.capitalization: Font.MixedCase
            highlighted: true
            Accessible.ignored: !visible
            Accessible.onPressAction: pageState.retry()
            Keys.onReturnPressed: pageState.retry()
            onClicked: pageState.retry()
        }
    }

    // Made when a summary arrives, so the body starts fresh with each walk.
    Loader {
        id: body
        anchors.fill: parent
        active: pageState.status === DeviceDetailPageState.Ready
        sourceComponent: Flickable {
            id: scroller
            // The pinned unsaved-changes bar covers the bottom of the view: what is brought
            // into view must end above it.
            readonly property real revealInset: page.bottomBarHeight
            // The bar takes its room once it is laid out, after the edit that shows it has
            // brought the keyboard's item into view: an item in view that it now covers is
            // brought up above it (one scrolled out of view stays where it is).
            onRevealInsetChanged: {
                const item = Window.activeFocusItem
                if (revealInset <= 0 || !item)
                    return
                for (let p = item.parent; p; p = p.parent) {
                    if (p === contentItem) {
                        const top = item.mapToItem(scroller, 0, 0).y
                        if (top < height && top + item.height > height - revealInset)
                            Reveal.reveal(item)
                        return
                    }
                }
            }
            objectName: "detailScroller"

            readonly property int margin: 24
            readonly property alias detailView: detailView

            clip: true
            contentWidth: width
            contentHeight: detailView.height + 2 * margin
            boundsBehavior: Flickable.StopAtBounds

            // Shown whenever the screen can scroll, and only then.
            ScrollBar.vertical: ScrollBar {
                id: scrollBar
                objectName: "detailScrollBar"
                policy: scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn
                                                                 : ScrollBar.AlwaysOff
                Accessible.ignored: policy === ScrollBar.AlwaysOff
            }

            CommonDetailView {
                id: detailView
                objectName: "commonDetailView"
                longWorkRunning: backupRestore.busy
                x: scroller.margin
                y: scroller.margin
                // Kept clear of the scrollbar on the right.
                width: scroller.width - 2 * scroller.margin
                       - (scrollBar.policy === ScrollBar.AlwaysOn ? scrollBar.width : 0)
                // Side by side from a window 1200 wide.
                wideLayout: page.width >= 1200
                viewportHeight: scroller.height - 2 * scroller.margin
                // Save and Reset stay in sight wherever the screen is scrolled to.
                pinnedBottom: scroller.contentY + scroller.height - scroller.margin
                devicePath: page.devicePath
                summary: pageState.summary
                // The session follows the device while it is listed, so that it sees its
                // drive mounted again where the drive left its folder.
                deviceAvailable: page.deviceListed
                // Not while the device is gone: its empty mount point would read as empty.
                onUsageMayHaveChanged: if (page.devicePresent) pageState.refreshUsage()
            }
        }
    }
}
