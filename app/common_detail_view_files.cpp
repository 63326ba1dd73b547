// The scene editor's changes to the device's scene files: adding files from the computer,
// copying, deleting and saving a copy elsewhere. The device work runs on the workers; the
// questions are asked one at a time through signals.
#include <QSaveFile>

#include <algorithm>

#include "common_detail_view_state.h"
#include "content/scene_scan.h"
#include "device/device_failure_message.h"
#include "device_attempt.h"
#include "editor/scene_order_loading.h"
#include "future_result.h"

namespace lanternmoth {

namespace {

// What the worker brings back before any name question is asked: one check per chosen file, in the
// order chosen, and the names to compare them with.
struct OfferedCheck {
    std::vector<SceneFileCheck> files;
    std::vector<std::string> namesOnDevice;
};

// A failure already in the user's words.
class WordedFailure : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The new file's name, and whether its text should be opened for editing straight away.
struct CopyMade {
    std::string fileName;
    bool textScene = false;
};

// Calls deviceFailureMessage, which may look at the device, so it belongs on the worker and not in
// a UI callback.
std::string failureWords(std::string_view prefix, const std::exception& failure,
                         const std::string& device) {
    return std::string(prefix) + deviceFailureMessage(failure.what(), device);
}

// Called with at least one scene added; nothing added shows no count at all.
QString sceneCountText(std::size_t count) {
    return count == 1 ? QStringLiteral("1 scene added.") : QStringLiteral("%1 scenes added.").arg(count);
}

}  // namespace

// Runs work on the worker and hands its value to then on the UI thread. Work must return
// something, since the callback reads the result through result.value, and must capture copies
// because it runs off the UI thread. A failure skips then and is shown as an error.
template <typename Work, typename Then>
void CommonDetailViewState::changeFiles(const char* failurePrefix, Work work, Then then) {
    _changingFiles = true;
    emit isChangingFilesChanged();
    const std::string device = _devicePath.toStdString();
    whenReady(this, attemptOnDevice(device, [device, failurePrefix, work = std::move(work)] {
                  // WordedFailure is itself a std::exception, so its handler has to stand first;
                  // otherwise its message would get the prefix a second time.
                  try {
                      return work();
                  } catch (const WordedFailure&) {
                      throw;  // worded already: it is not the device's
                  } catch (const std::exception& e) {
                      // Worded here: telling a removed device apart looks at the device.
                      throw WordedFailure(failureWords(failurePrefix, e, device));
                  }
              }),
              [this, then](const auto& result) {
        // Cleared before then runs, because then may start a follow-up that the flag would turn
        // away.
        _changingFiles = false;
        emit isChangingFilesChanged();
        if (!result.value) {
            emit filesMessage(result.failure, true);
            return;
        }
        then(*result.value);
        emit usageMayHaveChanged();
    });
}

void CommonDetailViewState::addSceneFiles(const QList<QUrl>& files) {
    // _offered stays set while name questions are open, so a second batch cannot replace the one
    // being asked about.
    if (_changingFiles || _offered || files.isEmpty())
        return;
    std::vector<std::string> paths;
    // A URL that is not local becomes an empty path instead of being left out, so the worker can
    // record a refusal for it in its place.
    for (const QUrl& url : files)
        paths.push_back(url.isLocalFile() ? url.toLocalFile().toStdString() : std::string());
    const std::string device = _devicePath.toStdString();
    _changingFiles = true;
    emit isChangingFilesChanged();
    // Does not go through changeFiles: nothing is written yet, and the callback goes on to the
    // questions rather than to a finished change.
    whenReady(this, attemptOnDevice(device, [paths, device] {
                  OfferedCheck checked;
                  for (const std::string& path : paths) {
                      checked.files.push_back(
                          path.empty() ? SceneFileCheck{"A file", "is not on this computer", {}}
                                       : checkSceneFile(path));
                  }
                  // Read once for the whole batch and compared in the callback.
                  checked.namesOnDevice = sceneFileNamesOnDevice(device);
                  return checked;
              }),
              [this](const Attempt<OfferedCheck>& result) {
                  _changingFiles = false;
                  emit isChangingFilesChanged();
                  if (!result.value) {
                      emit filesMessage(result.failure, true);
                      return;
                  }
                  OfferedFiles offered;
                  const std::vector<std::string>& names = result.value->namesOnDevice;
                  for (const SceneFileCheck& file : result.value->files) {
                      // clashing holds positions in offered.files, and the size before the push is
                      // the position this file is about to take. With three files of which the
                      // second is on the device, clashing becomes {1}. A file that failed its
                      // check is not asked about.
                      if (file.ok() && std::find(names.begin(), names.end(), file.fileName) != names.end())
                          offered.clashing.push_back(offered.files.size());
                      offered.files.push_back({file, std::nullopt});
                  }
                  // Must be in place before askNextNameClash, which reads it without testing it.
                  _offered = std::move(offered);
                  askNextNameClash();
              });
}

// Needs _offered to be set. Asks one question and returns; answerNameClash calls it again, until
// the last answer leads to the write.
void CommonDetailViewState::askNextNameClash() {
    while (_offered->asked < _offered->clashing.size() &&
           _offered->files[_offered->clashing[_offered->asked]].clash) {
        ++_offered->asked;  // answered already, for the rest
    }
    // Also true at once when nothing clashes, so such a batch is written without a question.
    if (_offered->asked == _offered->clashing.size()) {
        writeOfferedFiles();
        return;
    }
    const SceneFileToAdd& file = _offered->files[_offered->clashing[_offered->asked]];
    // The number counts this question too: with three clashes and one answered, it is 2.
    emit nameClashAsked(QString::fromStdString(file.file.fileName),
                        static_cast<int>(_offered->clashing.size() - _offered->asked));
}

void CommonDetailViewState::answerNameClash(const QString& choice, bool forTheRest) {
    // An answer that comes after the batch was cancelled or handed to the write is ignored.
    if (!_offered || _offered->asked >= _offered->clashing.size())
        return;
    // Drops the whole batch, including files already answered for; none of it has been written
    // yet.
    if (choice == QStringLiteral("cancel")) {
        _offered.reset();
        return;
    }
    // A word other than the known ones counts as Skip, so an unexpected choice does not replace a
    // file.
    const NameClash clash = choice == QStringLiteral("replace")    ? NameClash::Replace
                            : choice == QStringLiteral("keepBoth") ? NameClash::KeepBoth
                                                                   : NameClash::Skip;
    // With four clashes and asked at 1, an answer for the rest fills positions 1 to 3, a single
    // answer just position 1. asked is not moved here; askNextNameClash steps over what has been
    // filled.
    const std::size_t last = forTheRest ? _offered->clashing.size() : _offered->asked + 1;
    for (std::size_t i = _offered->asked; i < last; ++i)
        _offered->files[_offered->clashing[i]].clash = clash;
    askNextNameClash();
}

void CommonDetailViewState::writeOfferedFiles() {
    // Taken out before the reset, which destroys the batch. From then on _changingFiles, set by
    // changeFiles, keeps new batches out.
    const std::vector<SceneFileToAdd> files = std::move(_offered->files);
    _offered.reset();
    const std::string device = _devicePath.toStdString();
    // The lanternmoth:: prefix in the work picks the free function; without it the name would find
    // this class's own addSceneFiles.
    changeFiles(
        "Failed to add scenes: ", [files, device] { return lanternmoth::addSceneFiles(device, files); },
        [this](const AddOutcome& outcome) {
            // Files not added take precedence over the count: if three went in and one did not,
            // the user reads about the one, and the list is still reloaded for the three.
            const std::string notAdded = notAddedMessage(outcome);
            if (!notAdded.empty())
                emit filesMessage(QString::fromStdString(notAdded), true);
            else if (!outcome.added.empty())
                emit filesMessage(sceneCountText(outcome.added.size()), false);
            if (!outcome.added.empty())
                reloadAvailableScenes();
        });
}

void CommonDetailViewState::reloadAvailableScenes() {
    const std::string device = _devicePath.toStdString();
    whenReady(this, attemptOnDevice(device, [device] { return loadAvailableScenesFromDevice(device); }),
              [this](const Attempt<std::vector<std::string>>& result) {
                  // The list on screen stays as it is when the device cannot be read, and no
                  // message is shown.
                  if (!result.value)
                      return;
                  QStringList scenes;
                  for (const std::string& name : *result.value)
                      scenes.append(QString::fromStdString(name));
                  setAvailableScenes(std::move(scenes), {});
                  emit loadsChanged();
                  answerRows();
              });
}

void CommonDetailViewState::duplicateScene(const QString& fileName) {
    if (_changingFiles)
        return;
    const std::string device = _devicePath.toStdString();
    const std::string file = fileName.toStdString();
    changeFiles(
        "Failed to copy scene: ",
        [device, file] {
            // The copy comes before the scan, so the scan can find the new file and tell whether
            // it leads with text.
            CopyMade copy{duplicateSceneFile(device, file)};
            SceneScan scan(device);
            const SceneFacts* facts = scan.presentFacts(copy.fileName);
            // Without facts for the copy it is treated as no text scene, and the user gets the
            // plain message.
            copy.textScene = facts && facts->lead == SceneFacts::Lead::Text;
            return copy;
        },
        [this](const CopyMade& copy) {
            // Only starts the reload. Editing below need not wait for it, as editAvailableScene
            // looks the file up on the device by name.
            reloadAvailableScenes();
            const QString name = QString::fromStdString(copy.fileName);
            // A new text scene is one action: its text is what the user wants to change.
            if (copy.textScene)
                editAvailableScene(name);
            else
                emit filesMessage(QStringLiteral("Copied as %1.").arg(name), false);
        });
}

void CommonDetailViewState::askDeleteScene(const QString& fileName) {
    if (_changingFiles || _editor.hasUnsavedChanges())
        return;
    const std::string device = _devicePath.toStdString();
    const std::string file = fileName.toStdString();
    // Just a lookup, so _changingFiles is not set. If it fails, the question is still asked, with
    // 0 uses.
    whenReady(this, attemptOnDevice(device, [device, file] { return playlistEntriesOnlyFor(device, file); }),
              [this, fileName](const Attempt<int>& uses) {
                  emit deleteSceneAsked(fileName, uses.value.value_or(0));
              });
}

// The order on screen has no unsaved changes (deleting waits for them to be saved or
// reset), so reading the device's order again after the deletion loses nothing.
void CommonDetailViewState::deleteScene(const QString& fileName) {
    // Tested again although askDeleteScene did so: the order may have been edited or another
    // change started while the question was open.
    if (_changingFiles || _editor.hasUnsavedChanges())
        return;
    const std::string device = _devicePath.toStdString();
    const std::string file = fileName.toStdString();
    changeFiles(
        "Failed to delete scene: ",
        [device, file] {
            deleteSceneFile(device, file);
            // Stands for "done"; changeFiles needs a value to pass on.
            return true;
        },
        [this, fileName](bool) {
            // A full refresh and not just the list of scenes, since the deletion can affect the
            // order too.
            refreshSceneData();
            emit filesMessage(QStringLiteral("%1 was deleted from the device.").arg(fileName), false);
        });
}

void CommonDetailViewState::saveSceneCopy(const QString& fileName, const QUrl& destination) {
    if (_changingFiles || !destination.isLocalFile())
        return;
    const std::string device = _devicePath.toStdString();
    const std::string file = fileName.toStdString();
    const QString target = destination.toLocalFile();
    changeFiles(
        "Failed to save a copy: ",
        [device, file, target] {
            // The whole file is read before the target is opened, so a device failure leaves the
            // file on the computer untouched.
            const std::string bytes = sceneFileBytes(device, file);
            // The copy goes onto the computer's own disk, replacing a file there in one step.
            QSaveFile copy(target);
            // QSaveFile writes to a temporary file until commit. A failed open, a short write or a
            // failed commit ends the chain, and a file already at the target keeps its contents.
            if (!copy.open(QIODevice::WriteOnly) ||
                copy.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
                    static_cast<qint64>(bytes.size()) ||
                !copy.commit()) {
                // Thrown as worded because the trouble is on the computer's disk; changeFiles
                // would otherwise word it as a device failure.
                throw WordedFailure("Failed to save a copy: " + copy.errorString().toStdString());
            }
            return target;
        },
        [this](const QString& saved) {
            emit filesMessage(QStringLiteral("Saved a copy as %1.").arg(saved), false);
        });
}

}  // namespace lanternmoth
