// The scene order editor's state for the views: the working and stored orders with their
// marks, the two loads from the device (the playlist's order and the scenes folder's
// files) and the save. Device work runs on the worker pool; results for an editor that is
// gone are dropped.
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
#include <QVariantMap>

#include <functional>
#include <optional>
#include <string>

#include "device_attempt.h"
#include "editor/scene_edit_start.h"
#include "editor/scene_order_loading.h"
#include "editor/scene_order_editor.h"
#include "scene_order_model.h"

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
    // Per available file name: {title, isTextAnimation, text, dragLabel, damage}, once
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
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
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
    LoadState availableLoadState() const { return _availableLoad; }
    QString availableLoadError() const { return _availableLoadError; }
    QStringList availableScenes() const { return _availableScenes; }
    bool hasOrder() const { return _editor.currentOrder().has_value(); }
    QVariantList entries() const;
    QAbstractItemModel* orderModel() { return &_orderModel; }
    QVariantMap availableAnswers() const { return _availableAnswers; }
    int answersRevision() const { return _answersRevision; }
    Q_INVOKABLE QVariantMap availableAnswer(const QString& fileName) const {
        return _availableAnswers.value(fileName).toMap();
    }
    int entryCount() const {
        return _editor.currentOrder() ? static_cast<int>(_editor.currentOrder()->size()) : 0;
    }
    bool hasUnsavedChanges() const { return _editor.hasUnsavedChanges(); }
    int pendingDeleteIndex() const { return _editor.pendingDeleteIndex().value_or(-1); }
    int hoverInsertIndex() const { return _editor.hoverInsertIndex().value_or(-1); }
    void setHoverInsertIndex(int index);
    bool isSaving() const { return _isSaving; }
    bool isUpdatingScene() const { return _updatingEdit.has_value(); }
    bool canUndo() const { return _editor.history().canUndo(); }
    bool canRedo() const { return _editor.history().canRedo(); }
    QString undoText() const;
    QString redoText() const;
    bool rowsAnswered() const { return _rowsAnswered; }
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

private:
    void watchPressesIn(QQuickWindow* window);
    void reloadFromDevice(bool keepHistory);
    void startLoads();
    void save(bool overwrite, bool replaceDamaged);
    // What a look at the device said about its playlist.
    void takePlaylistState(const LoadedOrder& loaded);
    void requestEdit(std::function<SceneEditStart()> lookUp);
    // A finished text edit: the entries of the rewritten file show its new name.
    void sceneUpdated(const TextUpdateOutcome& outcome, const SceneEditStart& edit);
    // Emits stateChanged and asks for the rows' answers again.
    void changed();
    void answerRows();
    void loadOrder();
    void loadAvailableScenes();
    void showAvailableScenes(const Attempt<std::vector<std::string>>& loaded);
    template <typename Apply>
    void lookUpDroppedScene(const QString& fileName, Apply apply);

    QString _devicePath;
    SceneOrderEditor _editor;
    SceneOrderModel _orderModel;
    LoadState _orderLoad = Pending;
    QString _orderLoadError;
    QString _playlistProblem;
    bool _playlistRead = false;
    LoadState _availableLoad = Pending;
    QString _availableLoadError;
    QStringList _availableScenes;
    // A load's result is applied only when no newer load of its kind has started.
    int _orderLoadGeneration = 0;
    int _availableLoadGeneration = 0;
    // What an entry's row shows once the device has answered.
    struct EntryShown {
        QString label;
        bool editable = false;
        QString damage;
        bool operator==(const EntryShown&) const = default;
    };
    std::vector<SceneOrderModel::Row> rows() const;

    // Answers of the last finished refresh, by entry (name and file) and by file name.
    QHash<QString, EntryShown> _entryAnswers;
    QVariantMap _availableAnswers;
    bool _answering = false;
    bool _rowsAnswered = false;
    int _answersRevision = 0;
    bool _answersOutdated = false;
    bool _isSaving = false;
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
    bool _started = false;
    QPointer<QQuickItem> _listArea;
    QPointer<QQuickItem> _tapArea;
    QPointer<QQuickWindow> _filteredWindow;
};

}  // namespace lanternmoth
