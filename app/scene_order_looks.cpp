// How the scene order follows the session's looks at the device: which look replaces the
// order, what another program's change of the playlist asks, and the reloads the page asks
// for. (The order's edits and its save are in scene_order_state.cpp.)
#include "scene_order_state.h"

#include <QTimer>

namespace lanternmoth {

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
    } else {
        // The playlist is the one loaded again (another program put it back, or a drive's
        // empty mount point was read while it was away): no change is left to tell of.
        setDeviceOrderChanged(false);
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

}  // namespace lanternmoth
