// Writing the working scene order into the device's playlist, as the base names of the
// scene files the entries stand for.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/atomic_file.h"
#include "content/content_error.h"
#include "content/scene_scan.h"
#include "editor/order_entry.h"

namespace lanternmoth {

// The playlist entries for `order` on the scanned device. An entry whose file is still
// listed is written as that file's base name, or as its whole file name when the base
// name stands for more than one listed file (so a reload shows it once). An entry the
// playlist held in another letter case keeps its spelling while it still leads to its
// file; a missing entry is written back as the playlist held it. Any other entry without
// a listed file is mapped by its name: the first file showing it (written as above), else
// the name without ".json" when it ends so, else the name as it is.
std::vector<Json> playlistEntriesFor(SceneScan& scan, const SceneOrder& order);

// The playlist on the device is not the one the editor loaded: someone else changed it.
class PlaylistChangedError : public ContentError {
public:
    PlaylistChangedError()
        : ContentError("The playlist on the device has changed since it was opened") {}
};

// Rewrites showcard.json with `order`, keeping the scenes folder and the file's other
// members; the file is written once, at the end, atomically, and the bytes written are
// returned. When `expectedPlaylist` is given and the playlist on the device differs from
// it, nothing is written and PlaylistChangedError is thrown. Otherwise throws ContentError
// with "Exception: showcard.json not found", "Exception: Scenes directory not found", or
// the reading, listing or writing error's text. A playlist that cannot be read is replaced
// only when `replaceDamagedPlaylist` says the user agreed: by a new one naming the scenes
// folder it still names (else "animations"), keeping the members of the object it still
// decodes to, if any; its bytes are compared with `expectedPlaylist` as any playlist's.
// The device's root is held from the start and the playlist written by name in it
// (pinned_file.h): a device that goes at any point ends the save with DeviceRemovedError
// ("The device was removed."), and nothing is written anywhere else.
std::string updateShowcardOrder(const std::string& devicePath, const SceneOrder& order,
                                const FileReplaceSteps& steps = FileReplaceSteps::system(),
                                SceneScan::FileReader reader = {},
                                const std::optional<std::string>& expectedPlaylist = std::nullopt,
                                bool replaceDamagedPlaylist = false);

}  // namespace lanternmoth
