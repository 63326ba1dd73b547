#include "content/text_animation_update.h"

#include "content/content_error.h"
#include "content/device_paths.h"
#include "content/json_file.h"
#include "content/pinned_file.h"
#include "content/scene_identity.h"
#include "content/scene_scan.h"
#include "content/scene_text_splice.h"
#include "util/log.h"
#include "util/white_space.h"

namespace lanternmoth {

namespace {

// A failure whose message the app words itself; shown behind "Exception: ".
ContentError exception(const std::string& message) {
    return ContentError("Exception: " + message);
}

// The scene file a display name stands for.
std::string resolveFileName(SceneScan& scan, std::string_view displayName) {
    if (const auto index = scan.firstFileShowing(displayName))
        return scan.fileNames()[*index];
    throw exception("Could not find actual filename for display name: " + std::string(displayName));
}

// The scene's text command, which a text edit rewrites; none when the scene has none. A
// "frames" or first frame that is not a list is no scene to edit.
Json* textCommandOf(Json& scene) {
    const auto frames = scene.find("frames");
    if (frames == scene.end() || frames->is_null())
        return nullptr;
    if (!frames->is_array())
        throw ContentError("The scene's \"frames\" is not a list");
    if (frames->empty())
        return nullptr;
    Json& firstFrame = frames->front();
    if (!firstFrame.is_array())
        throw ContentError("The scene's first frame is not a list");
    if (firstFrame.empty())
        return nullptr;
    Json& command = firstFrame.front();
    if (!command.is_array() || command.size() < 2 || !command[0].is_string() ||
        command[0].get_ref<const std::string&>() != "text") {
        return nullptr;
    }
    return &command;
}

struct EditedScene {
    std::string text;
    std::optional<std::string> name;  // its "name" once edited, when that is a string
};

// The file's new text: its own text with the two values replaced in place. What the
// splice wrote must read back as exactly the edit, or nothing is written.
EditedScene editedScene(const std::string& original, const EditResultParts& edit) {
    Json scene = parseJsonObject(original);
    Json* command = textCommandOf(scene);
    // A name alone does not make a scene editable: the dialog edits a scene's text.
    if (!command)
        throw ContentError(std::string(kNoTextToChange));
    const std::optional<std::string> newName =
        edit.newName && !edit.newName->empty() ? edit.newName : std::nullopt;
    const std::string rewritten = spliceSceneText(original, newName, edit.newText);
    if (edit.newText)
        (*command)[1] = *edit.newText;
    if (newName)
        scene["name"] = *newName;  // keeps its place, or is added last, as the splice does
    if (parseJsonObject(rewritten) != scene)
        throw ContentError("The scene file could not be changed in place");
    const auto name = scene.find("name");
    if (name == scene.end() || !name->is_string())
        return {rewritten, std::nullopt};
    return {rewritten, name->get<std::string>()};
}

// Rewrites the scene on the device held by `root`: the scenes folder is opened once, and
// the file is read and replaced by its name there.
TextUpdateOutcome updateOn(const DeviceRoot& root, const SceneTarget& target,
                           const EditResultParts& edit, const std::string& devicePath,
                           const FileReplaceSteps& steps) {
    SceneScan scan(devicePath);
    // What the scan found on a device that went during it is no answer about it.
    root.requirePresent();
    switch (scan.status()) {
        case SceneScan::Status::NoPlaylist:
            throw exception("showcard.json not found at " + devicePath);
        case SceneScan::Status::PlaylistUnreadable:
            // A scene file is its own file: the folder the playlist would name is still
            // there to be edited in while the playlist waits to be replaced.
            if (!scan.scenesListed())
                throw ContentError(scan.failure());
            break;
        case SceneScan::Status::ListingFailed:
            throw ContentError(scan.failure());
        case SceneScan::Status::NoScenesDirectory:
            throw exception("Scenes directory not found");
        case SceneScan::Status::Listed:
            break;
    }
    const std::optional<DeviceFolder> scenes = root.openFolder(scan.scenesName());
    if (!scenes)
        throw exception("Scenes directory not found");
    const PinnedFolder folder(root, *scenes);

    const std::string fileName =
        target.fileName ? *target.fileName : resolveFileName(scan, target.displayName);
    // Only a plain name of the scenes folder that is a file of its own: a path or a link
    // (wherever it leads) would let a crafted scene reference rewrite a file elsewhere.
    if (!sceneFilePath(scan.scenesDirectory(), fileName) || !isPinnedRegularFile(folder, fileName))
        throw exception("Animation file not found: " + scan.scenesDirectory() + "/" + fileName);

    const EditedScene edited = editedScene(readPinnedFile(folder, fileName), edit);
    // A file past the readers' limit could not be opened again, not even to undo the edit.
    if (edited.text.size() > kMaxFileBytes)
        throw ContentError("The scene would be larger than 8 MB, more than a scene file can be");
    replacePinnedFile(folder, fileName, edited.text, steps);
    return {true, {}, fileName, edited.name.value_or(sceneBaseName(fileName))};
}

TextUpdateOutcome update(const SceneTarget& target, const EditResultParts& edit,
                         const std::string& devicePath, const FileReplaceSteps& steps) {
    // Held from the start: the scene is rewritten on this device or nowhere.
    const DeviceRoot root(devicePath);
    return whileDevicePresent(root,
                              [&] { return updateOn(root, target, edit, devicePath, steps); });
}

}  // namespace

EditResultParts EditResultParts::split(std::string_view editResult) {
    const std::size_t bar = editResult.find('|');
    if (bar == std::string_view::npos)
        return {std::nullopt, std::string(editResult)};
    const std::string_view name = trimWhiteSpace(editResult.substr(0, bar));
    EditResultParts parts{std::nullopt, std::string(editResult.substr(bar + 1))};
    if (!name.empty())
        parts.newName = std::string(name);
    return parts;
}

TextUpdateOutcome updateTextAnimation(const SceneTarget& target, const EditResultParts& edit,
                                      const std::string& devicePath,
                                      const FileReplaceSteps& steps) {
    try {
        return update(target, edit, devicePath, steps);
    } catch (const std::exception& e) {
        log().error(std::string("Error updating text animation file: ") + e.what());
        return {false, e.what(), {}, {}};
    }
}

TextUpdateOutcome updateTextAnimationFile(std::string_view sceneRef, std::string_view editResult,
                                          const std::string& devicePath,
                                          const FileReplaceSteps& steps) {
    // A reference ending in ".json" is the file itself; anything else is a display name.
    SceneTarget target;
    if (sceneRef.ends_with(".json"))
        target.fileName = std::string(sceneRef);
    else
        target.displayName = std::string(sceneRef);
    return updateTextAnimation(target, EditResultParts::split(editResult), devicePath, steps);
}

}  // namespace lanternmoth
