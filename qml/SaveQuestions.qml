import QtQuick
import QtQuick.Controls
import LanternMoth

// The popups of a save of the scene order: the two questions it may ask before it writes
// (another playlist on the device than the one loaded; a damaged one to replace) and what
// holds the screen while it writes. Each is made when it is first needed.
Item {
    id: questions

    required property SceneOrderState order

    // Null until first asked.
    readonly property QtObject playlistChangedDialog: playlistChangedHolder.item
    readonly property QtObject replaceDamagedDialog: replaceDamagedHolder.item
    readonly property QtObject saveProgress: saveProgressHolder.item
    // One of them is on the screen.
    readonly property bool shown: playlistChangedHolder.shown || replaceDamagedHolder.shown
                                  || saveProgressHolder.shown

    Connections {
        target: questions.order
        function onPlaylistChangedOnDevice() { playlistChangedHolder.made().open() }
        function onDamagedPlaylistReplaceAsked() { replaceDamagedHolder.made().open() }
    }

    // Save found another playlist on the device than the one this editor loaded: nothing
    // is written until the user says which one wins.
    OnFirstUse {
        id: playlistChangedHolder
        sourceComponent: Component {
            QuestionDialog {
                id: playlistChangedDialog
                objectName: "playlistChangedDialog"
                question: "The playlist on the device has changed since it was opened"
                answers: [
                    { name: "changedCancelButton", text: "Cancel" },
                    { name: "loadFromDeviceButton", text: "Load from device" },
                    { name: "overwriteButton", text: "Overwrite" }
                ]
                onAnswered: (name) => {
                    if (name === "loadFromDeviceButton")
                        questions.order.loadOrderFromDevice()
                    else if (name === "overwriteButton")
                        questions.order.overwriteDeviceOrder()
                }
            }
        }
    }

    // A save over a playlist that cannot be read replaces it: only with the user's yes.
    OnFirstUse {
        id: replaceDamagedHolder
        sourceComponent: Component {
            QuestionDialog {
                id: replaceDamagedDialog
                objectName: "replaceDamagedDialog"
                question: "Replace the damaged playlist?\n\nWhat it holds now is overwritten with this order."
                answers: [
                    { name: "replaceCancelButton", text: "Cancel" },
                    { name: "replaceButton", text: "Replace" }
                ]
                onAnswered: (name) => {
                    if (name === "replaceButton")
                        questions.order.replaceDamagedPlaylist()
                }
            }
        }
    }

    // Holds the screen while the playlist is written; closed by the save itself.
    OnFirstUse {
        id: saveProgressHolder
        readonly property bool wanted: questions.order.isSaving && !questions.order.saveUnanswered
        onWantedChanged: if (wanted) made()
        sourceComponent: Component {
            Popup {
                id: saveProgress
                objectName: "saveProgress"
                parent: Overlay.overlay
                anchors.centerIn: parent
                modal: true
                closePolicy: Popup.NoAutoClose
                // Gives way when the device does not answer; Save stays disabled meanwhile.
                visible: saveProgressHolder.wanted
                padding: 24
                contentItem: PacedBusyIndicator { running: true }
            }
        }
    }
}
