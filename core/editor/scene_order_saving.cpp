#include "editor/scene_order_saving.h"

#include <unordered_map>

#include "content/json_encoder.h"
#include "content/json_file.h"
#include "content/pinned_file.h"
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

namespace {

// What a damaged playlist still holds that is worth keeping: the members of the object it
// decodes to, when it decodes to one. Nothing otherwise.
Json otherMembersOfDamaged(const SceneScan& scan) {
    try {
        return scan.playlistText() ? parseJsonObject(*scan.playlistText()) : Json::object();
    } catch (const ContentError&) {
        return Json::object();
    }
}

}  // namespace

std::string updateShowcardOrder(const std::string& devicePath, const SceneOrder& order,
                                const FileReplaceSteps& steps, SceneScan::FileReader reader,
                                const std::optional<std::string>& expectedPlaylist,
                                bool replaceDamagedPlaylist) {
    // Held from the start: the playlist is written into this device or nowhere.
    const DeviceRoot root(devicePath);
    return whileDevicePresent(root, [&] {
        SceneScan scan(devicePath, std::move(reader));
        // What the scan found on a device that went during it is no answer about it.
        root.requirePresent();
        // A playlist changed since it was loaded is asked about first, whatever it now
        // holds: the user decides whether their order replaces it.
        if (expectedPlaylist && scan.status() != SceneScan::Status::NoPlaylist &&
            scan.playlistText().value_or("") != *expectedPlaylist)
            throw PlaylistChangedError();
        Json previous;
        switch (scan.status()) {
            case SceneScan::Status::NoPlaylist:
                throw ContentError("Exception: showcard.json not found");
            case SceneScan::Status::PlaylistUnreadable:
                if (!replaceDamagedPlaylist || !scan.playlistReplaceable())
                    throw ContentError(scan.failure());
                if (!scan.scenesListed())
                    throw ContentError("Exception: Scenes directory not found");
                previous = otherMembersOfDamaged(scan);
                break;
            case SceneScan::Status::ListingFailed:
                throw ContentError(scan.failure());
            case SceneScan::Status::NoScenesDirectory:
                throw ContentError("Exception: Scenes directory not found");
            case SceneScan::Status::Listed:
                previous = scan.playlist();
                break;
        }
        Json saved = Showcard(scan.scenesName(), {}).toJsonKeepingOtherMembers(previous);
        saved["order"] = playlistEntriesFor(scan, order);  // keeps its place after "scenes"
        const std::string text = encodeJson(saved);
        replacePinnedFile(PinnedFolder(root), kPlaylistFileName, text, steps);
        return text;
    });
}

}  // namespace lanternmoth
