/*
 * Compares a backup's scenes with the device's folder to work out what a restore would change, and
 * refuses one the device cannot take. It first rules out a pending journal, blocked paths and
 * names the device would confuse. It then maps the device's files by key and takes out each one
 * that a backup scene matches, so what is left in the map is removable. Bytes read on the way are
 * kept for the scan that orders the present playlist, and the sizes to write are summed against
 * the free room at the end.
 */
#include "backup/restore_plan.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "backup/device_scene_folder.h"
#include "backup/restore_journal.h"
#include "backup/sha256.h"
#include "content/device_names.h"
#include "content/device_root.h"
#include "content/json_file.h"
#include "content/scene_facts.h"
#include "content/scene_facts_reader.h"
#include "content/scene_identity.h"
#include "content/scene_scan.h"
#include "content/showcard.h"
#include "editor/scene_order_loading.h"
#include "util/format_utils.h"

namespace lanternmoth {

namespace {

// A file whose text cannot be read as a scene gets unreadable facts instead of ending the plan,
// since it can still be replaced or removed.
SceneFacts factsOfDeviceText(std::string_view bytes) {
    try {
        return readSceneFacts(bytes);
    } catch (const std::exception&) {
        return SceneFacts::unreadable();
    }
}

// The backup's order as the editor would show it: each entry by the scene files it stands
// for (base name or whole file name), looked up in maps rather than compared with every
// scene.
std::vector<std::string> orderShownBy(const Showcard& showcard, const BackupContents& backup) {
    // A scene is filed under its whole name and, where that differs, its base name. Scenes that
    // share a key are all kept, so one order entry may show several.
    std::map<std::string, std::vector<std::size_t>> byName;
    for (std::size_t i = 0; i < backup.scenes.size(); ++i) {
        const std::string& fileName = backup.scenes[i].fileName;
        byName[fileName].push_back(i);
        const std::string base = sceneBaseName(fileName);
        if (base != fileName)
            byName[base].push_back(i);
    }
    std::vector<std::string> shown;
    for (const std::string& wanted : showcard.order()) {
        const auto found = byName.find(wanted);
        if (found == byName.end()) {
            // An entry that matches no scene in the backup is shown as written, not dropped.
            shown.push_back(wanted);
            continue;
        }
        std::vector<std::size_t> scenes = found->second;
        std::sort(scenes.begin(), scenes.end());
        scenes.erase(std::unique(scenes.begin(), scenes.end()), scenes.end());
        for (const std::size_t i : scenes)
            shown.push_back(backup.scenes[i].shownName);
    }
    return shown;
}

// Refused before anything is written: names the device cannot hold, and two names it would
// take for one (a backup of a folder that tells case apart, restored onto a FAT drive).
void refuseNamesTheDeviceCannotTake(const BackupContents& backup, const DeviceNames& rules) {
    std::vector<std::string> names;
    for (const BackupContents::Scene& scene : backup.scenes) {
        // The answer is the rest of a sentence about the name, or empty when the device can hold
        // it.
        const std::string problem = rules.problem(scene.fileName);
        if (!problem.empty())
            throw BackupProblem("The backup's scene file " + scene.fileName + " " + problem +
                                "; nothing was restored.");
        names.push_back(scene.fileName);
    }
    const std::vector<SameNames> same = sameNamesIn(names, rules);
    if (!same.empty())
        throw BackupProblem("This backup holds both " + names[same[0].first] + " and " +
                            names[same[0].second] +
                            ", which this device cannot tell apart (it ignores letter case); "
                            "nothing was restored.");
}

}  // namespace

RestorePlan planRestore(const std::string& devicePath, const BackupContents& backup,
                        const FileReplaceSteps& steps) {
    const DeviceRoot root(devicePath);
    // A journal that cannot be read blocks the plan too, because the search still answers with an
    // entry for it.
    if (findRestoreJournal(root))
        throw BackupProblem(
            "A restore that stopped part-way on this device must be finished or "
            "left as it is first; nothing was restored.");
    const DeviceNames rules = DeviceNames::of(root);
    RestorePlan plan;
    plan.device = root.identity();
    plan.scenesName = backup.manifest.scenesName;
    // A missing playlist is no obstacle; only something there that is not a file is refused.
    if (entryKind(root.fd(), std::string(kBackupPlaylistName)) == EntryKind::Other)
        throw BackupProblem("The device's showcard.json is not a file the app can replace.");
    const std::optional<DeviceFolder> folder = root.openFolder(plan.scenesName);
    if (!folder) {
        // The folder failed to open either because nothing has that name, and the restore will
        // create it, or because something else has it, which is refused.
        if (entryKind(root.fd(), plan.scenesName) != EntryKind::Missing)
            throw BackupProblem("The backup's scenes folder \"" + plan.scenesName +
                                "\" would lie outside the device; nothing was restored.");
        plan.createsScenesFolder = true;
    }
    refuseNamesTheDeviceCannotTake(backup, rules);

    // Keyed by the device's own rules, so where letter case is ignored Sunrise.json in the backup
    // finds sunrise.json here.
    std::map<std::string, DeviceSceneFile> onDevice;
    std::set<std::string> inTheWay;  // keys of entries that are no regular files
    if (folder) {
        for (DeviceSceneFile& file : listSceneFolder(*folder)) {
            if (file.regular)
                onDevice.emplace(rules.key(file.name), std::move(file));
            else
                inTheWay.insert(rules.key(file.name));
        }
    }
    // The device's files as this plan read them, so that the order shown as "before" is
    // not read from the device a second time.
    std::map<std::string, std::string> readNow;
    // Uses the folder without a check, so it may be called only when there is one. Its caller
    // loops over onDevice, which stays empty otherwise.
    const auto readDeviceFile = [&](const std::string& name) {
        std::optional<std::string> bytes = readFolderFile(PinnedFolder(root, *folder), name);
        if (bytes)
            readNow.emplace(folder->path() + "/" + name, *bytes);
        return bytes;
    };
    std::vector<std::uint64_t> written;  // the sizes of the files the restore writes
    for (const BackupContents::Scene& scene : backup.scenes) {
        if (inTheWay.contains(rules.key(scene.fileName)))
            throw BackupProblem("The scene file " + scene.fileName +
                                " cannot be written on the device: a link or folder of that "
                                "name is in the way; nothing was restored.");
        const auto existing = onDevice.find(rules.key(scene.fileName));
        if (existing == onDevice.end()) {
            plan.added.push_back({scene.fileName, scene.fileName, scene.label, {}});
            plan.bytesToWrite += scene.size;
            written.push_back(scene.size);
            continue;
        }
        const DeviceSceneFile& file = existing->second;
        // Compared by its digest whatever its size; what it is shown as is read only from a
        // file the app would read.
        const std::optional<DigestedFile> current =
            digestFolderFile(*folder, file.name, kMaxFileBytes);
        if (current && current->bytes)
            readNow.emplace(folder->path() + "/" + file.name, *current->bytes);
        // A file that could not be digested fails this test and is planned as replaced, so it is
        // written rather than taken to be the same.
        if (current && file.size == scene.size && current->sha256 == scene.sha256) {
            plan.unchanged.push_back({scene.fileName, file.name, scene.label, {}});
        } else {
            const std::string former =
                current && current->bytes
                    ? trimmedNameOrFileName(factsOfDeviceText(*current->bytes), file.name)
                    : nameWithoutJson(file.name);
            // Keeps both names: the backup's to find the contents, and the device's, in its own
            // case, for the file being replaced.
            plan.replaced.push_back({scene.fileName, file.name, scene.label, former});
            plan.bytesToWrite += scene.size;
            written.push_back(scene.size);
        }
        // No later scene can look for this entry, as backup names the device takes for one were
        // refused above.
        onDevice.erase(existing);
    }
    for (const auto& [key, file] : onDevice) {
        const std::optional<std::string> current = readDeviceFile(file.name);
        plan.removable.push_back(
            {file.name,
             file.name,
             current ? trimmedNameOrFileName(factsOfDeviceText(*current), file.name)
                     : nameWithoutJson(file.name),
             {}});
    }
    // The map runs in key order, which need not be the order of the names shown.
    std::sort(plan.removable.begin(), plan.removable.end(),
              [](const auto& a, const auto& b) { return a.fileName < b.fileName; });

    // Looks files up by folder path, slash and name, as they were stored above. A path not found
    // there is simply read from the device. The scan's reader refers to readNow, which must
    // therefore outlive it.
    SceneScan scan(devicePath, [&readNow](const std::string& path) {
        const auto read = readNow.find(path);
        return read != readNow.end() ? read->second : readWholeFile(path);
    });
    if (scan.showcard()) {
        for (const OrderEntry& entry : getOrderedSceneFiles(scan))
            plan.playlistBefore.push_back(entry.displayName);
    } else {
        // No playlist at all counts as readable with an empty order; any other reason for lacking
        // one does not.
        plan.playlistBeforeReadable = scan.status() == SceneScan::Status::NoPlaylist;
    }
    // A backup playlist that cannot be parsed only loses its preview; its bytes are still compared
    // and counted below.
    try {
        plan.playlistAfter =
            orderShownBy(Showcard::fromJson(parseJsonObject(backup.playlist)), backup);
    } catch (const std::exception&) {
        plan.playlistAfterReadable = false;
    }
    // Compares the text and not the order, so a playlist that differs only in spacing is written
    // again.
    plan.playlistChanges = scan.playlistText() != backup.playlist;
    if (plan.playlistChanges) {
        plan.bytesToWrite += backup.playlist.size();
        written.push_back(backup.playlist.size());
    }

    // Every file the restore writes is on the device beside the one it replaces until the
    // renames: the device must hold all of them at once, in whole blocks.
    if (steps.room) {
        if (const auto room = steps.room(devicePath.c_str())) {
            // At least 1, so that a block size reported as 0 does not divide by zero.
            const std::uint64_t block = std::max<std::uint64_t>(room->blockBytes, 1);
            std::uint64_t needed = 0;
            // Rounds up to whole blocks: with blocks of 4096, a file of 5000 bytes gives 9095 /
            // 4096 = 2 blocks, or 8192 bytes.
            for (const std::uint64_t size : written)
                needed += (size + block - 1) / block * block;
            if (needed > room->availableBytes)
                throw BackupProblem(
                    "The device has not room enough for this backup: " +
                    FormatUtils::formatBytes(static_cast<std::int64_t>(needed)) + " to write, " +
                    FormatUtils::formatBytes(static_cast<std::int64_t>(room->availableBytes)) +
                    " free; nothing was restored.");
        }
    }
    // Files on a device that went away meanwhile could pass for missing or unreadable ones; asking
    // last keeps a plan built on that from being returned.
    root.requirePresent();
    return plan;
}

}  // namespace lanternmoth
