#include "editor/scene_order_saving.h"

#include <map>

#include "content/content_error.h"
#include "content/json_file.h"
#include "content/scene_files.h"
#include "content/scene_identity.h"

namespace lanternmoth {

namespace {

std::string entryForUnknownFile(SceneScan& scan, const std::string& displayName) {
    if (const auto index = scan.firstFileShowing(displayName))
        return sceneBaseName(scan.fileNames()[*index]);
    if (displayName.ends_with(".json"))
        return sceneBaseName(displayName);
    return displayName;
}

}  // namespace

std::vector<std::string> playlistEntriesFor(SceneScan& scan, const SceneOrder& order) {
    std::map<std::string, int> filesPerBaseName;
    for (const std::string& file : scan.fileNames())
        ++filesPerBaseName[sceneBaseName(file)];

    std::vector<std::string> entries;
    entries.reserve(order.size());
    for (const OrderEntry& entry : order) {
        const bool listed = entry.fileName && scan.indexOf(*entry.fileName);
        if (!listed) {
            entries.push_back(entryForUnknownFile(scan, entry.displayName));
            continue;
        }
        const std::string base = sceneBaseName(*entry.fileName);
        entries.push_back(filesPerBaseName[base] > 1 ? *entry.fileName : base);
    }
    return entries;
}

void updateShowcardOrder(const std::string& devicePath, const SceneOrder& order,
                         const FileReplaceSteps& steps, SceneScan::FileReader reader) {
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
    const Showcard saved(scan.showcard()->scenes(), playlistEntriesFor(scan, order));
    writeJsonFile(playlistPath(devicePath), saved.toJsonKeepingOtherMembers(scan.playlist()),
                  steps);
}

}  // namespace lanternmoth
