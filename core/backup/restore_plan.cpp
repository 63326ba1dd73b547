/*
 * Compares a backup with the device by reading both and writing to neither. planRestore first
 * refuses paths that leave the device or are blocked, then sorts the scenes: `onDevice` starts
 * with the files found in the scenes folder and loses each name the backup also has, so what
 * remains is removable. The two playlist orders follow, and the room check comes last because it
 * needs the byte totals gathered on the way.
 */
#include "backup/restore_plan.h"

#include <sys/stat.h>

#include <cerrno>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

#include "content/device_paths.h"
#include "content/json_file.h"
#include "content/scene_facts.h"
#include "content/scene_identity.h"
#include "content/scene_scan.h"
#include "content/showcard.h"
#include "content/temporary_file.h"
#include "editor/scene_order_loading.h"
#include "util/format_utils.h"

namespace lanternmoth {

namespace {

// Bytes that do not parse as a JSON object give unreadable facts instead of an exception, so one
// broken scene still gets a label and does not stop the plan.
SceneFacts factsOfBytes(std::string_view bytes) {
    try {
        return SceneFacts::of(parseJsonObject(bytes));
    } catch (const std::exception&) {
        return SceneFacts::unreadable();
    }
}

// The scenes folder's files on the device (links to files count), by name; temporary
// files of interrupted writes are no scenes.
std::map<std::string, std::string> filesOnDevice(const std::string& folder) {
    std::map<std::string, std::string> paths;
    std::error_code error;
    // With the error code passed in, a missing folder yields an empty range instead of throwing,
    // and the backup's scenes then all count as added.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        std::error_code kindError;
        if (entry.is_regular_file(kindError) && !isTemporaryFileName(name))
            paths.emplace(name, entry.path().string());
    }
    return paths;
}

// Turns the playlist's entries into display names. An entry matches by base name or by full file
// name, and one without a match is shown as written: for the order dawn.json, gone and a backup
// holding only dawn.json, the result is that scene's name, then gone.
std::vector<std::string> orderShownBy(const Showcard& showcard, const BackupContents& backup) {
    std::vector<std::string> shown;
    for (const std::string& wanted : showcard.order()) {
        bool matched = false;
        for (const BackupContents::Scene& scene : backup.scenes) {
            if (sceneBaseName(scene.fileName) == wanted || scene.fileName == wanted) {
                shown.push_back(storedNameOrBaseName(factsOfBytes(scene.bytes), scene.fileName));
                matched = true;
            }
        }
        if (!matched)
            shown.push_back(wanted);
    }
    return shown;
}

// Only ENOENT counts as missing. Other stat errors, such as a denied search permission, make the
// path unusable, as does a folder.
bool isFileOrMissing(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) != 0 ? errno == ENOENT : S_ISREG(info.st_mode);
}

}  // namespace

RestorePlan planRestore(const std::string& devicePath, const BackupContents& backup,
                        const FileReplaceSteps& steps) {
    RestorePlan plan;
    plan.scenesName = backup.manifest.scenesName;
    const std::optional<std::string> folder = scenesDirectoryPath(devicePath, plan.scenesName);
    if (!folder)
        throw BackupProblem("The backup's scenes folder \"" + plan.scenesName +
                            "\" would lie outside the device; nothing was restored.");
    const std::string playlistPath = devicePath + "/" + std::string(kBackupPlaylistName);
    if (!resolvesInsideDevice(devicePath, playlistPath) || !isFileOrMissing(playlistPath))
        throw BackupProblem("The device's showcard.json is not a file the app can replace.");

    std::map<std::string, std::string> onDevice = filesOnDevice(*folder);
    std::uint64_t replacedBytes = 0;
    for (const BackupContents::Scene& scene : backup.scenes) {
        const std::string label = trimmedNameOrFileName(factsOfBytes(scene.bytes), scene.fileName);
        const std::optional<std::string> path = sceneFilePath(*folder, scene.fileName);
        // One blocked name refuses the whole restore while the device is still untouched.
        if (!path || !resolvesInsideDevice(devicePath, *path) || !isFileOrMissing(*path))
            throw BackupProblem("The scene file " + scene.fileName +
                                " cannot be written on the device: a link or folder of that "
                                "name is in the way; nothing was restored.");
        const auto existing = onDevice.find(scene.fileName);
        if (existing == onDevice.end()) {
            plan.added.push_back({scene.fileName, label, {}});
            plan.bytesToWrite += scene.bytes.size();
            continue;
        }
        // A device file that cannot be read stays nullopt: it is planned as replaced, labelled
        // from its file name, and credited with no freed bytes.
        std::optional<std::string> current;
        try {
            current = readWholeFile(existing->second);
        } catch (const std::exception&) {
        }
        if (current && *current == scene.bytes) {
            plan.unchanged.push_back({scene.fileName, label, {}});
        } else {
            const std::string former =
                current ? trimmedNameOrFileName(factsOfBytes(*current), scene.fileName)
                        : nameWithoutJson(scene.fileName);
            plan.replaced.push_back({scene.fileName, label, former});
            plan.bytesToWrite += scene.bytes.size();
            // A 500-byte scene over a 300-byte one adds 500 to bytesToWrite and 300 here.
            replacedBytes += current ? current->size() : 0;
        }
        // Names left in the map after this loop are the ones the backup lacks.
        onDevice.erase(existing);
    }
    // The sizes of these files are not credited as room, since removal is optional and
    // applyRestore does it after the writes.
    for (const auto& [name, path] : onDevice) {
        std::optional<std::string> current;
        try {
            current = readWholeFile(path);
        } catch (const std::exception&) {
        }
        plan.removable.push_back(
            {name, current ? trimmedNameOrFileName(factsOfBytes(*current), name) : nameWithoutJson(name), {}});
    }

    SceneScan scan(devicePath);
    if (scan.showcard()) {
        for (const OrderEntry& entry : getOrderedSceneFiles(scan))
            plan.playlistBefore.push_back(entry.displayName);
    } else {
        // Having no playlist is a readable state with an empty order; other reasons for a missing
        // showcard are not.
        plan.playlistBeforeReadable = scan.status() == SceneScan::Status::NoPlaylist;
    }
    try {
        plan.playlistAfter = orderShownBy(Showcard::fromJson(parseJsonObject(backup.playlist)), backup);
    } catch (const std::exception&) {
        // An unreadable playlist in the backup only leaves the preview without an order; its bytes
        // are still compared and counted below.
        plan.playlistAfterReadable = false;
    }
    // When the device has no playlist text the comparison is unequal, so the playlist counts as a
    // change.
    plan.playlistChanges = scan.playlistText() != backup.playlist;
    if (plan.playlistChanges) {
        plan.bytesToWrite += backup.playlist.size();
        replacedBytes += scan.playlistText() ? scan.playlistText()->size() : 0;
    }

    if (steps.room) {
        if (const auto room = steps.room(devicePath.c_str())) {
            // With 900 bytes to write and 300 replaced, 700 free passes (900 against 1000) and 500
            // free is refused (900 against 800). This is a total only: each write still checks
            // room for its own temporary file while the old one exists.
            if (plan.bytesToWrite > room->availableBytes + replacedBytes)
                throw BackupProblem(
                    "The device has not room enough for this backup: " +
                    FormatUtils::formatBytes(static_cast<std::int64_t>(plan.bytesToWrite)) +
                    " to write, " +
                    FormatUtils::formatBytes(
                        static_cast<std::int64_t>(room->availableBytes + replacedBytes)) +
                    " free (counting the files it replaces); nothing was restored.");
        }
    }
    return plan;
}

}  // namespace lanternmoth
