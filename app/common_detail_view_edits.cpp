// The scene order editor's text edits: what the dialog opens on, and writing what it
// gives back into the scene's own file without touching the working order.
#include <utility>

#include "common_detail_view_state.h"
#include "content/scene_scan.h"
#include "device/device_failure_message.h"
#include "device_attempt.h"
#include "future_result.h"
#include "stock_scenes_instance.h"
#include "util/white_space.h"

namespace lanternmoth {

namespace {

QString notResponding() {
    return QString::fromUtf8(kDeviceNotResponding.data(), kDeviceNotResponding.size());
}

}  // namespace

void CommonDetailViewState::editEntry(int index) {
    const SceneOrder& order = _editor.currentOrder().value_or(SceneOrder{});
    if (index < 0 || index >= static_cast<int>(order.size()) || order[index].missing())
        return;
    const OrderEntry entry = order[index];
    const std::string device = _devicePath.toStdString();
    requestEdit([device, entry] {
        SceneScan scan(device);
        return editStartForEntry(scan, appStockScenes(), entry);
    });
}

void CommonDetailViewState::editAvailableScene(const QString& fileName) {
    const std::string device = _devicePath.toStdString();
    const std::string file = fileName.toStdString();
    requestEdit([device, file] {
        SceneScan scan(device);
        return editStartForFile(scan, file);
    });
}

// The newest request opens the dialog once its lookup is back; while a write runs, the
// lookup waits for it, so the dialog never opens on what the file held before.
void CommonDetailViewState::requestEdit(std::function<SceneEditStart()> lookUp) {
    if (_updatingEdit) {
        _deferredEditLookUp = std::move(lookUp);
        return;
    }
    const int id = ++_editIds;
    const std::string device = _devicePath.toStdString();
    whenAnswered(
        this, attemptOnDevice(device, std::move(lookUp)),
        [this, id](const Attempt<SceneEditStart>& result) {
            if (!result.value || id != _editIds)
                return;
            _openEdit = EditSession{id, *result.value};
            emit editRequested(QString::fromStdString(result.value->name),
                               QString::fromStdString(result.value->text));
        },
        // No dialog opens later, out of the blue.
        [this, id] {
            if (id == _editIds)
                emit updateFailed(notResponding());
        },
        [] {});
}

void CommonDetailViewState::saveEdit(const QString& name, const QString& text, bool nameEdited,
                                     bool textEdited) {
    if (!_openEdit || _updatingEdit)
        return;
    const EditSession edit = *_openEdit;
    // Only what the user changed is written: a name or text the fields show in their own
    // form (a multi-line field turns "\r\n" into a line break) stays exactly as stored.
    EditResultParts parts;
    const std::string typedName(trimWhiteSpace(name.toStdString()));
    if (nameEdited && !typedName.empty() && typedName != trimWhiteSpace(edit.start.name))
        parts.newName = typedName;
    if (textEdited && text.toStdString() != edit.start.text)
        parts.newText = text.toStdString();
    if (!parts.newName && !parts.newText) {
        _openEdit.reset();
        emit editFinished();
        return;
    }
    _updatingEdit = edit;
    emit isUpdatingSceneChanged();
    const std::string device = _devicePath.toStdString();
    whenAnswered(this, attemptOnDevice(device, [device, edit, parts] {
                  TextUpdateOutcome outcome = updateTextAnimation(edit.start.target, parts, device);
                  // Worded here: telling a removed device apart looks at the device.
                  if (!outcome.written)
                      outcome.failure = sceneUpdateFailureMessage(outcome.failure, device);
                  return outcome;
              }),
              [this, edit](const Attempt<TextUpdateOutcome>& outcome) {
                  _updatingEdit.reset();
                  emit isUpdatingSceneChanged();
                  emit usageMayHaveChanged();
                  // An edit asked for meanwhile reads the file as this write left it.
                  if (_deferredEditLookUp)
                      requestEdit(std::exchange(_deferredEditLookUp, nullptr));
                  const bool dialogWaits = _openEdit && _openEdit->id == edit.id;
                  if (outcome.value && outcome.value->written) {
                      sceneUpdated(*outcome.value, edit.start);
                      if (dialogWaits) {
                          _openEdit.reset();
                          emit editFinished();
                      }
                      return;
                  }
                  const QString message =
                      outcome.value ? QString::fromStdString(outcome.value->failure)
                                    : QStringLiteral("Failed to update scene: ") + outcome.failure;
                  if (dialogWaits)
                      emit editFailed(message);
                  else
                      emit updateFailed(message);
              },
              [this, edit] {
                  if (_openEdit && _openEdit->id == edit.id)
                      emit editFailed(notResponding());
                  else
                      emit updateFailed(notResponding());
              },
              // The write ended after all: another may start; its outcome goes untold.
              [this] {
                  _updatingEdit.reset();
                  emit isUpdatingSceneChanged();
                  if (_deferredEditLookUp)
                      requestEdit(std::exchange(_deferredEditLookUp, nullptr));
              });
}

void CommonDetailViewState::cancelEdit() {
    _openEdit.reset();
}

void CommonDetailViewState::sceneUpdated(const TextUpdateOutcome& outcome,
                                         const SceneEditStart& edit) {
    // An edit that found its file by name renames the entries shown under that name.
    const std::optional<std::string> formerName =
        edit.target.fileName ? std::nullopt : std::optional(edit.target.displayName);
    _editor._sceneRenamed(outcome.fileName, outcome.displayName, formerName);
    changed();  // the rows' labels, icons and editability are read again
}

}  // namespace lanternmoth
