#include "files/scene_file_actions.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <unordered_set>

#include "content/content_error.h"
#include "content/device_paths.h"
#include "content/json_encoder.h"
#include "content/json_file.h"
#include "content/pinned_batch.h"
#include "content/pinned_file.h"
#include "content/scene_facts_reader.h"
#include "content/scene_files.h"
#include "content/scene_identity.h"
#include "content/scene_scan.h"
#include "content/scene_text_splice.h"
#include "content/showcard.h"
#include "content/temporary_file.h"
#include "editor/playlist_entry_match.h"

namespace lanternmoth {

namespace {

// The scenes folder a write may go into: listed, or named by a playlist that cannot be
// read (a new playlist is made from its scenes).
const std::string& scenesFolderOf(const SceneScan& scan) {
    if (!scan.scenesListed())
        throw ContentError("Exception: Scenes directory not found");
    // Callers keep their scan in a local variable for as long as they use this reference.
    return scan.scenesDirectory();
}

std::string pathIn(const std::string& folder, const std::string& fileName) {
    const auto path = sceneFilePath(folder, fileName);
    if (!path)
        throw ContentError("Cannot write file " + folder + "/" + fileName + ": Invalid argument");
    return *path;
}

// The scenes folder of the scan, opened below the device's root once for the whole
// operation; its files are then reached by name in it, never by path.
DeviceFolder openScenesFolder(const DeviceRoot& root, const SceneScan& scan) {
    // What the scan found on a device that went during it is no answer about it.
    root.requirePresent();
    scenesFolderOf(scan);
    std::optional<DeviceFolder> folder =
        whileDevicePresent(root, [&] { return root.openFolder(scan.scenesName()); });
    if (!folder) {
        root.requirePresent();  // a folder gone with its device is the device gone
        throw ContentError("Exception: Scenes directory not found");
    }
    return std::move(*folder);
}

// Every name of the folder, whatever bears it: a new file's name must be free of folders,
// links and every other entry the listing of scene files passes over too, or its rename
// finds the name taken ("File exists").
void takeEveryEntryOf(const PinnedFolder& folder, TakenNames& taken) {
    const int listFd = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return;  // the writes then meet what the listing missed, each as its own failure
    DIR* dir = ::fdopendir(listFd);
    if (dir == nullptr) {
        ::close(listFd);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            taken.take(name);
    }
    ::closedir(dir);
}

// "name-copy.json", "name-copy-2.json" … the first the folder does not have.
std::string copyName(const TakenNames& taken, std::string_view fileName) {
    const std::string base = sceneBaseName(fileName);
    return taken.keepBothName(base.empty() ? "copy.json" : base + "-copy.json");
}

// The text a failure of the batch's writer gives, without the path it names.
std::string reasonOf(const std::string& failure) {
    return failure.substr(failure.rfind(": ") + 2);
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
            pathIn(folder.path(), writes[i].name);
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
                                       reasonOf(failures[i]) + ")");
        }
    }
    return outcome;
}

std::string notAddedMessage(const AddOutcome& outcome) {
    if (outcome.notAdded.empty())
        return {};
    // The wording follows the offered count, not the failed one: "1 of 1 file was", but "1 of 3
    // files were".
    std::string message = std::to_string(outcome.notAdded.size()) + " of " +
                          std::to_string(outcome.offered) +
                          (outcome.offered == 1 ? " file was" : " files were") + " not added: ";
    for (std::size_t i = 0; i < outcome.notAdded.size(); ++i)
        message += (i > 0 ? "; " : "") + outcome.notAdded[i];
    return message;
}

namespace {

// Copies are written a batch at a time, their bytes held until then: a bound keeps a batch of
// large scenes from holding them all at once.
constexpr std::size_t kCopyBytesPerBatch = 32 * 1024 * 1024;

// The copy of the scene `original` (the bytes of `fileName`): its "name" followed by
// " (copy)", everything else as it was. Checked as the full reader checks a scene, then only
// the name's bytes are replaced (a new "name" goes last), so the copy keeps the original's
// layout, line ends and number spellings, and a copy of many files does not decode and
// encode each of them whole.
std::string copiedScene(const std::string& fileName, const std::string& original) {
    const SceneFacts facts = readSceneFacts(original);
    const std::string shown =
        facts.nameKind == SceneFacts::NameKind::String ? facts.name : nameWithoutJson(fileName);
    return spliceSceneText(original, shown + " (copy)", std::nullopt);
}

}  // namespace

std::vector<std::string> duplicateSceneFiles(const std::string& devicePath,
                                             const std::vector<std::string>& fileNames,
                                             const FileReplaceSteps& steps) {
    // Held from the start: the copies are made on this device or nowhere.
    const DeviceRoot root(devicePath);
    const SceneScan scan(devicePath);
    const DeviceFolder scenes = openScenesFolder(root, scan);
    const PinnedFolder folder(root, scenes);
    TakenNames taken(scan.fileNames(), DeviceNames::of(root));
    takeEveryEntryOf(folder, taken);
    std::vector<std::string> copies;
    FileReplaceSteps each = steps;
    std::vector<std::string> contents;
    std::vector<PinnedFileWrite> writes;
    std::size_t bytes = 0;
    const auto writeBatch = [&] {
        for (std::size_t i = 0; i < writes.size(); ++i)
            writes[i].content = contents[i];
        const std::vector<std::string> failures = writePinnedFiles(folder, writes, each);
        each.sweepLeftovers = false;  // once is enough for the whole operation
        for (const std::string& failure : failures) {
            if (!failure.empty())
                throw ContentError(failure);
        }
        contents.clear();
        writes.clear();
        bytes = 0;
    };
    for (const std::string& fileName : fileNames) {
        try {
            pathIn(folder.path(), fileName);
            std::string content = copiedScene(fileName, readPinnedFile(folder, fileName));
            const std::string copy = copyName(taken, fileName);
            pathIn(folder.path(), copy);
            contents.push_back(std::move(content));
            taken.take(copy);
            copies.push_back(copy);
            writes.push_back({copy, {}, false});
        } catch (const DeviceRemovedError&) {
            throw;
        } catch (const ContentError&) {
            writeBatch();  // the copies of the files before it
            throw;
        }
        bytes += contents.back().size();
        if (bytes >= kCopyBytesPerBatch)
            writeBatch();
    }
    writeBatch();
    return copies;
}

std::string duplicateSceneFile(const std::string& devicePath, const std::string& fileName,
                               const FileReplaceSteps& steps) {
    return duplicateSceneFiles(devicePath, {fileName}, steps).front();
}

namespace {

struct PlaylistWithout {
    Json playlist;  // the stored playlist without the entries standing only for the files
    int removed = 0;
};

// `files`: indexes into the scan's listing.
PlaylistWithout playlistWithout(const SceneScan& scan,
                                const std::unordered_set<std::size_t>& files) {
    PlaylistWithout result{scan.playlist(), 0};
    if (!scan.listed() || files.empty())
        return result;
    const PlaylistEntryMatcher matcher(scan.fileNames());
    Json kept = Json::array();
    const std::vector<std::string>& entries = scan.showcard()->order();
    const Json& stored = scan.playlist().at("order");
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const auto match = matcher.match(entries[e]);
        if (match.files.size() == 1 && files.contains(match.files.front()))
            ++result.removed;
        else
            kept.push_back(stored.at(e));
    }
    if (result.removed > 0)
        result.playlist["order"] = std::move(kept);
    return result;
}

PlaylistWithout playlistWithout(const SceneScan& scan, const std::string& fileName) {
    const auto index = scan.indexOf(fileName);
    return playlistWithout(
        scan, index ? std::unordered_set<std::size_t>{*index} : std::unordered_set<std::size_t>{});
}

}  // namespace

int playlistEntriesOnlyFor(const std::string& devicePath, const std::string& fileName) {
    return playlistWithout(SceneScan(devicePath), fileName).removed;
}

std::vector<std::string> deleteSceneFiles(const std::string& devicePath,
                                          const std::vector<std::string>& fileNames,
                                          const FileReplaceSteps& steps,
                                          const std::function<int(const char* path)>& removeFile) {
    // Held from the start: the playlist and the files change on this device or not at all.
    const DeviceRoot root(devicePath);
    const SceneScan scan(devicePath);
    const DeviceFolder scenes = openScenesFolder(root, scan);
    const PinnedFolder folder(root, scenes);
    std::vector<std::string> failures(fileNames.size());
    std::vector<std::string> removing;
    std::vector<std::size_t> removingAt;    // into fileNames
    std::unordered_set<std::size_t> going;  // into the listing
    for (std::size_t i = 0; i < fileNames.size(); ++i) {
        try {
            const std::string path = pathIn(folder.path(), fileNames[i]);
            // Only a listed file that is a file of its own: a link is refused like a missing one.
            const auto index = scan.indexOf(fileNames[i]);
            if (!index || !isPinnedRegularFile(folder, fileNames[i])) {
                root.requirePresent();
                throw ContentError("Cannot remove file " + path + ": No such file or directory");
            }
            going.insert(*index);
            removing.push_back(fileNames[i]);
            removingAt.push_back(i);
        } catch (const DeviceRemovedError&) {
            throw;
        } catch (const ContentError& e) {
            failures[i] = e.what();
        }
    }
    if (removing.empty())
        return failures;
    const PlaylistWithout without = playlistWithout(scan, going);
    const PinnedFolder top(root);
    if (without.removed > 0)
        replacePinnedFile(top, kPlaylistFileName, encodeJson(without.playlist), steps);
    // Throws DeviceRemovedError: there is no device to put the playlist back on.
    const std::vector<std::string> removals = removePinnedFiles(folder, removing, removeFile);
    std::unordered_set<std::size_t> gone;
    for (std::size_t r = 0; r < removing.size(); ++r) {
        failures[removingAt[r]] = removals[r];
        if (removals[r].empty())
            gone.insert(*scan.indexOf(removing[r]));
    }
    // The entries of the files that stayed go back into the playlist.
    if (gone.size() < going.size() && without.removed > 0) {
        const PlaylistWithout kept = playlistWithout(scan, gone);
        if (kept.removed == 0)
            replacePinnedFile(top, kPlaylistFileName, *scan.playlistText(), steps);
        else if (kept.removed < without.removed)
            replacePinnedFile(top, kPlaylistFileName, encodeJson(kept.playlist), steps);
    }
    return failures;
}

void deleteSceneFile(const std::string& devicePath, const std::string& fileName,
                     const FileReplaceSteps& steps,
                     const std::function<int(const char* path)>& removeFile) {
    const std::vector<std::string> failures =
        deleteSceneFiles(devicePath, {fileName}, steps, removeFile);
    if (!failures.front().empty())
        throw ContentError(failures.front());
}

std::string sceneFileBytes(const std::string& devicePath, const std::string& fileName) {
    const SceneScan scan(devicePath);
    return readWholeFile(pathIn(scenesFolderOf(scan), fileName));
}

}  // namespace lanternmoth
