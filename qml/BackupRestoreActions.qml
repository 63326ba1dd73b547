import QtQuick
import LanternMoth

// Back up… and Restore… for one device: the desktop's file dialogs, the change list shown
// before a restore writes, the messages after (a backup's with Open folder), and the scene
// order reloaded once the device was written (as one step of its undo history).
Item {
    id: actions

    property string devicePath
    // The scene order, reloaded once a restore wrote the device.
    property var order: null

    readonly property alias restoreState: backupState
    // Made when a backup is first opened for a restore (null until then).
    readonly property QtObject previewDialog: previewHolder.item
    readonly property alias saveDialog: saveDialog
    readonly property alias openDialog: openDialog
    readonly property bool busy: backupState.busy
    readonly property bool popupOpen: previewHolder.shown || saveDialog.opened
                                      || openDialog.opened

    function backUp() {
        saveDialog.folder = backupState.backupFolderUrl()
        saveDialog.fileName = backupState.offeredBackupName()
        saveDialog.open()
    }
    function restore() {
        openDialog.folder = backupState.backupFolderUrl()
        openDialog.open()
    }

    function showMessage(message, colour) {
        if (ErrorHandler.host)
            ErrorHandler.host.show(message, colour)
    }

    FileManager { id: fileManager }

    BackupRestoreState {
        id: backupState
        devicePath: actions.devicePath
        onBackupFinished: (message, archivePath) => {
            if (ErrorHandler.host)
                ErrorHandler.host.show(message, EditorPalette.successBar, "Open folder",
                                       () => fileManager.showFile(archivePath))
        }
        onBackupFailed: (message) => ErrorHandler.showError(actions, message)
        onPreviewReady: previewHolder.made().open()
        onRestoreRefused: (message) => ErrorHandler.showError(actions, message)
        onRestoreFinished: (message) => actions.showMessage(message, EditorPalette.successBar)
        onRestoreFailed: (message) => ErrorHandler.showError(actions, message)
        onDeviceRestored: if (actions.order) actions.order.reloadAfterRestore()
    }

    FileChooser {
        id: saveDialog
        title: "Back up the device"
        defaultSuffix: "zip"
        mode: FileChooser.SaveFile
        acceptLabel: "Save"
        nameFilters: ["Zip archives (*.zip)"]
        onAccepted: (files) => backupState.backUp(files[0])
    }
    FileChooser {
        id: openDialog
        title: "Restore a backup"
        mode: FileChooser.OpenFile
        acceptLabel: "Open"
        nameFilters: ["Zip archives (*.zip)", "All files (*)"]
        onAccepted: (files) => backupState.openBackup(files[0])
    }

    OnFirstUse {
        id: previewHolder
        sourceComponent: Component {
            RestorePreviewDialog {
                id: previewDialog
                objectName: "restorePreview"
                preview: backupState.preview
                removeAbsent: backupState.removeAbsent
                hasUnsavedChanges: actions.order !== null && actions.order.hasUnsavedChanges
                onRemoveAbsentToggled: (remove) => backupState.removeAbsent = remove
                onRestoreRequested: backupState.restore()
                onCancelled: backupState.closeBackup()
            }
        }
    }
}
