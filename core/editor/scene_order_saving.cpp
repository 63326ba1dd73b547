#include "editor/scene_order_saving.h"

#include <unordered_map>

#include "content/json_encoder.h"
#include "content/json_file.h"
#include "content/scene_files.h"
#include "content/scene_identity.h"
#include "editor/playlist_entry_match.h"

namespace lanternmoth {

namespace {

class PlaylistEntryWriter {
public:
    explicit PlaylistEntryWriter(SceneScan& scan) : _scan(scan), _matcher(scan.fileNames()) {
        for (const std::string& file : scan.fileNames())
            ++_filesPerBaseName[sceneBaseName(file)];
    }

    Json entryFor(const OrderEntry& entry) {
        const auto listed = entry.fileName ? _scan.indexOf(*entry.fileName) : std::nullopt;
        if (listed) {
            if (entry.playlistValue && leadsOnlyTo(*entry.playlistValue, *listed))
                return *entry.playlistValue;
            return entryForFile(*listed);
        }
        if (entry.playlistValue)
            return *entry.playlistValue;
        if (const auto shown = _scan.firstFileShowing(entry.displayName))
            return entryForFile(*shown);
        if (entry.displayName.ends_with(".json"))
            return sceneBaseName(entry.displayName);
        return entry.displayName;
    }

private:
    // The base name, or the whole file name when the base name stands for several files:
    // a reload then shows the entry once, for this file.
    std::string entryForFile(std::size_t index) const {
        const std::string& file = _scan.fileNames()[index];
        const std::string base = sceneBaseName(file);
        return _filesPerBaseName.at(base) > 1 ? file : base;
    }

    // A reload would take the stored value to this file and no other.
    bool leadsOnlyTo(const Json& value, std::size_t index) const {
        const PlaylistEntryMatcher::Match match = _matcher.match(jsonValueAsText(value));
        return match.files.size() == 1 && match.files.front() == index;
    }

    SceneScan& _scan;
    PlaylistEntryMatcher _matcher;
    std::unordered_map<std::string, int> _filesPerBaseName;
};

}  // namespace

std::vector<Json> playlistEntriesFor(SceneScan& scan, const SceneOrder& order) {
    PlaylistEntryWriter writer(scan);
    std::vector<Json> entries;
    entries.reserve(order.size());
    for (const OrderEntry& entry : order)
        entries.push_back(writer.entryFor(entry));
    return entries;
}

std::string updateShowcardOrder(const std::string& devicePath, const SceneOrder& order,
                                const FileReplaceSteps& steps, SceneScan::FileReader reader,
                                const std::optional<std::string>& expectedPlaylist) {
    SceneScan scan(devicePath, std::move(reader));
    switch (scan.status()) {
        case SceneScan::Status::NoPlaylist:
            throw ContentError("Exception: showcard.json not found");
        case SceneScan::Status::PlaylistUnreadable:
        case SceneScan::Status::ListingFailed:
            throw ContentError(scan.failure());
        case SceneScan::Status::NoScenesDirectory:
            throw ContentError("Exception: Scenes directory not found");
        case SceneScan::Status::Listed:
            break;
    }
    if (expectedPlaylist && scan.playlistText() != expectedPlaylist)
        throw PlaylistChangedError();
    Json saved = Showcard(scan.showcard()->scenes(), {}).toJsonKeepingOtherMembers(scan.playlist());
    saved["order"] = playlistEntriesFor(scan, order);  // keeps its place after "scenes"
    const std::string text = encodeJson(saved);
    replaceFileAtomically(playlistPath(devicePath), text, steps);
    return text;
}

}  // namespace lanternmoth
