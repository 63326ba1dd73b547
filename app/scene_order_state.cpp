#include "scene_order_state.h"

#include <algorithm>
#include <memory>

#include "content/scene_scan.h"
#include "device/device_failure_message.h"
#include "editor/playlist_save.h"
#include "editor/scene_order_loading.h"
#include "stock_scenes_instance.h"

namespace lanternmoth {

SceneOrderState::SceneOrderState(QObject* parent) : QObject(parent) {}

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
            // The marks and the unsaved state change; the entries do not, so neither their
            // rows' answers (read again from the device otherwise) nor the selection.
            emit stateChanged();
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
