import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import LanternMoth

// What a restore will change, shown before anything is written: the scenes added,
// replaced (with both names when they differ), left alone and, only when the user ticks
// the box, removed; and the playlist before and after. "Restore" writes, "Cancel" or Esc
// leaves the device as it is.
Dialog {
    id: dialog

    // BackupRestoreState.preview.
    property var preview: ({})
    property bool removeAbsent: false
    // The editor holds order changes that the restored playlist replaces.
    property bool hasUnsavedChanges: false
    signal removeAbsentToggled(bool remove)
    signal restoreRequested()
    signal cancelled()

    property bool _restoring: false

    readonly property var added: preview.added || []
    readonly property var replaced: preview.replaced || []
    readonly property var unchanged: preview.unchanged || []
    readonly property var removable: preview.removable || []

    function sceneText(scene) {
        return scene.label === scene.fileName ? scene.fileName
                                              : scene.label + "  (" + scene.fileName + ")"
    }
    function replacedText(scene) {
        if (scene.formerLabel === scene.label)
            return sceneText(scene)
        return scene.formerLabel + "  \u2192  " + scene.label + "  (" + scene.fileName + ")"
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.CloseOnEscape
    width: Math.min(640, parent ? parent.width - 32 : 640)
    height: Math.min(implicitHeight, parent ? parent.height - 32 : implicitHeight)
    title: "Restore " + (preview.archiveName || "backup") + "?"
    onAboutToShow: _restoring = false
    onClosed: if (!_restoring) cancelled()

    contentItem: ScrollView {
        id: scroller
        objectName: "changeListScroller"
        clip: true
        contentWidth: availableWidth
        implicitHeight: changes.implicitHeight

        ColumnLayout {
            id: changes
            objectName: "changeList"
            width: scroller.availableWidth
            spacing: 6

            Label {
                Layout.fillWidth: true
                text: "Backup made " + (dialog.preview.created || "") + ". Nothing on the device has changed yet."
                      + (dialog.added.length + dialog.replaced.length === 0 && !dialog.preview.playlistChanges
                         ? " The device already holds every file of this backup." : "")
                color: Theme.mutedText
                wrapMode: Text.Wrap
            }
            Label {
                objectName: "unsavedNotice"
                Layout.fillWidth: true
                visible: dialog.hasUnsavedChanges
                text: "The unsaved changes to the scene order give way to the backup's playlist; Undo can still bring them back."
                color: Theme.errorText
                wrapMode: Text.Wrap
            }

            RestoreChangeSection {
                objectName: "addedSection"
                heading: "Scenes added"
                lines: dialog.added.map(s => dialog.sceneText(s))
            }
            RestoreChangeSection {
                objectName: "replacedSection"
                heading: "Scenes replaced"
                lines: dialog.replaced.map(s => dialog.replacedText(s))
            }
            RestoreChangeSection {
                objectName: "unchangedSection"
                heading: "Scenes left alone"
                lines: dialog.unchanged.map(s => dialog.sceneText(s))
                muted: true
            }
            CheckBox {
                id: removeBox
                objectName: "removeAbsentBox"
                visible: dialog.removable.length > 0
                text: "Also remove scenes that are not in the backup (" + dialog.removable.length + ")"
                checked: dialog.removeAbsent
                onToggled: dialog.removeAbsentToggled(checked)
            }
            RestoreChangeSection {
                objectName: "removedSection"
                heading: "Scenes removed"
                visible: dialog.removeAbsent && dialog.removable.length > 0
                lines: dialog.removable.map(s => dialog.sceneText(s))
                warning: true
            }
            Heading {
                objectName: "playlistHeading"
                Layout.topMargin: 8
                text: dialog.preview.playlistChanges ? "Playlist" : "Playlist (unchanged)"
                font.bold: true
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 16
                RestoreChangeSection {
                    objectName: "playlistBefore"
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 1
                    heading: "Now"
                    emptyText: dialog.preview.playlistBeforeReadable === false
                               ? "(cannot be read)" : "(empty)"
                    lines: dialog.preview.playlistBefore || []
                    numbered: true
                    alwaysShown: true
                }
                RestoreChangeSection {
                    objectName: "playlistAfter"
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 1
                    heading: "After the restore"
                    emptyText: dialog.preview.playlistAfterReadable === false
                               ? "(as backed up; it cannot be read)" : "(empty)"
                    lines: dialog.preview.playlistAfter || []
                    numbered: true
                    alwaysShown: true
                }
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "restoreButton"
            text: "Restore"
            highlighted: true
            font.capitalization: Font.MixedCase
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            Accessible.onPressAction: clicked()
        }
        Button {
            objectName: "cancelRestoreButton"
            text: "Cancel"
            flat: true
            font.capitalization: Font.MixedCase
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            Accessible.onPressAction: clicked()
        }
    }
    onAccepted: {
        _restoring = true
        restoreRequested()
    }
}
