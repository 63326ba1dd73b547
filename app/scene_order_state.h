// The device page's scene order: the working and stored orders with their marks and the
// entry armed for deletion, undo and redo, and the save with its questions (the playlist
// changed on the device; a damaged playlist to replace). It follows the session's looks:
// the first order it is given, a reload it asked for, and the device's playlist changed
// while nothing here is unsaved; a change while something is unsaved is asked about.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>
#include <string>

#include "device_session.h"
#include "editor/scene_order_editor.h"

namespace lanternmoth {

class SceneOrderState : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(
        lanternmoth::DeviceSession* session READ session WRITE setSession NOTIFY sessionChanged)
    // Whether there is a working order at all (none until a non-empty one was loaded).
    Q_PROPERTY(bool hasOrder READ hasOrder NOTIFY stateChanged)
    Q_PROPERTY(int entryCount READ entryCount NOTIFY stateChanged)
    Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges NOTIFY stateChanged)
    Q_PROPERTY(int pendingDeleteIndex READ pendingDeleteIndex NOTIFY stateChanged)
    Q_PROPERTY(
        int hoverInsertIndex READ hoverInsertIndex WRITE setHoverInsertIndex NOTIFY stateChanged)
    // Undo and redo of the working order, with what they would take back or do again
    // ("Undo move of Sunrise"); empty when there is nothing to undo or redo.
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY stateChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY stateChanged)
    Q_PROPERTY(QString undoText READ undoText NOTIFY stateChanged)
    Q_PROPERTY(QString redoText READ redoText NOTIFY stateChanged)
    // A save is under way: Save stays disabled until it ends, even after its progress gave
    // way to "The device is not responding." (saveUnanswered).
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(bool saveUnanswered READ saveUnanswered NOTIFY isSavingChanged)
    // Another program changed the device's playlist while this order has unsaved changes:
    // the page asks whether to load the device's order or keep this one.
    Q_PROPERTY(bool deviceOrderChanged READ deviceOrderChanged NOTIFY deviceOrderChangedChanged)

public:
    explicit SceneOrderState(QObject* parent = nullptr);

    DeviceSession* session() const { return _session; }
    void setSession(DeviceSession* session);
    bool hasOrder() const { return _editor.currentOrder().has_value(); }
    int entryCount() const {
        return _editor.currentOrder() ? static_cast<int>(_editor.currentOrder()->size()) : 0;
    }
    bool hasUnsavedChanges() const { return _editor.hasUnsavedChanges(); }
    int pendingDeleteIndex() const { return _editor.pendingDeleteIndex().value_or(-1); }
    int hoverInsertIndex() const { return _editor.hoverInsertIndex().value_or(-1); }
    void setHoverInsertIndex(int index);
    bool canUndo() const { return _editor.history().canUndo(); }
    bool canRedo() const { return _editor.history().canRedo(); }
    QString undoText() const;
    QString redoText() const;
    bool isSaving() const { return _isSaving; }
    bool saveUnanswered() const { return _saveUnanswered; }
    bool deviceOrderChanged() const { return _deviceOrderChanged; }

    const SceneOrderEditor& editor() const { return _editor; }
    // A scene file was rewritten under a new name (see SceneOrderEditor::_sceneRenamed);
    // its rows are answered again either way, for their text changed.
    void sceneRewritten(const std::string& fileName, const std::string& displayName,
                        const std::optional<std::string>& formerName);

    Q_INVOKABLE void onReorder(int from, int to);
    Q_INVOKABLE void toggleOrDeleteAt(int index);
    Q_INVOKABLE void clearPendingDelete();
    // The entry a dropped scene file becomes is looked up on the device first.
    Q_INVOKABLE void handleExternalDrop(const QString& fileName, int position);
    Q_INVOKABLE void handleExternalReplace(const QString& fileName, int position);
    Q_INVOKABLE void resetChanges();
    // Edits of many entries at once, each one step of the history (see SceneOrderEditor);
    // the moves answer where the moved entries are now. By name means by the rows' labels.
    Q_INVOKABLE QList<int> moveEntries(const QList<int>& indices, int to);
    Q_INVOKABLE QList<int> moveEntriesBy(const QList<int>& indices, int step);
    Q_INVOKABLE void deleteEntries(const QList<int>& indices);
    Q_INVOKABLE void sortByName(const QStringList& labels);
    Q_INVOKABLE void sortByPanel();
    Q_INVOKABLE void reverseOrder();
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    // The device's order replaces both orders (unsaved order edits and the history are
    // dropped) once the session's next look is in; a failure leaves the order as it was.
    Q_INVOKABLE void loadOrderFromDevice();
    // The same after a restore wrote the device, as one step of the undo history ("Undo
    // restore" brings back the order as it was before, unsaved changes included).
    Q_INVOKABLE void reloadAfterRestore();
    // Writes the working order unless the playlist changed on the device since this order
    // was loaded; then nothing is written and playlistChangedOnDevice asks. Over a
    // playlist that cannot be read nothing is written either: damagedPlaylistReplaceAsked
    // asks first, and replaceDamagedPlaylist is the user's yes.
    Q_INVOKABLE void saveChanges();
    Q_INVOKABLE void replaceDamagedPlaylist();
    // The user's answer to playlistChangedOnDevice: this order wins over the device's.
    Q_INVOKABLE void overwriteDeviceOrder();
    // The user's answers to deviceOrderChanged. Loading the device's order is one step of
    // the undo history, so the unsaved order is one Undo away; keeping this one leaves the
    // question to the next save (and asks again after another change on the device).
    Q_INVOKABLE void loadDeviceOrder();
    Q_INVOKABLE void keepWorkingOrder();

signals:
    void sessionChanged();
    void stateChanged();
    void isSavingChanged();
    // The working order's entries changed by an edit: the rows are answered again.
    void orderEdited();
    // The order has seen the session's newest look (`taken`: its order is the look's now).
    void lookSeen(bool taken);
    // A dropped scene was put into the order (or replaced an entry) at `index`.
    void entryPlaced(int index);
    void saveSucceeded(const QString& message);
    void saveFailed(const QString& message);
    void playlistChangedOnDevice();
    void deviceOrderChangedChanged();
    // The device's playlist, changed by another program, replaced an order with nothing
    // unsaved; the message says so.
    void reloadedFromDevice(const QString& message);
    void damagedPlaylistReplaceAsked();
    // A save or a reload went to the device: the disk usage figures may be out of date.
    void usageMayHaveChanged();

private:
    void edited();
    void takeLook();
    void lookFailed(int generation, bool answered);
    void askReload(bool keepHistory);
    // The reload this order asked for is in (or failed): the page is drawn once more a
    // moment later.
    void reloadEnded();
    template <typename Apply>
    void lookUpDroppedScene(const QString& fileName, Apply apply);
    void save(bool overwrite, bool replaceDamaged);
    // Entries whose own file now holds another scene name show that name.
    bool followSceneNames(const PreparedRefresh& look);
    // The look's playlist differs from the one this order was loaded from (`own`: the
    // look is the first to hold the page's own change to it).
    bool takeChangedPlaylist(const LoadedOrder& loaded, bool own);
    void setDeviceOrderChanged(bool changed);

    QPointer<DeviceSession> _session;
    SceneOrderEditor _editor;
    // The playlist's bytes the stored order was loaded from or last saved as: a save over
    // a playlist that differs from them asks first.
    std::optional<std::string> _loadedPlaylist;
    // The reload this order asked for: the first look of this generation or later.
    struct AskedReload {
        int generation = 0;
        bool keepHistory = false;
    };
    std::optional<AskedReload> _askedReload;
    bool _isSaving = false;
    bool _saveUnanswered = false;
    bool _deviceOrderChanged = false;
    // The device's playlist the user chose to keep this order over.
    std::optional<std::string> _keptOver;
    // The session's latest write of the playlist (a scene file's deletion) this order saw.
    int _ownChangeSeen = 0;
};

}  // namespace lanternmoth
