import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import LanternMoth

// The panel's actions on the device's scene files, with their dialogs: add files from the
// computer, copy one, delete one, save a copy elsewhere. What they write is the scene
// files state's work; this holds the questions and the file dialogs.
Item {
    id: actions

    required property SceneFilesState files

    readonly property alias addDialog: addDialog
    readonly property alias saveCopyDialog: saveCopyDialog
    readonly property alias clashDialog: clashDialog
    readonly property alias deleteQuestion: deleteQuestion
    readonly property bool dialogOpen: addDialog.visible || saveCopyDialog.visible
                                       || clashDialog.visible || deleteQuestion.visible

    signal message(string text, bool failed)

    function addScenes() {
        addDialog.open()
    }
    function duplicate(fileName) {
        files.duplicateScene(fileName)
    }
    function askDelete(fileName, label) {
        deleteQuestion.fileName = fileName
        deleteQuestion.label = label
        files.askDeleteScene(fileName)
    }
    function saveCopy(fileName) {
        saveCopyDialog.sceneFile = fileName
        saveCopyDialog.selectedFile = saveCopyDialog.currentFolder + "/" + fileName
        saveCopyDialog.open()
    }

    Connections {
        target: actions.files
        function onNameClashAsked(fileName, clashesLeft) { clashDialog.ask(fileName, clashesLeft) }
        function onDeleteSceneAsked(fileName, playlistUses) {
            if (fileName !== deleteQuestion.fileName)
                return
            deleteQuestion.uses = playlistUses
            deleteQuestion.open()
        }
        function onFilesMessage(text, failed) { actions.message(text, failed) }
    }

    FileDialog {
        id: addDialog
        objectName: "addScenesDialog"
        title: "Add scenes"
        fileMode: FileDialog.OpenFiles
        nameFilters: ["Scene files (*.json)", "All files (*)"]
        onAccepted: actions.files.addSceneFiles(selectedFiles)
    }

    FileDialog {
        id: saveCopyDialog
        objectName: "saveCopyDialog"
        property string sceneFile
        title: "Save a copy"
        fileMode: FileDialog.SaveFile
        nameFilters: ["Scene files (*.json)"]
        onAccepted: actions.files.saveSceneCopy(sceneFile, selectedFile)
    }

    NameClashDialog {
        id: clashDialog
        objectName: "nameClashDialog"
        onAnswered: (choice, forTheRest) => actions.files.answerNameClash(choice, forTheRest)
    }

    QuestionDialog {
        id: deleteQuestion
        objectName: "deleteSceneQuestion"
        property string fileName
        property string label
        property int uses: 0
        question: "Delete " + label + " from the device?"
                  + (uses === 0 ? ""
                     : uses === 1 ? "\n\nIt is used once in the playlist; that entry will be removed and the playlist saved."
                     : "\n\nIt is used " + uses + " times in the playlist; those entries will be removed and the playlist saved.")
        // Cancel first, so that the focus (and Enter) starts on the answer that keeps the file.
        answers: [
            { name: "deleteCancelButton", text: "Cancel" },
            { name: "deleteButton", text: "Delete" }
        ]
        onAnswered: (name) => {
            if (name === "deleteButton")
                actions.files.deleteScene(fileName)
        }
    }
}
