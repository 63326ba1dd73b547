import QtQuick
import QtQuick.Dialogs
import LanternMoth

// Back up… and Restore… for one device: the native file dialogs, the change list shown
// before a restore writes, the messages after, and the scene order reloaded once the device
// was written (keeping its undo history).
Item {
    id: actions

    property string devicePath
    // The scene order, reloaded once a restore wrote the device.
    property var order: null

    readonly property alias restoreState: backupState
    readonly property alias previewDialog: previewDialog
    readonly property bool busy: backupState.busy
    readonly property bool popupOpen: previewDialog.visible

    function backUp() {
        saveDialog.selectedFile = backupState.defaultBackupUrl
        saveDialog.open()
    }
    function restore() {
        openDialog.open()
    }

    function showMessage(message, colour) {
        if (ErrorHandler.host)
            ErrorHandler.host.show(message, colour)
    }

    BackupRestoreState {
        id: backupState
        devicePath: actions.devicePath
        onBackupFinished: (message) => actions.showMessage(message, EditorPalette.successBar)
        onBackupFailed: (message) => ErrorHandler.showError(actions, message)
        onPreviewReady: previewDialog.open()
        onRestoreRefused: (message) => ErrorHandler.showError(actions, message)
        onRestoreFinished: (message) => actions.showMessage(message, EditorPalette.successBar)
        onRestoreFailed: (message) => ErrorHandler.showError(actions, message)
        onDeviceRestored: if (actions.order) actions.order.reloadAfterRestore()
    }

    FileDialog {
        id: saveDialog
        title: "Back up the device"
        fileMode: FileDialog.SaveFile
        defaultSuffix: "zip"
        nameFilters: ["Zip archives (*.zip)"]
        onAccepted: backupState.backUp(selectedFile)
    }
    FileDialog {
        id: openDialog
        title: "Restore a backup"
        fileMode: FileDialog.OpenFile
        nameFilters: ["Zip archives (*.zip)", "All files (*)"]
        onAccepted: backupState.openBackup(selectedFile)
    }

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
