/*
 * Runs one playlist write and turns its result, or the exception it ends in, into a
 * PlaylistSaveOutcome.
 */
#include "editor/playlist_save.h"

#include "device/device_failure_message.h"
#include "editor/scene_order_saving.h"

namespace lanternmoth {

PlaylistSaveOutcome savePlaylistOrder(const std::string& devicePath, const SceneOrder& order,
                                      const std::optional<std::string>& expectedPlaylist,
                                      bool replaceDamaged) {
    try {
        return {false,
                updateShowcardOrder(devicePath, order, FileReplaceSteps::system(), {},
                                    expectedPlaylist, replaceDamaged),
                {}};
    } catch (const PlaylistChangedError&) {
        // Handlers are tried in order, so a changed playlist is told apart here before the general
        // handler could word it as a failure.
        return {true, {}, {}};
    } catch (const std::exception& e) {
        return {false, {}, saveFailureMessage(e.what(), devicePath)};
    }
}

}  // namespace lanternmoth
