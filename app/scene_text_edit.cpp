#include "scene_text_edit.h"

#include <utility>

#include "content/scene_scan.h"
#include "device/device_failure_message.h"
#include "stock_scenes_instance.h"

namespace lanternmoth {

SceneTextEdit::SceneTextEdit(QObject* parent) : QObject(parent) {}

void SceneTextEdit::setSession(DeviceSession* session) {
    if (session == _session)
        return;
    if (_session)
        disconnect(_session, nullptr, this, nullptr);
    _session = session;
    if (session)
        connect(session, &DeviceSession::lookChanged, this, &SceneTextEdit::checkFileStillThere);
    emit sessionChanged();
}

void SceneTextEdit::setOrder(SceneOrderState* order) {
    if (order == _order)
        return;
    _order = order;
    emit orderChanged();
}

void SceneTextEdit::editEntry(int index) {
    if (!_session || !_order || !_order->editor().currentOrder())
        return;
    const SceneOrder& order = *_order->editor().currentOrder();
    if (index < 0 || index >= static_cast<int>(order.size()) || order[index].missing())
        return;
    requestEdit([device = _session->devicePath().toStdString(), entry = order[index]] {
        SceneScan scan(device);
        return editStartForEntry(scan, appStockScenes(), entry);
    });
}

void SceneTextEdit::editAvailableScene(const QString& fileName) {
    if (!_session)
        return;
    requestEdit([device = _session->devicePath().toStdString(), file = fileName.toStdString()] {
        SceneScan scan(device);
        return editStartForFile(scan, file);
    });
}

// The newest request opens the dialog once its lookup is back; while a write runs, the
// lookup waits for it, so the dialog never opens on what the file held before.
void SceneTextEdit::requestEdit(std::function<SceneEditStart()> lookUp) {
    if (_updating) {
        _deferredLookUp = std::move(lookUp);
        return;
    }
    const int id = ++_editIds;
    _session->ask(
        this, std::move(lookUp),
        [this, id](const Attempt<SceneEditStart>& result) {
            if (!result.value || id != _editIds)
                return;
            _open = EditSession{id, *result.value};
            setFileGone(false);
            emit editRequested(QString::fromStdString(result.value->name),
                               QString::fromStdString(result.value->text));
        },
        // No dialog opens later, out of the blue.
        [this, id] {
            if (id == _editIds)
                emit updateFailed(deviceNotRespondingText());
        },
        [] {});
}

void SceneTextEdit::saveEdit(const QString& name, const QString& text, bool nameEdited,
                             bool textEdited) {
    if (!_session || !_open || _updating || _fileGone)
        return;
    const EditSession edit = *_open;
    const EditResultParts parts =
        editedParts(edit.start, name.toStdString(), text.toStdString(), nameEdited, textEdited);
    if (!parts.newName && !parts.newText) {
        _open.reset();
        emit editFinished();
        return;
    }
    _updating = edit;
    emit busyChanged();
    _session->ask(
        this,
        [device = _session->devicePath().toStdString(), edit, parts] {
            TextUpdateOutcome outcome = updateTextAnimation(edit.start.target, parts, device);
            // Worded here: telling a removed device apart looks at the device. A scene
            // that has lost its text since the dialog opened is said as it is.
            if (!outcome.written && outcome.failure != kNoTextToChange)
                outcome.failure = sceneUpdateFailureMessage(outcome.failure, device);
            return outcome;
        },
        [this, edit, writing = _session->writing()](const Attempt<TextUpdateOutcome>& outcome) {
            updateEnded();
            emit usageMayHaveChanged();
            const bool dialogWaits = _open && _open->id == edit.id;
            if (outcome.value && outcome.value->written) {
                if (_session)
                    _session->deviceWritten(false);
                // An edit that found its file by name renames the entries shown under it.
                if (_order)
                    _order->sceneRewritten(outcome.value->fileName, outcome.value->displayName,
                                           edit.start.target.fileName
                                               ? std::nullopt
                                               : std::optional(edit.start.target.displayName));
                if (dialogWaits) {
                    _open.reset();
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
            if (_open && _open->id == edit.id)
                emit editFailed(deviceNotRespondingText());
            else
                emit updateFailed(deviceNotRespondingText());
        },
        // The write ended after all: another may start; its outcome goes untold.
        [this] { updateEnded(); });
}

void SceneTextEdit::updateEnded() {
    _updating.reset();
    emit busyChanged();
    if (_deferredLookUp)
        requestEdit(std::exchange(_deferredLookUp, nullptr));
}

void SceneTextEdit::cancelEdit() {
    _open.reset();
    setFileGone(false);
}

// Only a file the dialog edits by its own name can go: one found by its scene's name is
// looked for again when saved.
void SceneTextEdit::checkFileStillThere() {
    if (!_open || !_open->start.target.fileName || !_session || !_session->look())
        return;
    const QString file = QString::fromStdString(*_open->start.target.fileName);
    setFileGone(!_session->availableScenes().contains(file));
}

void SceneTextEdit::setFileGone(bool gone) {
    if (gone == _fileGone)
        return;
    _fileGone = gone;
    emit fileGoneChanged();
}

}  // namespace lanternmoth
