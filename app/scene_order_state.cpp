#include "scene_order_state.h"

#include <QTimer>

#include <algorithm>
#include <memory>

#include "content/scene_scan.h"
#include "device/device_failure_message.h"
#include "editor/playlist_save.h"
#include "editor/scene_order_loading.h"
#include "stock_scenes_instance.h"

namespace lanternmoth {

SceneOrderState::SceneOrderState(QObject* parent) : QObject(parent) {}

void SceneOrderState::setSession(DeviceSession* session) {
    if (session == _session)
        return;
    if (_session)
        disconnect(_session, nullptr, this, nullptr);
    _session = session;
    if (session) {
        connect(session, &DeviceSession::lookChanged, this, &SceneOrderState::takeLook);
        connect(session, &DeviceSession::lookFailed, this, &SceneOrderState::lookFailed);
        if (session->look())
            takeLook();
    }
    emit sessionChanged();
}

// Which look replaces the order: the first with entries, a reload asked for here, and one
// whose playlist changed on the device while nothing here is unsaved (a scene file's
// deletion took entries out of it). After a restore and after such a change the device's
// order is one step of the history, which Undo takes back like any edit, so the order
// before it (and every step made on it) is never lost. Unsaved work is never replaced
// unasked; a later save over the changed playlist asks first.
void SceneOrderState::takeLook() {
    const LoadedOrder& loaded = _session->look()->loaded;
    // The first look that holds the page's own change to the playlist sees it, changed or
    // not (a deletion of a file the playlist does not name leaves it as it was): a later
    // change is another program's.
    const int ownChange = _session->ownPlaylistChangeLook();
    const bool own = ownChange > _ownChangeSeen && _session->generation() >= ownChange;
    if (own)
        _ownChangeSeen = ownChange;
    bool taken = false;
    if (_askedReload && _session->generation() >= _askedReload->generation) {
        if (_askedReload->keepHistory)
            _editor._restored(loaded.order, "restore");
        else
            _editor._refreshed(loaded.order);
        _loadedPlaylist = loaded.playlistText;
        setDeviceOrderChanged(false);
        taken = true;
    } else if (_askedReload) {
        // The reload asked for replaces the order once it is in; a look before it is no
        // change by another program (after a restore it holds the restore's own writes).
    } else if (!hasOrder()) {
        // The first order the editor holds is the one a save must find unchanged.
        _loadedPlaylist = loaded.playlistText;
        taken = _editor.takeFirstLoadedOrder(loaded.order);
    } else if (_loadedPlaylist != loaded.playlistText) {
        taken = takeChangedPlaylist(loaded, own);
    }
    if (!taken && followSceneNames(*_session->look()))
        emit stateChanged();
    emit lookSeen(taken);
    if (taken)
        emit stateChanged();
    if (_askedReload && _session->generation() >= _askedReload->generation)
        reloadEnded();
}

// The page's own deletion of a scene file rewrote the playlist: its order follows without a
// word. Another program's change replaces an order with nothing unsaved, and is asked about
// otherwise.
bool SceneOrderState::takeChangedPlaylist(const LoadedOrder& loaded, bool own) {
    if (!hasUnsavedChanges()) {
        _editor._restored(loaded.order, "change on the device");
        _loadedPlaylist = loaded.playlistText;
        setDeviceOrderChanged(false);
        if (!own)
            emit reloadedFromDevice(
                QStringLiteral("The playlist was changed on the device and has been reloaded."));
        return true;
    }
    if (!own && _keptOver != loaded.playlistText)
        setDeviceOrderChanged(true);
    return false;
}

// Another program (or a file added over it) renamed the scene inside a file: the entries
// standing for it show the new name, as after the page's own text edit, without counting
// as an unsaved change.
bool SceneOrderState::followSceneNames(const PreparedRefresh& look) {
    if (!_editor.currentOrder())
        return false;
    std::vector<std::pair<std::string, std::string>> renamed;
    for (const OrderEntry& entry : *_editor.currentOrder()) {
        if (!entry.fileName)
            continue;
        const auto name = look.sceneNames.find(*entry.fileName);
        if (name != look.sceneNames.end() && name->second != entry.displayName)
            renamed.emplace_back(*entry.fileName, name->second);
    }
    bool any = false;
    for (const auto& [file, name] : renamed)
        any = _editor._sceneRenamed(file, name, std::nullopt) || any;
    return any;
}

void SceneOrderState::setDeviceOrderChanged(bool changed) {
    if (changed == _deviceOrderChanged)
        return;
    _deviceOrderChanged = changed;
    emit deviceOrderChangedChanged();
}

void SceneOrderState::loadDeviceOrder() {
    const PreparedRefresh* look = _session ? _session->look() : nullptr;
    setDeviceOrderChanged(false);
    if (!look || _isSaving)
        return;
    _editor._restored(look->loaded.order, "load from the device");
    _loadedPlaylist = look->loaded.playlistText;
    edited();
}

void SceneOrderState::keepWorkingOrder() {
    if (const PreparedRefresh* look = _session ? _session->look() : nullptr)
        _keptOver = look->loaded.playlistText;
    setDeviceOrderChanged(false);
}

void SceneOrderState::lookFailed(int generation, bool answered) {
    emit lookSeen(false);
    if (!_askedReload || generation < _askedReload->generation)
        return;
    if (answered)
        reloadEnded();
    else
        _askedReload.reset();  // the lists say the device does not answer
}

void SceneOrderState::reloadEnded() {
    _askedReload.reset();
    emit usageMayHaveChanged();
    QTimer::singleShot(100, this, [this] { emit stateChanged(); });
}

void SceneOrderState::askReload(bool keepHistory) {
    if (_session)
        _askedReload = AskedReload{_session->reload(), keepHistory};
}

void SceneOrderState::loadOrderFromDevice() {
    askReload(false);
}

void SceneOrderState::reloadAfterRestore() {
    // Looks asked before the restore wrote the device would show what it replaced.
    if (_session)
        _session->deviceWritten(false);
    askReload(true);
}

void SceneOrderState::edited() {
    emit stateChanged();
    emit orderEdited();
}

void SceneOrderState::setHoverInsertIndex(int index) {
    if (_editor.setHoverInsertIndex(index < 0 ? std::nullopt : std::optional<int>(index)))
        emit stateChanged();
}

void SceneOrderState::onReorder(int from, int to) {
    _editor._onReorder(from, to);
    edited();
}

void SceneOrderState::toggleOrDeleteAt(int index) {
    _editor._toggleOrDeleteAt(index);
    edited();
}

void SceneOrderState::clearPendingDelete() {
    if (_editor._clearPendingDelete())
        emit stateChanged();
}

void SceneOrderState::resetChanges() {
    _editor._resetChanges();
    edited();
}

namespace {

std::vector<int> orderPositions(const QList<int>& indices) {
    return {indices.begin(), indices.end()};
}

}  // namespace

QList<int> SceneOrderState::moveEntries(const QList<int>& indices, int to) {
    if (_isSaving)
        return {};
    const std::vector<int> now = _editor._moveEntries(orderPositions(indices), to);
    edited();
    return {now.begin(), now.end()};
}

QList<int> SceneOrderState::moveEntriesBy(const QList<int>& indices, int step) {
    if (_isSaving)
        return {};
    const std::vector<int> now = _editor._moveEntriesBy(orderPositions(indices), step);
    edited();
    return {now.begin(), now.end()};
}

void SceneOrderState::deleteEntries(const QList<int>& indices) {
    if (_isSaving)
        return;
    _editor._deleteEntries(orderPositions(indices));
    edited();
}

void SceneOrderState::sortByName(const QStringList& labels) {
    if (_isSaving)
        return;
    std::vector<std::string> keys;
    keys.reserve(labels.size());
    for (const QString& label : labels)
        keys.push_back(label.toStdString());
    _editor._sortByName(keys);
    edited();
}

void SceneOrderState::sortByPanel() {
    if (_isSaving || !_session)
        return;
    std::vector<std::string> files;
    for (const QString& file : _session->availableScenes())
        files.push_back(file.toStdString());
    _editor._sortByFileOrder(files);
    edited();
}

void SceneOrderState::reverseOrder() {
    if (_isSaving)
        return;
    _editor._reverseOrder();
    edited();
}

// While a save runs the order it writes stays as it is on screen.
void SceneOrderState::undo() {
    if (!_isSaving && _editor._undo())
        edited();
}

void SceneOrderState::redo() {
    if (!_isSaving && _editor._redo())
        edited();
}

QString SceneOrderState::undoText() const {
    return canUndo()
               ? QStringLiteral("Undo ") + QString::fromStdString(_editor.history().undoName())
               : QString();
}

QString SceneOrderState::redoText() const {
    return canRedo()
               ? QStringLiteral("Redo ") + QString::fromStdString(_editor.history().redoName())
               : QString();
}

void SceneOrderState::sceneRewritten(const std::string& fileName, const std::string& displayName,
                                     const std::optional<std::string>& formerName) {
    _editor._sceneRenamed(fileName, displayName, formerName);
    edited();  // the rows' labels, icons and editability are read again
}

// The entry a dropped file becomes is looked up on the device off the UI thread; drops
// are applied in the order their lookups complete. `apply` answers where the entry went.
template <typename Apply>
void SceneOrderState::lookUpDroppedScene(const QString& fileName, Apply apply) {
    if (!_session)
        return;
    const std::string file = fileName.toStdString();
    _session->run(
        this,
        [device = _session->devicePath().toStdString(), file] {
            SceneScan scan(device);
            return droppedSceneEntry(scan, appStockScenes(), file);
        },
        [this, file, apply](const Attempt<OrderEntry>& result) {
            const int placed = apply(result.value.value_or(OrderEntry{file, std::nullopt}));
            edited();
            if (placed >= 0)
                emit entryPlaced(placed);
        });
}

void SceneOrderState::handleExternalDrop(const QString& fileName, int position) {
    lookUpDroppedScene(fileName, [this, position](const OrderEntry& entry) {
        _editor._handleExternalDrop(entry, position);
        return std::clamp(position, 0, entryCount() - 1);
    });
}

void SceneOrderState::handleExternalReplace(const QString& fileName, int position) {
    lookUpDroppedScene(fileName, [this, position](const OrderEntry& entry) {
        _editor._handleExternalReplace(entry, position);
        return position >= 0 && position < entryCount() ? position : -1;
    });
}

void SceneOrderState::saveChanges() {
    if (_session && !_session->playlistProblem().isEmpty() && _session->playlistReplaceable()) {
        if (!_isSaving && _editor.hasUnsavedChanges() && _editor.currentOrder())
            emit damagedPlaylistReplaceAsked();
        return;
    }
    save(false, false);
}

void SceneOrderState::replaceDamagedPlaylist() {
    save(false, true);
}

// The user's order wins over whatever the device's playlist holds now, also when that
// cannot be read for what it holds.
void SceneOrderState::overwriteDeviceOrder() {
    save(true, true);
}

void SceneOrderState::save(bool overwrite, bool replaceDamaged) {
    if (!_session || _isSaving || !_editor.hasUnsavedChanges() || !_editor.currentOrder())
        return;
    // The save writes the order as it is now; edits made while it runs stay unsaved.
    const SceneOrder taken = *_editor.currentOrder();
    const std::optional<std::string> expected = overwrite ? std::nullopt : _loadedPlaylist;
    _isSaving = true;
    emit isSavingChanged();
    // What the save wrote, for an answer that comes too late for its handler (set on the
    // device's thread before the answer is given).
    auto landed = std::make_shared<std::optional<std::string>>();
    _session->ask(
        this,
        [device = _session->devicePath().toStdString(), taken, expected, replaceDamaged,
         landed] {
            PlaylistSaveOutcome outcome =
                savePlaylistOrder(device, taken, expected, replaceDamaged);
            if (outcome.failure.empty() && !outcome.playlistChanged)
                *landed = outcome.written;
            return outcome;
        },
        [this, taken, writing = _session->writing()](const Attempt<PlaylistSaveOutcome>& result) {
            _isSaving = false;
            emit isSavingChanged();
            emit usageMayHaveChanged();
            if (!result.value || !result.value->failure.empty()) {
                emit saveFailed(result.value
                                    ? QString::fromStdString(result.value->failure)
                                    : QStringLiteral("Failed to save changes: ") + result.failure);
                return;
            }
            if (result.value->playlistChanged) {
                emit playlistChangedOnDevice();
                return;
            }
            _loadedPlaylist = result.value->written;
            setDeviceOrderChanged(false);
            // The playlist on the device is the one just written: whole and read.
            if (_session)
                _session->playlistWritten(result.value->written);
            emit saveSucceeded(QStringLiteral("Scene order saved successfully!"));
            _editor._saveSucceeded(taken);
            edited();
        },
        [this] {
            // The progress gives way; Save stays disabled while the write may still land,
            // and nothing is tried again unasked.
            _saveUnanswered = true;
            emit isSavingChanged();
            emit saveFailed(deviceNotRespondingText());
        },
        // Whatever it did, the user was told the device did not answer: the order stays
        // unsaved, and a later Save finds out what the device now holds. When the write
        // landed, the playlist is the page's own: no change by another program.
        [this, landed] {
            _isSaving = false;
            _saveUnanswered = false;
            emit isSavingChanged();
            if (*landed) {
                _loadedPlaylist = **landed;
                setDeviceOrderChanged(false);
                if (_session)
                    _session->deviceWritten(false);
            }
        });
}

}  // namespace lanternmoth
