// The scene order editor's Save, Reset, undo and redo, and reload from the device.
#include <QTimer>

#include "common_detail_view_state.h"
#include "device/device_failure_message.h"
#include "device_attempt.h"
#include "editor/scene_order_loading.h"
#include "editor/scene_order_saving.h"
#include "future_result.h"

namespace lanternmoth {

namespace {

struct SaveOutcome {
    bool playlistChanged = false;  // nothing written: the device's playlist is not the loaded one
    std::string written;           // the playlist's new bytes
    std::string failure;           // the message for the user when the save failed
};

}  // namespace

void CommonDetailViewState::saveChanges() {
    if (!_playlistProblem.isEmpty()) {
        if (!_isSaving && _editor.hasUnsavedChanges() && _editor.currentOrder())
            emit damagedPlaylistReplaceAsked();
        return;
    }
    save(false, false);
}

void CommonDetailViewState::replaceDamagedPlaylist() {
    save(false, true);
}

// Over a playlist that could not be read when loaded, the user has already agreed to
// replace it: only then is the question of whose playlist wins asked.
void CommonDetailViewState::overwriteDeviceOrder() {
    save(true, !_playlistProblem.isEmpty());
}

void CommonDetailViewState::save(bool overwrite, bool replaceDamaged) {
    if (_isSaving || !_editor.hasUnsavedChanges() || !_editor.currentOrder())
        return;
    // The save writes the order as it is now; edits made while it runs stay unsaved.
    const SceneOrder taken = *_editor.currentOrder();
    const std::optional<std::string> expected = overwrite ? std::nullopt : _loadedPlaylist;
    _isSaving = true;
    emit isSavingChanged();
    const std::string device = _devicePath.toStdString();
    whenReady(this, attemptOnPool([device, taken, expected, replaceDamaged] {
                  try {
                      return SaveOutcome{
                          false, updateShowcardOrder(device, taken, FileReplaceSteps::system(),
                                                     {}, expected, replaceDamaged), {}};
                  } catch (const PlaylistChangedError&) {
                      return SaveOutcome{true, {}, {}};
                  } catch (const std::exception& e) {
                      // Worded here: telling a removed device apart looks at the device.
                      return SaveOutcome{false, {}, saveFailureMessage(e.what(), device)};
                  }
              }),
              [this, taken](const Attempt<SaveOutcome>& result) {
                  _isSaving = false;
                  emit isSavingChanged();
                  emit usageMayHaveChanged();
                  if (!result.value || !result.value->failure.empty()) {
                      emit saveFailed(result.value
                                          ? QString::fromStdString(result.value->failure)
                                          : QStringLiteral("Failed to save changes: ") +
                                                result.failure);
                      return;
                  }
                  if (result.value->playlistChanged) {
                      emit playlistChangedOnDevice();
                      return;
                  }
                  _loadedPlaylist = result.value->written;
                  // The playlist on the device is the one just written: whole and read.
                  if (!_playlistProblem.isEmpty() || !_playlistRead) {
                      _playlistProblem.clear();
                      _playlistRead = true;
                      emit loadsChanged();
                  }
                  emit saveSucceeded(QStringLiteral("Scene order saved successfully!"));
                  _editor._saveSucceeded(taken);
                  changed();
              });
}

void CommonDetailViewState::loadOrderFromDevice() {
    refreshSceneData();
}

void CommonDetailViewState::resetChanges() {
    _editor._resetChanges();
    changed();
}

// While a save runs the order it writes stays as it is on screen.
void CommonDetailViewState::undo() {
    if (!_isSaving && _editor._undo())
        changed();
}

void CommonDetailViewState::redo() {
    if (!_isSaving && _editor._redo())
        changed();
}

QString CommonDetailViewState::undoText() const {
    return canUndo() ? QStringLiteral("Undo ") + QString::fromStdString(_editor.history().undoName())
                     : QString();
}

QString CommonDetailViewState::redoText() const {
    return canRedo() ? QStringLiteral("Redo ") + QString::fromStdString(_editor.history().redoName())
                     : QString();
}

// The device's order replaces both orders in one step (unsaved order edits are dropped),
// the available scenes are shown from the same look at the device, and the editor is
// drawn once more a moment later. A failure leaves the state as it was.
void CommonDetailViewState::refreshSceneData() {
    reloadFromDevice(false);
}

void CommonDetailViewState::reloadAfterRestore() {
    reloadFromDevice(true);
}

void CommonDetailViewState::reloadFromDevice(bool keepHistory) {
    const std::string device = _devicePath.toStdString();
    whenReady(this, attemptOnPool([device] { return loadSceneOrderFromDevice(device); }),
              [this, keepHistory](const Attempt<LoadedOrder>& result) {
                  if (result.value) {
                      if (keepHistory)
                          _editor._restored(result.value->order);
                      else
                          _editor._refreshed(result.value->order);
                      _loadedPlaylist = result.value->playlistText;
                      // This one look at the device is both loads: the list stays on screen
                      // instead of giving way to a progress while the same files are read
                      // again, and older loads still under way are dropped.
                      ++_orderLoadGeneration;
                      ++_availableLoadGeneration;
                      _orderLoad = Done;
                      _orderLoadError.clear();
                      takePlaylistState(*result.value);
                      showAvailableScenes({result.value->availableScenes, {}});
                  }
                  changed();
                  emit usageMayHaveChanged();
                  QTimer::singleShot(100, this, [this] { emit stateChanged(); });
              });
}

}  // namespace lanternmoth
