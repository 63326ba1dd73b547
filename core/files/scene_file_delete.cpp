/*
 * Deletes scene files and keeps the stored playlist in step with them. One scan supplies both the
 * listing and the playlist, and the files are carried through as indexes into that listing. Each
 * name is vetted first, then the reduced playlist is saved, then the files are removed. If some
 * removals fail, the playlist is worked out again from the same scan and rewritten. Counting a
 * file's entries and deleting it share one matching routine.
 */
#include "files/scene_file_actions.h"

#include <unordered_set>

#include "content/content_error.h"
#include "content/json_encoder.h"
#include "content/pinned_batch.h"
#include "content/pinned_file.h"
#include "content/scene_files.h"
#include "content/scene_scan.h"
#include "content/showcard.h"
#include "editor/playlist_entry_match.h"
#include "files/scenes_folder_access.h"

namespace lanternmoth {

namespace {

struct PlaylistWithout {
    Json playlist;  // the stored playlist without the entries standing only for the files
    int removed = 0;
};

// `files`: indexes into the scan's listing.
PlaylistWithout playlistWithout(const SceneScan& scan,
                                const std::unordered_set<std::size_t>& files) {
    PlaylistWithout result{scan.playlist(), 0};
    // Without a listing there is nothing to match entries against, so the playlist comes back
    // unchanged with a count of 0.
    if (!scan.listed() || files.empty())
        return result;
    const PlaylistEntryMatcher matcher(scan.fileNames());
    Json kept = Json::array();
    const std::vector<std::string>& entries = scan.showcard()->order();
    const Json& stored = scan.playlist().at("order");
    // Both lists are walked by one index: the match is decided on the decoded entry, but the
    // stored value is what is kept.
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const auto match = matcher.match(entries[e]);
        // An entry matching no file or several stays: with files 0 and 2 both going, an entry that
        // matches 0 and 2 is still kept.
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

// A dry run on a fresh scan; nothing is written.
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
            const std::string path = scenePathIn(folder.path(), fileNames[i]);
            // Only a listed file that is a file of its own: a link is refused like a missing one.
            const auto index = scan.indexOf(fileNames[i]);
            if (!index || !isPinnedRegularFile(folder, fileNames[i])) {
                root.requirePresent();
                throw ContentError("Cannot remove file " + path + ": No such file or directory");
            }
            // A name given twice enters this set once, so the later size comparison counts files,
            // not requests.
            going.insert(*index);
            removing.push_back(fileNames[i]);
            // With a, b, c given and b refused, this holds 0 and 2, so the second removal's result
            // lands in the third answer.
            removingAt.push_back(i);
        } catch (const DeviceRemovedError&) {
            // A lost device ends the whole batch instead of counting as one file's failure.
            throw;
        } catch (const ContentError& e) {
            failures[i] = e.what();
        }
    }
    if (removing.empty())
        return failures;
    // Saved before any removal, so a playlist that cannot be written throws while every file is
    // still there.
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
        // With no entry left out, the original text goes back as it was, not encoded anew. If 3
        // entries were taken out and only 1 belongs to removed files, the other 2 return; equal
        // counts need no write.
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

}  // namespace lanternmoth
