#include "files/scene_file_actions.h"

#include "content/content_error.h"
#include "content/pinned_batch.h"
#include "content/pinned_file.h"
#include "content/scene_scan.h"
#include "content/temporary_file.h"
#include "files/scenes_folder_access.h"

namespace lanternmoth {

namespace {

// The text a failure of the batch's writer gives ("<what> <target>: <reason>"), without what
// comes up to the path of its target: the reason may hold ": " itself ("No space left on
// device: 4.0 KB needed, 0.0 B free"), and so may the path.
std::string reasonOf(const std::string& failure, const std::string& target) {
    const std::size_t at = failure.find(target + ": ");
    if (at == std::string::npos)
        return failure.substr(failure.rfind(": ") + 2);
    return failure.substr(at + target.size() + 2);
}

}  // namespace

std::string keepBothName(const std::vector<std::string>& taken, std::string_view fileName,
                         const DeviceNames& rules) {
    return TakenNames(taken, rules).keepBothName(fileName);
}

SceneNamesOnDevice sceneFileNamesOnDevice(const std::string& devicePath) {
    DeviceNames rules = DeviceNames::at(devicePath);
    return {SceneScan(devicePath).fileNames(), rules};
}

AddOutcome addSceneFiles(const std::string& devicePath, const std::vector<SceneFileToAdd>& files,
                         const FileReplaceSteps& steps) {
    // Held from the start: the files are written into this device or nowhere.
    const DeviceRoot root(devicePath);
    const SceneScan scan(devicePath);
    const DeviceFolder scenes = openScenesFolder(root, scan);
    const PinnedFolder folder(root, scenes);
    const DeviceNames rules = DeviceNames::of(root);
    AddOutcome outcome;
    outcome.offered = static_cast<int>(files.size());
    const std::vector<std::string>& onDevice = scan.fileNames();
    const TakenNames onDeviceNames(onDevice, rules);
    TakenNames taken = onDeviceNames;
    takeEveryEntryOf(folder, taken);
    TakenNames going(rules);  // the offered names that may be written
    // Where each file goes; written only once the whole batch is known to fit.
    std::vector<const SceneFileToAdd*> writing;
    std::vector<PinnedFileWrite> writes;
    std::vector<std::size_t> sizes;
    for (const SceneFileToAdd& offered : files) {
        if (!offered.file.ok()) {
            outcome.notAdded.push_back(offered.file.fileName + " " + offered.file.problem);
            continue;
        }
        const std::string& name = offered.file.fileName;
        std::string problem = rules.problem(name);
        if (problem.empty())
            problem = sameNameInBatch(going, name);
        if (!problem.empty()) {
            outcome.notAdded.push_back(name + " " + problem);
            continue;
        }
        going.take(name);
        // Only a file of the device is replaced or skipped, under the name it has there.
        const std::string* existing = onDeviceNames.find(name);
        const NameClash choice = offered.clash.value_or(NameClash::KeepBoth);
        if (existing && choice == NameClash::Skip)
            continue;
        const bool replace = existing && choice == NameClash::Replace;
        writing.push_back(&offered);
        writes.push_back(
            {replace ? *existing : taken.keepBothName(name), offered.file.content, replace});
        taken.take(writes.back().name);
        sizes.push_back(offered.file.content.size());
    }
    // One sweep of leftovers for the whole batch, before its room is measured.
    FileReplaceSteps each = steps;
    if (steps.sweepLeftovers)
        removeLeftoverTemporaryFilesIn(folder.fd());
    each.sweepLeftovers = false;
    // The whole batch must fit before the first file is written.
    requirePinnedRoom(folder, sizes, "Cannot write files in " + folder.path(), each);
    // A name no path can be made of is that file's failure alone.
    std::vector<std::string> failures(writes.size());
    std::vector<PinnedFileWrite> writable;
    std::vector<std::size_t> writableIndex;
    for (std::size_t i = 0; i < writes.size(); ++i) {
        try {
            scenePathIn(folder.path(), writes[i].name);
            writable.push_back(writes[i]);
            writableIndex.push_back(i);
        } catch (const ContentError& e) {
            failures[i] = e.what();
        }
    }
    const std::vector<std::string> written = writePinnedFiles(folder, writable, each);
    for (std::size_t w = 0; w < writable.size(); ++w)
        failures[writableIndex[w]] = written[w];
    for (std::size_t i = 0; i < writes.size(); ++i) {
        if (failures[i].empty()) {
            outcome.added.push_back(writes[i].name);
            outcome.replaced += writes[i].replace ? 1 : 0;
        } else {
            outcome.notAdded.push_back(writing[i]->file.fileName + " could not be written (" +
                                       reasonOf(failures[i], folder.pathOf(writes[i].name)) + ")");
        }
    }
    return outcome;
}

std::string notAddedMessage(const AddOutcome& outcome) {
    if (outcome.notAdded.empty())
        return {};
    std::string message = std::to_string(outcome.notAdded.size()) + " of " +
                          std::to_string(outcome.offered) +
                          (outcome.offered == 1 ? " file was" : " files were") + " not added: ";
    for (std::size_t i = 0; i < outcome.notAdded.size(); ++i)
        message += (i > 0 ? "; " : "") + outcome.notAdded[i];
    return message;
}
}  // namespace lanternmoth
