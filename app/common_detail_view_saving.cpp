// The scene order editor's Save, Reset, undo and redo, and reload from the device.
#include <QTimer>

#include "common_detail_view_state.h"
#include "device/device_failure_message.h"
#include "device_attempt.h"
#include "editor/scene_order_loading.h"
#include "editor/scene_order_saving.h"
#include "shown_answers.h"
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
    if (!_playlistProblem.isEmpty() && _playlistReplaceable) {
        if (!_isSaving && _editor.hasUnsavedChanges() && _editor.currentOrder())
            emit damagedPlaylistReplaceAsked();
        return;
    }
    save(false, false);
}

void CommonDetailViewState::replaceDamagedPlaylist() {
    save(false, true);
}

// The user's order wins over whatever the device's playlist holds now, also when that
// cannot be read for what it holds.
void CommonDetailViewState::overwriteDeviceOrder() {
    save(true, true);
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
    whenAnswered(this, attemptOnDevice(device, [device, taken, expected, replaceDamaged] {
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
                      _playlistReplaceable = false;
                      _playlistRead = true;
                      emit loadsChanged();
                  }
                  emit saveSucceeded(QStringLiteral("Scene order saved successfully!"));
                  _editor._saveSucceeded(taken);
                  changed();
              },
              [this] {
                  // The progress gives way; Save stays disabled while the write may still
                  // land, and nothing is tried again unasked.
                  _saveUnanswered = true;
                  emit isSavingChanged();
                  emit saveFailed(QString::fromUtf8(kDeviceNotResponding.data(),
                                                    kDeviceNotResponding.size()));
              },
              // Whatever it did, the user was told the device did not answer: the order
              // stays unsaved, and a later Save finds out what the device now holds.
              [this] {
                  _isSaving = false;
                  _saveUnanswered = false;
                  emit isSavingChanged();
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
// the available scenes and every row's answers come from the same look at the device,
// and the editor is drawn once more a moment later. A failure leaves the state as it was.
void CommonDetailViewState::refreshSceneData() {
    reloadFromDevice(false);
}

void CommonDetailViewState::reloadAfterRestore() {
    reloadFromDevice(true);
}

void CommonDetailViewState::reloadFromDevice(bool keepHistory) {
    whenAnswered(this, refreshOnPool(_devicePath), [this, keepHistory](Attempt<PreparedRefresh> result) {
        if (result.value) {
            takePlaylistState(result.value->loaded);
            if (keepHistory)
                _editor._restored(result.value->loaded.order);
            else
                _editor._refreshed(std::move(result.value->loaded.order));
            _loadedPlaylist = std::move(result.value->loaded.playlistText);
            // This one look at the device is both loads: the list stays on screen instead
            // of giving way to a progress while the same files are read again, and older
            // loads still under way are dropped.
            ++_loadGeneration;
            _orderLoad = Done;
            _orderLoadError.clear();
            setAvailableScenes(std::move(result.value->availableScenes), {});
            showLoadedRows(std::move(*result.value), true, true);
        } else {
            changed();
        }
        emit usageMayHaveChanged();
        QTimer::singleShot(100, this, [this] { emit stateChanged(); });
    }, [this] { showLoadSilence(); }, [] {});
}

}  // namespace lanternmoth
