import QtQuick
import QtQuick.Controls
import LanternMoth

// The panel's actions on the device's scene files, with their dialogs: add files from the
// computer, copy one, delete one, save a copy elsewhere. What they write is the scene
// files state's work; this holds the questions and the desktop's file dialogs.
Item {
    id: actions

    required property SceneFilesState files

    readonly property alias addDialog: addDialog
    readonly property alias saveCopyDialog: saveCopyDialog
    // The questions, made when first asked (null until then).
    readonly property QtObject clashDialog: clashHolder.item
    readonly property QtObject deleteQuestion: deleteQuestionHolder.item
    readonly property bool dialogOpen: addDialog.opened || saveCopyDialog.opened
                                       || clashHolder.shown || deleteQuestionHolder.shown

    signal message(string text, bool failed)
    // Something was written on the computer at `path`: the message offers its folder.
    signal savedOnComputer(string text, string path)

    function addScenes() {
        addDialog.open()
    }
    function duplicate(fileName) {
        files.duplicateScene(fileName)
    }
    function askDelete(fileName, label) {
        const question = deleteQuestionHolder.made()
        question.fileName = fileName
        question.label = label
        files.askDeleteScene(fileName)
    }
    function saveCopy(fileName) {
        saveCopyDialog.sceneFile = fileName
        saveCopyDialog.fileName = fileName
        saveCopyDialog.open()
    }
    function showFile(path) {
        fileManager.showFile(path)
    }

    FileManager { id: fileManager }

    Connections {
        target: actions.files
        function onNameClashAsked(fileName, clashesLeft) {
            clashHolder.made().ask(fileName, clashesLeft)
        }
        function onDeleteSceneAsked(fileName, playlistUses) {
            const question = deleteQuestionHolder.item
            if (!question || fileName !== question.fileName)
                return
            question.uses = playlistUses
            question.open()
        }
        function onFilesMessage(text, failed) { actions.message(text, failed) }
        function onCopySaved(text, path) { actions.savedOnComputer(text, path) }
    }

    FileChooser {
        id: addDialog
        objectName: "addScenesDialog"
        title: "Add scenes"
        mode: FileChooser.OpenFiles
        acceptLabel: "Add"
        nameFilters: ["Scene files (*.json)", "All files (*)"]
        onAccepted: (files) => actions.files.addSceneFiles(files)
    }

    FileChooser {
        id: saveCopyDialog
        objectName: "saveCopyDialog"
        property string sceneFile
        title: "Save a copy"
        defaultSuffix: "json"
        mode: FileChooser.SaveFile
        acceptLabel: "Save"
        nameFilters: ["Scene files (*.json)"]
        onAccepted: (files) => actions.files.saveSceneCopy(sceneFile, files[0])
    }

    OnFirstUse {
        id: clashHolder
        sourceComponent: Component {
            NameClashDialog {
                id: clashDialog
                objectName: "nameClashDialog"
                onAnswered: (choice, forTheRest) => actions.files.answerNameClash(choice, forTheRest)
            }
        }
    }

    OnFirstUse {
        id: deleteQuestionHolder
        sourceComponent: Component {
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
    }
}
