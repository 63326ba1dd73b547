/*
 * Turns the user's requests to back up, preview, restore and settle an interrupted restore into
 * device jobs, and reports each outcome by signal. Every job has the same shape: a lambda holding
 * only copies goes to attemptOnDevice, and whenReady passes the resulting Attempt to a handler
 * that updates members and emits. _busy lets one of these requests run at a time; the look for an
 * interrupted restore neither sets nor checks it. A restore needs a successful openBackup first,
 * since its plan comes from the stored _preview, which closeBackup drops.
 */
#include "backup_restore_state.h"

#include <QDir>
#include <QFileInfo>
#include <QVariantList>

#include "backup/backup_report.h"
#include "backup/device_backup.h"
#include "backup/restore_apply.h"
#include "backup/restore_journal.h"
#include "backup/restore_preview.h"
#include "backup_folder.h"
#include "content/device_root.h"
#include "device/device_failure_message.h"
#include "device_attempt.h"
#include "file_manager.h"
#include "future_result.h"
#include "restore_words.h"
#include "util/error_handler.h"

#ifndef LANTERNMOTH_VERSION
// Handed to writeDeviceBackup when the build defines no version.
#define LANTERNMOTH_VERSION "unknown"
#endif

namespace lanternmoth {

namespace {

// A backup written, or the reason it could not be, in the user's words.
struct BackedUp {
    BackupSummary summary;
    // Empty when the backup was written; `summary` has meaning only then.
    QString problem;
};

// A check that refused the archive says why in the user's words already; any other
// failure is a file-system one and goes through the message table.
struct Checked {
    // Null when the archive was refused, which sends the handler to `refusal`.
    std::shared_ptr<const RestorePreview> preview;
    QString refusal;
};

}  // namespace

BackupRestoreState::BackupRestoreState(QObject* parent) : QObject(parent) {}
BackupRestoreState::~BackupRestoreState() = default;

void BackupRestoreState::setDevicePath(const QString& path) {
    if (path == _devicePath)
        return;
    _devicePath = path;
    emit devicePathChanged();
    lookForInterruptedRestore();
}

void BackupRestoreState::lookForInterruptedRestore() {
    const std::string device = _devicePath.toStdString();
    whenReady(this,
              attemptOnDevice(
                  device,
                  [device] {
                      std::optional<FoundJournal> found = findRestoreJournal(DeviceRoot(device));
                      // A journal found without readable contents still counts: an empty
                      // RestoreJournal takes its place, and the handler then shows the sentence
                      // that names no backup. nullopt is kept for no journal at all.
                      return found ? std::optional(found->journal.value_or(RestoreJournal{}))
                                   : std::nullopt;
                  }),
              [this, device](const Attempt<std::optional<RestoreJournal>>& result) {
                  // The device may have changed while the look ran. The answer for the old path is
                  // dropped, as setDevicePath has already started a look for the new one.
                  if (device != _devicePath.toStdString())
                      return;
                  QString shown;
                  // The outer optional is empty when the look itself failed, the inner one when
                  // there is no journal. Both leave `shown` empty, so a failed look also clears
                  // the notice.
                  if (result.value && *result.value) {
                      const RestoreJournal& journal = **result.value;
                      shown = journal.backupName.empty()
                                  ? QStringLiteral("A restore stopped part-way on this device.")
                                  : QStringLiteral("A restore from %1 stopped part-way on %2.")
                                        .arg(QString::fromStdString(journal.backupName),
                                             createdShown(journal.started));
                  }
                  if (shown != _interruptedRestore) {
                      _interruptedRestore = shown;
                      emit interruptedRestoreChanged();
                  }
              });
}

void BackupRestoreState::finishInterruptedRestore() {
    settleInterruptedRestore(true);
}

void BackupRestoreState::leaveInterruptedRestore() {
    settleInterruptedRestore(false);
}

// Both ways of ending an interrupted restore share this guard, job and handler; `finish` picks the
// device call and the words. An empty _interruptedRestore means the last look found nothing to
// settle, so nothing is started.
void BackupRestoreState::settleInterruptedRestore(bool finish) {
    if (_busy || _interruptedRestore.isEmpty())
        return;
    setBusy(true);
    const std::string device = _devicePath.toStdString();
    whenReady(this,
              attemptOnDevice(device,
                              [device, finish] {
                                  // The namespace is spelled out because the member functions of
                                  // the same names would be found first.
                                  if (finish)
                                      lanternmoth::finishInterruptedRestore(device);
                                  else
                                      lanternmoth::leaveInterruptedRestore(device);
                                  // The job must yield a value: true marks that the call returned,
                                  // and the handler takes an empty value as failure.
                                  return true;
                              }),
              [this, finish](const Attempt<bool>& result) {
                  // Busy ends before the outcome is emitted, so a slot that starts another
                  // operation in answer is not turned away by the _busy guard. The other handlers
                  // keep this order too.
                  setBusy(false);
                  if (!result.value) {
                      emit restoreFailed(
                          (finish ? QStringLiteral("Could not finish the restore: ")
                                  : QStringLiteral("Could not tidy up after the restore: ")) +
                          QString::fromStdString(deviceFailureMessage(result.failure.toStdString(),
                                                                      _devicePath.toStdString())));
                  } else {
                      _interruptedRestore.clear();
                      emit interruptedRestoreChanged();
                      emit deviceRestored();  // either way the device's files changed
                      emit restoreFinished(finish ? QStringLiteral("Finished the restore.")
                                                  : QStringLiteral("Left the device as the restore "
                                                                   "left it."));
                  }
                  // Runs after success and failure alike: the device is asked again, so the notice
                  // ends up following its journal and not what was assumed above.
                  lookForInterruptedRestore();
              });
}

void BackupRestoreState::setBusy(bool busy) {
    if (busy == _busy)
        return;
    _busy = busy;
    emit busyChanged();
}

QUrl BackupRestoreState::backupFolderUrl() const {
    return QUrl::fromLocalFile(backupFolder());
}

QString BackupRestoreState::offeredBackupName() const {
    // Uses the same folder as backupFolderUrl, so the name is free where the dialog opens.
    return lanternmoth::offeredBackupName(_devicePath, backupFolder());
}

void BackupRestoreState::setRemoveAbsent(bool remove) {
    if (remove == _removeAbsent)
        return;
    _removeAbsent = remove;
    // The preview itself is unchanged; the choice shares its signal. restore() reads the choice
    // when it starts.
    emit previewChanged();
}

void BackupRestoreState::backUp(const QUrl& archive) {
    if (_busy)
        return;
    // A URL that is not local gives an empty target and is refused along with relative paths,
    // which would otherwise depend on the process's working directory.
    const QString target = archive.isLocalFile() ? archive.toLocalFile() : QString();
    if (target.isEmpty() || QDir::isRelativePath(target)) {
        emit backupFailed(QStringLiteral("Backup failed: %1 is no file on this computer.")
                              .arg(archive.toDisplayString()));
        return;
    }
    setBusy(true);
    const std::string device = _devicePath.toStdString();
    const std::string targetPath = target.toStdString();
    whenReady(this,
              attemptOnDevice(device,
                              [device, targetPath] {
                                  // BackupProblem is caught inside the job so that its text,
                                  // already fit for the user, travels as a value. Other failures
                                  // arrive as result.failure and need the message table.
                                  try {
                                      return BackedUp{
                                          writeDeviceBackup(device, targetPath,
                                                            {LANTERNMOTH_VERSION, backupTimeNow()}),
                                          {}};
                                  } catch (const BackupProblem& problem) {
                                      return BackedUp{{}, QString::fromUtf8(problem.what())};
                                  }
                              }),
              [this, target](const Attempt<BackedUp>& result) {
                  setBusy(false);
                  if (!result.value) {
                      emit backupFailed(QStringLiteral("Backup failed: ") +
                                        QString::fromStdString(ErrorHandler::getErrorMessage(
                                            result.failure.toStdString())));
                  } else if (!result.value->problem.isEmpty()) {
                      emit backupFailed(QStringLiteral("Backup failed: ") + result.value->problem);
                  } else {
                      // Only a backup that was written moves the remembered folder; a failed one
                      // leaves it as it was.
                      rememberBackupFolder(target);
                      emit backupFinished(
                          QString::fromStdString(backupReport(
                              result.value->summary, FileManager::shownPath(target).toStdString())),
                          target);
                  }
              });
}

void BackupRestoreState::openBackup(const QUrl& archive) {
    if (_busy || !archive.isLocalFile())
        return;
    // Closed before the check, so that an archive refused later does not leave the previous
    // preview for restore() to apply. This also resets _removeAbsent: the choice to remove scenes
    // is made anew for each archive.
    closeBackup();
    setBusy(true);
    const std::string device = _devicePath.toStdString();
    const QString path = archive.toLocalFile();
    const std::string archivePath = path.toStdString();
    whenReady(
        this,
        attemptOnDevice(device,
                        [device, archivePath] {
                            try {
                                return Checked{std::make_shared<const RestorePreview>(
                                                   previewRestore(device, archivePath)),
                                               {}};
                            } catch (const BackupProblem& problem) {
                                return Checked{nullptr, QString::fromUtf8(problem.what())};
                            }
                        }),
        [this, path](const Attempt<Checked>& result) {
            setBusy(false);
            // The value is tested before its preview is reached. A value with a null preview is a
            // refusal with its own words; no value is a device failure that still needs
            // translating.
            if (!result.value || !result.value->preview) {
                const QString why =
                    result.value ? result.value->refusal
                                 : QString::fromStdString(deviceFailureMessage(
                                       result.failure.toStdString(), _devicePath.toStdString()));
                emit restoreRefused(
                    QStringLiteral("Cannot restore %1: %2").arg(QFileInfo(path).fileName(), why));
                return;
            }
            // restore() hands this same plan to applyRestore, so what is carried out is what the
            // user was shown.
            _preview = result.value->preview;
            const RestorePlan& plan = _preview->plan;
            // The plan in display form. Readers find entries by key, so a renamed key gives them
            // an invalid QVariant, not a compile error.
            _previewShown = {
                {"archiveName", QFileInfo(path).fileName()},
                {"created", createdShown(_preview->backup.manifest.created)},
                {"added", scenesShown(plan.added)},
                {"replaced", scenesShown(plan.replaced)},
                {"unchanged", scenesShown(plan.unchanged)},
                {"removable", scenesShown(plan.removable)},
                {"playlistBefore", namesShown(plan.playlistBefore)},
                {"playlistAfter", namesShown(plan.playlistAfter)},
                {"playlistBeforeReadable", plan.playlistBeforeReadable},
                {"playlistAfterReadable", plan.playlistAfterReadable},
                {"playlistChanges", plan.playlistChanges},
            };
            // Both signals wait until _preview and _previewShown are set, so a slot on either sees
            // one complete preview.
            emit previewChanged();
            emit previewReady();
        });
}

void BackupRestoreState::closeBackup() {
    // _removeAbsent counts as well: a choice made with no preview open is still reset and
    // reported.
    if (!_preview && _previewShown.isEmpty() && !_removeAbsent)
        return;
    _preview.reset();
    _previewShown.clear();
    _removeAbsent = false;
    emit previewChanged();
}

void BackupRestoreState::restore() {
    if (_busy || !_preview)
        return;
    setBusy(true);
    const std::string device = _devicePath.toStdString();
    // The job holds its own reference, because closeBackup has no _busy guard and may reset
    // _preview while the restore runs.
    const std::shared_ptr<const RestorePreview> preview = _preview;
    // Copied at the start, so a later setRemoveAbsent does not alter a restore under way.
    const bool removeAbsent = _removeAbsent;
    whenReady(this,
              attemptOnDevice(device,
                              [device, preview, removeAbsent] {
                                  return applyRestore(device, preview->backup, preview->plan,
                                                      removeAbsent);
                              }),
              [this](const Attempt<RestoreOutcome>& result) {
                  setBusy(false);
                  // The plan was worked out from the device's files before this restore. Finished
                  // or stopped, it is used up, and another restore needs openBackup again.
                  closeBackup();
                  lookForInterruptedRestore();
                  // applyRestore reports a stop in outcome.failure, beside what it had done. An
                  // attempt without a value becomes an outcome with nothing done and its failure
                  // text, so both take the same path below.
                  const RestoreOutcome outcome =
                      result.value.value_or(RestoreOutcome{{}, result.failure.toStdString()});
                  // Emitted for a partial restore too. With three entries done and then a failure,
                  // deviceRestored goes out and restoreFailed names the three; with none done and
                  // no failure, only restoreFinished follows.
                  if (!outcome.done.empty())
                      emit deviceRestored();
                  if (!outcome.failure) {
                      emit restoreFinished(
                          outcome.done.empty()
                              ? QStringLiteral("The device already held this backup: nothing "
                                               "needed writing.")
                              : QStringLiteral("Restored the backup (%1).")
                                    .arg(countShown(outcome.done.size(), "change", "changes")));
                      return;
                  }
                  QString message = QStringLiteral("Restore stopped part-way: ") +
                                    QString::fromStdString(deviceFailureMessage(
                                        *outcome.failure, _devicePath.toStdString()));
                  message += outcome.done.empty()
                                 ? QStringLiteral(" Nothing was changed.")
                                 : QStringLiteral(
                                       " Done before it stopped: %1. Every file is "
                                       "as it was or as in the backup.")
                                       .arg(namesShown(outcome.done).join(QStringLiteral(", ")));
                  emit restoreFailed(message);
              });
}

}  // namespace lanternmoth
