// One Save of the working order, as the page's state sees it: written, refused because
// the playlist changed on the device, or failed with the user's words. Never throws.
#pragma once

#include <optional>
#include <string>

#include "editor/order_entry.h"

namespace lanternmoth {

struct PlaylistSaveOutcome {
    bool playlistChanged = false;  // nothing written: the device's playlist is not the loaded one
    std::string written;           // the playlist's new bytes, when it was written
    std::string failure;           // the message for the user when the save failed
    bool ok() const { return !playlistChanged && failure.empty(); }
};

// Writes `order` into the device's playlist unless the playlist there differs from
// `expectedPlaylist` (when given); a damaged playlist is replaced only when
// `replaceDamaged` says the user agreed. A failure is worded here, on the device's thread,
// because telling a removed device apart looks at the device.
PlaylistSaveOutcome savePlaylistOrder(const std::string& devicePath, const SceneOrder& order,
                                      const std::optional<std::string>& expectedPlaylist,
                                      bool replaceDamaged);

}  // namespace lanternmoth
