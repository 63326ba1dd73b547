// The scene order editor's state for the views: the working and stored orders with their
// marks, the two loads from the device (the playlist's order and the scenes folder's
// files) and the save. Device work runs on the device's own threads; results for an
// editor that is gone, or that came after the device was reported as not responding, are
// dropped.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QVariantList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <string>

#include "device_attempt.h"
#include "editor/scene_edit_start.h"
#include "editor/scene_order_loading.h"
#include "files/scene_file_actions.h"
#include "editor/scene_order_editor.h"
#include "scene_order_model.h"
#include "shown_answers.h"

namespace lanternmoth {

class CommonDetailViewState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

public:
    enum LoadState { Pending, Failed, Done };
    Q_ENUM(LoadState)

private:
    Q_PROPERTY(QString devicePath READ devicePath WRITE setDevicePath NOTIFY devicePathChanged)
    Q_PROPERTY(LoadState orderLoadState READ orderLoadState NOTIFY loadsChanged)
    Q_PROPERTY(QString orderLoadError READ orderLoadError NOTIFY loadsChanged)
    // Why the device's playlist cannot be read, in the user's words; "" when it can, or
    // when there is none. A save then replaces it, once the user agreed.
    Q_PROPERTY(QString playlistProblem READ playlistProblem NOTIFY loadsChanged)
    // The playlist cannot be read because of what it holds: a new one may replace it.
    Q_PROPERTY(bool playlistReplaceable READ playlistReplaceable NOTIFY loadsChanged)
    // The playlist and its scenes folder were read, so an empty order is an empty playlist.
    Q_PROPERTY(bool playlistRead READ playlistRead NOTIFY loadsChanged)
    Q_PROPERTY(LoadState availableLoadState READ availableLoadState NOTIFY loadsChanged)
    Q_PROPERTY(QString availableLoadError READ availableLoadError NOTIFY loadsChanged)
    Q_PROPERTY(QStringList availableScenes READ availableScenes NOTIFY availableScenesChanged)
    // Whether there is a working order at all (none until a non-empty one was loaded).
    Q_PROPERTY(bool hasOrder READ hasOrder NOTIFY stateChanged)
    // The working order, each entry as {name, file, changed, label, editable, missing,
    // damage}; file is "" when unknown; label and editable are the name and false until
    // answered; missing entries are in the playlist with no scene file on the device;
    // damage says why the gadget cannot play the entry's file ("" when it can).
    Q_PROPERTY(QVariantList entries READ entries NOTIFY stateChanged)
    // The same entries as a list model for the order list.
    Q_PROPERTY(QAbstractItemModel* orderModel READ orderModel CONSTANT)
    // Per available file name: {title, isTextAnimation, text, dragLabel, damage,
    // sharesLabel: another row's first line reads the same}, once
    // answered; damage says why the gadget cannot play the file ("" when it can).
    Q_PROPERTY(QVariantMap availableAnswers READ availableAnswers NOTIFY answersChanged)
    // Counts answer updates, so that a row can re-ask availableAnswer() for its own file
    // without converting every row's answers.
    Q_PROPERTY(int answersRevision READ answersRevision NOTIFY answersChanged)
    Q_PROPERTY(int entryCount READ entryCount NOTIFY stateChanged)
    Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges NOTIFY stateChanged)
    Q_PROPERTY(int pendingDeleteIndex READ pendingDeleteIndex NOTIFY stateChanged)
    Q_PROPERTY(
        int hoverInsertIndex READ hoverInsertIndex WRITE setHoverInsertIndex NOTIFY stateChanged)
    // A save is under way: Save stays disabled until it ends, even after its progress gave
    // way to "The device is not responding." (saveUnanswered).
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(bool saveUnanswered READ saveUnanswered NOTIFY isSavingChanged)
    // Undo and redo of the working order, with what they would take back or do again
    // ("Undo move of Sunrise"); empty when there is nothing to undo or redo.
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY stateChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY stateChanged)
    Q_PROPERTY(QString undoText READ undoText NOTIFY stateChanged)
    Q_PROPERTY(QString redoText READ redoText NOTIFY stateChanged)
    // A text edit is being written to its scene file.
    Q_PROPERTY(bool isUpdatingScene READ isUpdatingScene NOTIFY isUpdatingSceneChanged)
    // Every row shows the answers of the working order as it stands (none pending).
    Q_PROPERTY(bool rowsAnswered READ rowsAnswered NOTIFY answersChanged)
    // A scene file is being added, copied, deleted or saved elsewhere.
    Q_PROPERTY(bool isChangingFiles READ isChangingFiles NOTIFY isChangingFilesChanged)
    // The box of the order list: a tap-down inside it keeps an armed entry armed.
    Q_PROPERTY(QQuickItem* listArea READ listArea WRITE setListArea NOTIFY listAreaChanged)
    // The whole editor: every press inside it reaches handleGlobalTapDown before the
    // control under the pointer handles it (which still gets it).
    Q_PROPERTY(QQuickItem* tapArea READ tapArea WRITE setTapArea NOTIFY tapAreaChanged)

public:
    explicit CommonDetailViewState(QObject* parent = nullptr);

    QString devicePath() const { return _devicePath; }
    void setDevicePath(const QString& path);
    LoadState orderLoadState() const { return _orderLoad; }
    QString orderLoadError() const { return _orderLoadError; }
    QString playlistProblem() const { return _playlistProblem; }
    bool playlistRead() const { return _playlistRead; }
    bool playlistReplaceable() const { return _playlistReplaceable; }
    LoadState availableLoadState() const { return _availableLoad; }
    QString availableLoadError() const { return _availableLoadError; }
    QStringList availableScenes() const { return _availableScenes; }
    bool hasOrder() const { return _editor.currentOrder().has_value(); }
    QVariantList entries() const;
    QAbstractItemModel* orderModel() { return &_orderModel; }
    QVariantMap availableAnswers() const;
    int answersRevision() const { return _answersRevision; }
    Q_INVOKABLE QVariantMap availableAnswer(const QString& fileName) const;
    int entryCount() const {
        return _editor.currentOrder() ? static_cast<int>(_editor.currentOrder()->size()) : 0;
    }
    bool hasUnsavedChanges() const { return _editor.hasUnsavedChanges(); }
    int pendingDeleteIndex() const { return _editor.pendingDeleteIndex().value_or(-1); }
    int hoverInsertIndex() const { return _editor.hoverInsertIndex().value_or(-1); }
    void setHoverInsertIndex(int index);
    bool isSaving() const { return _isSaving; }
    bool saveUnanswered() const { return _saveUnanswered; }
    bool isUpdatingScene() const { return _updatingEdit.has_value(); }
    bool canUndo() const { return _editor.history().canUndo(); }
    bool canRedo() const { return _editor.history().canRedo(); }
    QString undoText() const;
    QString redoText() const;
    bool rowsAnswered() const { return _rowsAnswered; }
    bool isChangingFiles() const { return _changingFiles; }
    QQuickItem* listArea() const { return _listArea; }
    void setListArea(QQuickItem* item);
    QQuickItem* tapArea() const { return _tapArea; }
    void setTapArea(QQuickItem* item);

    const SceneOrderEditor& editor() const { return _editor; }

    Q_INVOKABLE void onReorder(int from, int to);
    Q_INVOKABLE void toggleOrDeleteAt(int index);
    Q_INVOKABLE void clearPendingDelete();
    // A press anywhere in the editor, in screen coordinates.
    Q_INVOKABLE void handleGlobalTapDown(QPointF screenPosition);
    Q_INVOKABLE void handleExternalDrop(const QString& fileName, int position);
    Q_INVOKABLE void handleExternalReplace(const QString& fileName, int position);
    // Writes the working order unless the playlist changed on the device since the
    // editor loaded it; then nothing is written and playlistChangedOnDevice asks. Over a
    // playlist that cannot be read nothing is written either: damagedPlaylistReplaceAsked
    // asks first, and replaceDamagedPlaylist is the user's yes.
    Q_INVOKABLE void saveChanges();
    Q_INVOKABLE void replaceDamagedPlaylist();
    // The user's answers to that question: save this order over the device's, or drop
    // this editor's changes and show the device's.
    Q_INVOKABLE void overwriteDeviceOrder();
    Q_INVOKABLE void loadOrderFromDevice();
    Q_INVOKABLE void resetChanges();
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    // Both orders from the device again (unsaved order edits are dropped), then both loads.
    Q_INVOKABLE void refreshSceneData();
    // The same after a restore wrote the device, keeping the undo history.
    Q_INVOKABLE void reloadAfterRestore();

    // The text edit flow: looks up on the device what the dialog starts from and asks for
    // it with editRequested. saveEdit writes the dialog's name and text into that scene's
    // own file (nothing when neither changed), then editFinished closes the dialog, or
    // editFailed tells it why; the working order and its marks stay as they are.
    Q_INVOKABLE void editEntry(int index);
    Q_INVOKABLE void editAvailableScene(const QString& fileName);
    // `nameEdited` and `textEdited` say which fields the user changed.
    Q_INVOKABLE void saveEdit(const QString& name, const QString& text, bool nameEdited,
                              bool textEdited);
    // The dialog closed without saving; a write already under way still completes.
    Q_INVOKABLE void cancelEdit();

    // Scene files of the device. Offered files are checked first; each name the device
    // has already is asked about with nameClashAsked, answered by answerNameClash with
    // "replace", "keepBoth", "skip" or "cancel" (the whole batch), for the rest too when
    // `forTheRest`. A copy of a text scene opens the text edit dialog on the copy. A
    // deletion is asked about with deleteSceneAsked first. Each ends with filesMessage.
    Q_INVOKABLE void addSceneFiles(const QList<QUrl>& files);
    Q_INVOKABLE void answerNameClash(const QString& choice, bool forTheRest);
    Q_INVOKABLE void duplicateScene(const QString& fileName);
    Q_INVOKABLE void askDeleteScene(const QString& fileName);
    Q_INVOKABLE void deleteScene(const QString& fileName);
    Q_INVOKABLE void saveSceneCopy(const QString& fileName, const QUrl& destination);

    bool eventFilter(QObject* watched, QEvent* event) override;

    void classBegin() override {}
    void componentComplete() override;

signals:
    void devicePathChanged();
    void loadsChanged();
    // Only when the list itself changes: the panel rebuilds its rows on it.
    void availableScenesChanged();
    void stateChanged();
    void isSavingChanged();
    void isUpdatingSceneChanged();
    void listAreaChanged();
    void tapAreaChanged();
    void saveSucceeded(const QString& message);
    void saveFailed(const QString& message);
    void answersChanged();
    void playlistChangedOnDevice();
    // A dropped scene was put into the order (or replaced an entry) at `index`.
    void entryPlaced(int index);
    void damagedPlaylistReplaceAsked();
    // A save, a text edit or a reload went to the device: the disk usage figures may be
    // out of date.
    void usageMayHaveChanged();
    void editRequested(const QString& initialName, const QString& currentText);
    void editFinished();
    void editFailed(const QString& message);
    // A text edit failed after its dialog was closed.
    void updateFailed(const QString& message);
    void isChangingFilesChanged();
    void nameClashAsked(const QString& fileName, int clashesLeft);
    // `playlistUses`: the playlist entries that stand only for the file.
    void deleteSceneAsked(const QString& fileName, int playlistUses);
    void filesMessage(const QString& message, bool failed);

private:
    void watchPressesIn(QQuickWindow* window);
    // Both loads and every row's answers from one look at the device.
    void reloadFromDevice(bool keepHistory);
    void startLoads();
    void save(bool overwrite, bool replaceDamaged);
    // What a look at the device said about its playlist.
    void takePlaylistState(const LoadedOrder& loaded);
    void requestEdit(std::function<SceneEditStart()> lookUp);
    // Runs one change of the device's scene files; `then` gets its result on the UI thread.
    // A failure is worded for the user behind `failurePrefix`.
    template <typename Work, typename Then>
    void changeFiles(const char* failurePrefix, Work work, Then then);
    void askNextNameClash();
    // The scenes folder's files read again after files were added; the order stays.
    void reloadAvailableScenes();
    void writeOfferedFiles();
    // A finished text edit: the entries of the rewritten file show its new name.
    void sceneUpdated(const TextUpdateOutcome& outcome, const SceneEditStart& edit);
    // Emits stateChanged and asks for the rows' answers again.
    void changed();
    void answerRows();
    // The scenes folder's files, or nothing when the load failed with `failure`.
    void setAvailableScenes(std::optional<QStringList> scenes, const QString& failure);
    // The device did not answer a load in time: both lists say so in their place.
    void showLoadSilence();
    // After a load: one redraw for the order the editor took from it (`orderReplaced`) and
    // the rows' answers it gave, shown when they are for the order the editor holds
    // (`answersFit`), else the rows are asked again.
    void showLoadedRows(PreparedRefresh loaded, bool orderReplaced, bool answersFit);
    // Swaps in new answers; true when the entries' differ from those shown (the caller
    // redraws them).
    bool installAnswers(const ShownAnswers& answers);
    template <typename Apply>
    void lookUpDroppedScene(const QString& fileName, Apply apply);

    QString _devicePath;
    SceneOrderEditor _editor;
    SceneOrderModel _orderModel;
    LoadState _orderLoad = Pending;
    QString _orderLoadError;
    QString _playlistProblem;
    bool _playlistRead = false;
    bool _playlistReplaceable = false;
    LoadState _availableLoad = Pending;
    QString _availableLoadError;
    QStringList _availableScenes;
    // A load's result is applied only when no newer load has started.
    int _loadGeneration = 0;
    std::vector<SceneOrderModel::Row> rows() const;
    // The rows a load made for the order it replaced, for the model's next update.
    std::optional<std::vector<SceneOrderModel::Row>> _preparedRows;

    // Answers of the last finished refresh, by entry (name and file) and by file name.
    QHash<QString, EntryShown> _entryAnswers;
    QHash<QString, AvailableShown> _availableAnswers;
    bool _answering = false;
    // The order and the files the running answers are for: the same request joins it.
    std::pair<SceneOrder, std::vector<std::string>> _answeringFor;
    // Answers asked before a load delivered its own are not shown when they come back.
    int _answersSerial = 0;
    int _answeringSerial = 0;
    bool _rowsAnswered = false;
    int _answersRevision = 0;
    bool _answersOutdated = false;
    bool _isSaving = false;
    bool _saveUnanswered = false;
    // The playlist's bytes the stored order was loaded from or last saved as: a save over
    // a playlist that differs from them asks first.
    std::optional<std::string> _loadedPlaylist;
    // The edit the dialog is open for, and the one being written.
    struct EditSession {
        int id = 0;
        SceneEditStart start;
    };
    std::optional<EditSession> _openEdit;
    std::optional<EditSession> _updatingEdit;
    int _editIds = 0;
    std::function<SceneEditStart()> _deferredEditLookUp;
    bool _changingFiles = false;
    // The offered files while their name clashes are asked about, one at a time.
    struct OfferedFiles {
        std::vector<SceneFileToAdd> files;
        std::vector<std::size_t> clashing;  // indexes into files, asked in this order
        std::size_t asked = 0;
    };
    std::optional<OfferedFiles> _offered;
    bool _started = false;
    QPointer<QQuickItem> _listArea;
    QPointer<QQuickItem> _tapArea;
    QPointer<QQuickWindow> _filteredWindow;
};

}  // namespace lanternmoth
