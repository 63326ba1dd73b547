#include "files/scene_file_actions.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>

#include "content/content_error.h"
#include "content/device_paths.h"
#include "content/json_encoder.h"
#include "content/json_file.h"
#include "content/pinned_file.h"
#include "content/scene_files.h"
#include "content/scene_identity.h"
#include "content/scene_scan.h"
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

// "name-copy.json", "name-copy-2.json" … the first the folder does not have.
std::string copyName(const std::vector<std::string>& taken, std::string_view fileName,
                     const DeviceNames& rules) {
    const std::string base = sceneBaseName(fileName);
    return keepBothName(taken, base.empty() ? "copy.json" : base + "-copy.json", rules);
}

}  // namespace

std::string keepBothName(const std::vector<std::string>& taken, std::string_view fileName,
                         const DeviceNames& rules) {
    std::set<std::string> names;
    for (const std::string& name : taken)
        names.insert(rules.key(name));
    const std::string stem(fileName.ends_with(".json") ? fileName.substr(0, fileName.size() - 5)
                                                       : fileName);
    if (!names.contains(rules.key(fileName)))
        return std::string(fileName);
    for (int n = 2;; ++n) {
        std::string candidate = stem + "-" + std::to_string(n) + ".json";
        if (!names.contains(rules.key(candidate)))
            return candidate;
    }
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
    std::vector<std::string> taken = onDevice;
    std::vector<std::string> going;  // the offered names that may be written
    // Where each file goes; written only once the whole batch is known to fit.
    struct Write {
        const SceneFileToAdd* file;
        std::string name;
        bool replace;
    };
    std::vector<Write> writes;
    std::vector<std::size_t> sizes;
    for (const SceneFileToAdd& offered : files) {
        if (!offered.file.ok()) {
            outcome.notAdded.push_back(offered.file.fileName + " " + offered.file.problem);
            continue;
        }
        const std::string& name = offered.file.fileName;
        std::string problem = rules.problem(name);
        if (problem.empty())
            problem = sameNameInBatch(going, name, rules);
        if (!problem.empty()) {
            outcome.notAdded.push_back(name + " " + problem);
            continue;
        }
        going.push_back(name);
        // Only a file of the device is replaced or skipped, under the name it has there.
        const std::optional<std::size_t> existing = findSameName(onDevice, name, rules);
        const NameClash choice = offered.clash.value_or(NameClash::KeepBoth);
        if (existing && choice == NameClash::Skip)
            continue;
        const bool replace = existing && choice == NameClash::Replace;
        Write& write = writes.emplace_back(Write{
            &offered, replace ? onDevice[*existing] : keepBothName(taken, name, rules), replace});
        taken.push_back(write.name);
        sizes.push_back(offered.file.content.size());
    }
    // One sweep of leftovers for the whole batch, before its room is measured.
    FileReplaceSteps each = steps;
    if (steps.sweepLeftovers)
        removeLeftoverTemporaryFilesIn(folder.fd());
    each.sweepLeftovers = false;
    // The whole batch must fit before the first file is written.
    requirePinnedRoom(folder, sizes, "Cannot write files in " + folder.path(), each);
    for (const Write& write : writes) {
        try {
            pathIn(folder.path(), write.name);
            if (write.replace)
                replacePinnedFile(folder, write.name, write.file->file.content, each);
            else
                createPinnedFile(folder, write.name, write.file->file.content, each);
            outcome.added.push_back(write.name);
            outcome.replaced += write.replace ? 1 : 0;
        } catch (const DeviceRemovedError&) {
            throw;  // the rest of the batch has nowhere to go
        } catch (const ContentError& e) {
            const std::string text = e.what();
            outcome.notAdded.push_back(write.file->file.fileName + " could not be written (" +
                                       text.substr(text.rfind(": ") + 2) + ")");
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

std::string duplicateSceneFile(const std::string& devicePath, const std::string& fileName,
                               const FileReplaceSteps& steps) {
    // Held from the start: the copy is made on this device or nowhere.
    const DeviceRoot root(devicePath);
    const SceneScan scan(devicePath);
    const DeviceFolder scenes = openScenesFolder(root, scan);
    const PinnedFolder folder(root, scenes);
    pathIn(folder.path(), fileName);
    const std::string original = readPinnedFile(folder, fileName);
    Json scene = parseJsonObject(original);
    const auto name = scene.find("name");
    const std::string shown = name != scene.end() && name->is_string() ? name->get<std::string>()
                                                                       : nameWithoutJson(fileName);
    scene["name"] = shown + " (copy)";  // a new member goes last; an existing one keeps its place
    const std::string copy = copyName(scan.fileNames(), fileName, DeviceNames::of(root));
    pathIn(folder.path(), copy);
    createPinnedFile(folder, copy, encodeJsonInLayoutOf(original, scene), steps);
    return copy;
}

namespace {

struct PlaylistWithout {
    Json playlist;  // the stored playlist without the entries standing only for the file
    int removed = 0;
};

PlaylistWithout playlistWithout(const SceneScan& scan, const std::string& fileName) {
    PlaylistWithout result{scan.playlist(), 0};
    const auto index = scan.indexOf(fileName);
    if (!scan.listed() || !index)
        return result;
    const PlaylistEntryMatcher matcher(scan.fileNames());
    Json kept = Json::array();
    const std::vector<std::string>& entries = scan.showcard()->order();
    const Json& stored = scan.playlist().at("order");
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const auto match = matcher.match(entries[e]);
        if (match.files.size() == 1 && match.files.front() == *index)
            ++result.removed;
        else
            kept.push_back(stored.at(e));
    }
    if (result.removed > 0)
        result.playlist["order"] = std::move(kept);
    return result;
}

}  // namespace

int playlistEntriesOnlyFor(const std::string& devicePath, const std::string& fileName) {
    return playlistWithout(SceneScan(devicePath), fileName).removed;
}

void deleteSceneFile(const std::string& devicePath, const std::string& fileName,
                     const FileReplaceSteps& steps,
                     const std::function<int(const char* path)>& removeFile) {
    // Held from the start: the playlist and the file change on this device or not at all.
    const DeviceRoot root(devicePath);
    const SceneScan scan(devicePath);
    const DeviceFolder scenes = openScenesFolder(root, scan);
    const PinnedFolder folder(root, scenes);
    const std::string path = pathIn(folder.path(), fileName);
    // Only a listed file that is a file of its own: a link is refused like a missing one.
    if (!scan.indexOf(fileName) || !isPinnedRegularFile(folder, fileName)) {
        root.requirePresent();
        throw ContentError("Cannot remove file " + path + ": No such file or directory");
    }
    const PlaylistWithout without = playlistWithout(scan, fileName);
    const PinnedFolder top(root);
    if (without.removed > 0)
        replacePinnedFile(top, kPlaylistFileName, encodeJson(without.playlist), steps);
    try {
        removePinnedFile(folder, fileName, removeFile);
    } catch (const DeviceRemovedError&) {
        throw;  // there is no device to put the playlist back on
    } catch (const ContentError&) {
        if (without.removed > 0)
            replacePinnedFile(top, kPlaylistFileName, *scan.playlistText(), steps);
        throw;
    }
}

std::string sceneFileBytes(const std::string& devicePath, const std::string& fileName) {
    const SceneScan scan(devicePath);
    return readWholeFile(pathIn(scenesFolderOf(scan), fileName));
}

}  // namespace lanternmoth
