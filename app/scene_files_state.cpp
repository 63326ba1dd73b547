/*
 * Changes a device's scene files by handing the session two functions: the work, and one that
 * takes its result on the UI thread. The work captures copies of the device path and file names,
 * so it does not reach into this object. Added files are first checked, then held in `_offered`
 * while name clashes are asked about one by one, and written after the last answer. Writing,
 * duplicating, deleting and saving a copy share changeFiles(), which holds `_busy` and words
 * failures.
 */
#include "scene_files_state.h"

#include <QDir>
#include <QSaveFile>

#include "device/device_failure_message.h"
#include "file_manager.h"
#include "util/format_utils.h"

namespace lanternmoth {

namespace {

// What the check brings back to the UI thread: one result per offered file, in the order offered,
// and the device's names and rules against which clashes are then judged.
struct OfferedCheck {
    std::vector<SceneFileCheck> files;
    SceneNamesOnDevice device;
};

// A failure already in the user's words.
class WordedFailure : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Carries the text-scene flag through the work, so that the function taking the result can choose
// between opening the edit and showing a message.
struct CopyMade {
    std::string fileName;
    bool textScene = false;
};

QString scenesText(std::size_t count) {
    return count == 1 ? QStringLiteral("1 scene") : QStringLiteral("%1 scenes").arg(count);
}

// "2 scenes added.", "1 scene replaced.", "3 scenes added, 1 replaced."
QString sceneCountText(const AddOutcome& outcome) {
    // `outcome.added` counts the replaced files too: 4 added with 1 replaced reads "3 scenes
    // added, 1 replaced."
    const std::size_t added = outcome.added.size() - outcome.replaced;
    if (outcome.replaced == 0)
        return scenesText(added) + QStringLiteral(" added.");
    if (added == 0)
        return scenesText(outcome.replaced) + QStringLiteral(" replaced.");
    return scenesText(added) + QStringLiteral(" added, %1 replaced.").arg(outcome.replaced);
}

}  // namespace

SceneFilesState::SceneFilesState(QObject* parent) : QObject(parent) {}

void SceneFilesState::setSession(DeviceSession* session) {
    if (session == _session)
        return;
    // Held by QPointer, so it turns null when the session is destroyed; that is why the functions
    // taking results test it again.
    _session = session;
    emit sessionChanged();
}

void SceneFilesState::setOrder(SceneOrderState* order) {
    if (order == _order)
        return;
    _order = order;
    emit orderChanged();
}

void SceneFilesState::setBusy(bool busy) {
    _busy = busy;
    emit busyChanged();
}

// The order on screen must have no unsaved changes: reading the device's order again
// after the deletion then loses nothing.
bool SceneFilesState::deletionWaits() const {
    // Without an order set there is nothing unsaved to wait for.
    return _busy || !_session || (_order && _order->hasUnsavedChanges());
}

// Callers check first that a session is set and that nothing is busy: the session is used here
// untested. `work` must return a value, since `then` receives it; a result without a value is a
// failure, and `then` is skipped.
template <typename Work, typename Then>
void SceneFilesState::changeFiles(const char* failurePrefix, Work work, Then then) {
    setBusy(true);
    const std::string device = _session->devicePath().toStdString();
    _session->run(
        this,
        [device, failurePrefix, work = std::move(work)] {
            // The order of the handlers matters: WordedFailure is itself a std::exception, and the
            // general handler would put the prefix before its words a second time.
            try {
                return work();
            } catch (const WordedFailure&) {
                throw;  // worded already: it is not the device's
            } catch (const std::exception& e) {
                // Worded here: telling a removed device apart looks at the device.
                throw WordedFailure(failurePrefix + deviceFailureMessage(e.what(), device));
            }
        },
        [this, then, writing = _session->writing()](const auto& result) {
            // Cleared before `then` runs, so whatever answers its signals finds the state free for
            // another change.
            setBusy(false);
            if (!result.value) {
                emit filesMessage(result.failure, true);
                return;
            }
            then(*result.value);
            emit usageMayHaveChanged();
        });
}

void SceneFilesState::addSceneFiles(const QList<QUrl>& files) {
    // `_busy` is false while the user is being asked about clashes, so `_offered` is what keeps a
    // second batch out.
    if (!_session || _busy || _offered || files.isEmpty())
        return;
    std::vector<std::string> paths;
    // An address that is no local file becomes an empty path instead of being dropped, so it keeps
    // its place and gets a reason of its own in the check.
    for (const QUrl& url : files)
        paths.push_back(url.isLocalFile() ? url.toLocalFile().toStdString() : std::string());
    setBusy(true);
    _session->run(
        this,
        [paths, device = _session->devicePath().toStdString()] {
            OfferedCheck checked;
            // Read before the files are looked at, because each file is checked against this
            // device's rules.
            checked.device = sceneFileNamesOnDevice(device);
            for (const std::string& path : paths) {
                checked.files.push_back(
                    path.empty() ? SceneFileCheck{"A file", "is not on this computer", {}}
                                 : checkSceneFile(path, checked.device.rules));
            }
            return checked;
        },
        [this](const Attempt<OfferedCheck>& result) {
            setBusy(false);
            if (!result.value) {
                emit filesMessage(result.failure, true);
                return;
            }
            _offered.emplace(result.value->files, result.value->device.files,
                             result.value->device.rules);
            askNextNameClash();
        });
}

// Asks one question and returns; answerNameClash() records the answer and comes back here. A batch
// without clashes goes straight on to the writing. `_offered` must be set.
void SceneFilesState::askNextNameClash() {
    const std::optional<OfferedSceneFiles::Question> question = _offered->nextQuestion();
    if (!question) {
        writeOfferedFiles();
        return;
    }
    // The device's own name: on a drive that ignores case it may differ from the offered one.
    emit nameClashAsked(QString::fromStdString(question->onDevice), question->clashesLeft);
}

void SceneFilesState::answerNameClash(const QString& choice, bool forTheRest) {
    // An answer that comes when no question is open, such as a second click after a cancel, is
    // ignored.
    if (!_offered || !_offered->nextQuestion())
        return;
    if (choice == QStringLiteral("cancel")) {
        // Drops the answers already given as well; the device is untouched, since writing starts
        // only after the last question.
        _offered.reset();
        return;
    }
    // Any text other than the two named here counts as a skip.
    _offered->answer(choice == QStringLiteral("replace")    ? NameClash::Replace
                     : choice == QStringLiteral("keepBoth") ? NameClash::KeepBoth
                                                            : NameClash::Skip,
                     forTheRest);
    askNextNameClash();
}

void SceneFilesState::writeOfferedFiles() {
    std::vector<SceneFileToAdd> files = _offered->take();
    // Emptied before the session is tested, so that a new batch can be offered even if the session
    // went away during the questions.
    _offered.reset();
    if (!_session)
        return;
    changeFiles(
        "Failed to add scenes: ",
        [files = std::move(files), device = _session->devicePath().toStdString()] {
            // The qualified name reaches the free function; unqualified, it would find the member
            // of the same name.
            return lanternmoth::addSceneFiles(device, files);
        },
        [this](const AddOutcome& outcome) {
            // Files left out take precedence over the count: a batch that was partly added shows
            // only this message, but the session is still told of the write below.
            const std::string notAdded = notAddedMessage(outcome);
            if (!notAdded.empty())
                emit filesMessage(QString::fromStdString(notAdded), true);
            else if (!outcome.added.empty())
                emit filesMessage(sceneCountText(outcome), false);
            if (!outcome.added.empty() && _session)
                _session->deviceWritten(true);
        });
}

void SceneFilesState::duplicateScene(const QString& fileName) {
    if (!_session || _busy)
        return;
    // The copy plays as its original does, and the latest look says whether that is a text
    // scene: nothing is read back from the device to learn it.
    bool textScene = false;
    // With no look yet, or a file the look does not list, the flag stays false and the copy is
    // merely reported.
    if (const PreparedRefresh* look = _session->look()) {
        const auto original = look->answers.available.constFind(fileName);
        textScene = original != look->answers.available.cend() && original->isTextAnimation;
    }
    changeFiles(
        "Failed to copy scene: ",
        [device = _session->devicePath().toStdString(), file = fileName.toStdString(), textScene] {
            return CopyMade{duplicateSceneFile(device, file), textScene};
        },
        [this](const CopyMade& copy) {
            if (_session)
                _session->deviceWritten(true);
            const QString name = QString::fromStdString(copy.fileName);
            // A new text scene is one action: its text is what the user wants to change.
            if (copy.textScene)
                emit copyToEdit(name);
            else
                emit filesMessage(QStringLiteral("Copied as %1.").arg(name), false);
        });
}

// Only counts and asks, so it neither sets `_busy` nor goes through changeFiles(). If the count
// fails, 0 is passed on and the question is still asked.
void SceneFilesState::askDeleteScene(const QString& fileName) {
    if (deletionWaits())
        return;
    _session->run(
        this,
        [device = _session->devicePath().toStdString(), file = fileName.toStdString()] {
            return playlistEntriesOnlyFor(device, file);
        },
        [this, fileName](const Attempt<int>& uses) {
            emit deleteSceneAsked(fileName, uses.value.value_or(0));
        });
}

void SceneFilesState::deleteScene(const QString& fileName) {
    // Tested again, because the order may have been edited or a change begun while the question
    // was open.
    if (deletionWaits())
        return;
    changeFiles(
        "Failed to delete scene: ",
        [device = _session->devicePath().toStdString(), file = fileName.toStdString()] {
            deleteSceneFile(device, file);
            // Stands for success only: changeFiles() needs a value to pass on.
            return true;
        },
        [this, fileName](bool) {
            // The order follows the playlist the deletion wrote.
            if (_session)
                _session->deviceWritten(true, true);
            emit filesMessage(QStringLiteral("%1 was deleted from the device.").arg(fileName),
                              false);
        });
}

void SceneFilesState::saveSceneCopy(const QString& fileName, const QUrl& destination) {
    if (!_session || _busy)
        return;
    // A relative path would depend on the program's working directory, so it is refused before the
    // device is read.
    if (!destination.isLocalFile() || QDir::isRelativePath(destination.toLocalFile())) {
        emit filesMessage(QStringLiteral("Failed to save a copy: %1 is no file on this computer.")
                              .arg(destination.toDisplayString()),
                          true);
        return;
    }
    changeFiles(
        "Failed to save a copy: ",
        [device = _session->devicePath().toStdString(), file = fileName.toStdString(),
         target = destination.toLocalFile()] {
            // The whole file is in memory before the target is opened, so a failed read leaves an
            // existing file there as it was.
            const std::string bytes = sceneFileBytes(device, file);
            // The copy goes onto the computer's own disk, replacing a file there in one step.
            QSaveFile copy(target);
            // Stops at the first step that fails, a short write included. Without a successful
            // commit() QSaveFile does not replace the target.
            if (!copy.open(QIODevice::WriteOnly) ||
                copy.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
                    static_cast<qint64>(bytes.size()) ||
                !copy.commit()) {
                // Worded here because the fault lies with the computer's disk; otherwise
                // changeFiles() would word it as the device's.
                throw WordedFailure("Failed to save a copy: " + copy.errorString().toStdString());
            }
            return std::pair(target, static_cast<std::int64_t>(bytes.size()));
        },
        [this, fileName](const std::pair<QString, std::int64_t>& saved) {
            emit copySaved(
                QStringLiteral("Saved a copy of %1 (%2) to %3.")
                    .arg(fileName, QString::fromStdString(FormatUtils::formatBytes(saved.second)),
                         FileManager::shownPath(saved.first)),
                saved.first);
        });
}

}  // namespace lanternmoth
