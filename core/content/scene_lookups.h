// What the screens show for a scene: its display name, its text, whether it can be
// edited as a text animation. None of these fail: each has its fall-back.
//
// SceneLookups answers from one SceneScan, so a whole refresh of the editor reads every
// scene file at most once; the free functions below are single questions asked through a
// scan of their own.
#pragma once

#include <string>
#include <string_view>

#include "content/my_scenes_service.h"
#include "content/scene_scan.h"
#include "content/stock_scenes.h"

namespace lanternmoth {

class SceneLookups {
public:
    SceneLookups(SceneScan& scan, const StockScenes& stock,
                 const MyScenesService& myScenes = MyScenesService());

    // The scene file's "name" trimmed when that leaves something, else the file name
    // without ".json" (also when the playlist, the file or its reading fails).
    std::string getSceneNameFromDevice(std::string_view fileName);
    // The scene file's text content. Without playlist or file: the file name without
    // ".json"; a file without text or that cannot be read: the file name unchanged.
    std::string getTextContentFromDevice(std::string_view fileName);
    // The text content of the first scene file (listing order) named `displayName`
    // exactly; files that cannot be read are passed over; else `displayName` itself.
    std::string getTextContentFromDisplayNameDevice(std::string_view displayName);

    // Some scene file's text content is `searchText`.
    bool isTextAnimationByTextContentFromDevice(std::string_view searchText);
    // The first scene file named `displayName` begins with a command of two or more items
    // whose first is "text" (frames not counted).
    bool isTextAnimationBySceneNameFromDevice(std::string_view displayName);
    // The device file an edit of that name would rewrite (the first showing the name)
    // decides: it has a text command. Only a name no device file shows is answered as the
    // stock tests, the device's texts or the user's own scenes say.
    bool isEditableSceneWithDevice(std::string_view displayName);

private:
    SceneScan& _scan;
    const StockScenes& _stock;
    const MyScenesService& _myScenes;
};

// Whether the user's own scenes hold one of that display name.
bool isMyScene(std::string_view displayName, const MyScenesService& myScenes = MyScenesService());

// Single questions, each through a scan of its own.
std::string getSceneNameFromDevice(std::string_view fileName, const std::string& devicePath);
std::string getTextContentFromDevice(std::string_view fileName, const std::string& devicePath);
std::string getTextContentFromDisplayNameDevice(std::string_view displayName,
                                                const std::string& devicePath);
bool isTextAnimationByTextContentFromDevice(std::string_view searchText,
                                            const std::string& devicePath);
bool isTextAnimationBySceneNameFromDevice(std::string_view displayName,
                                          const std::string& devicePath);
bool isEditableSceneWithDevice(std::string_view displayName, const std::string& devicePath,
                               const StockScenes& stock);

}  // namespace lanternmoth
