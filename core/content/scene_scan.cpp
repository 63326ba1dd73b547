#include "content/scene_scan.h"

#include "content/content_error.h"
#include "content/device_paths.h"
#include "content/json_file.h"
#include "content/scene_facts_reader.h"
#include "content/scene_files.h"
#include "content/scene_identity.h"
#include "util/error_handler.h"

namespace lanternmoth {

namespace {

// The scenes folder a playlist that cannot be read still names: its "scenes" when the file
// holds an object with a text "scenes", else the usual folder.
std::string scenesNameOfDamaged(const std::optional<std::string>& playlistText) {
    if (playlistText) {
        try {
            const Json object = parseJsonObject(*playlistText);
            if (const auto scenes = object.find("scenes");
                scenes != object.end() && scenes->is_string())
                return scenes->get<std::string>();
        } catch (const ContentError&) {
        }
    }
    return Showcard::kDefaultScenes;
}

}  // namespace

std::string scenesNameOfPlaylist(const std::optional<std::string>& playlistText) {
    if (playlistText) {
        try {
            return Showcard::fromJson(parseJsonObject(*playlistText)).scenes();
        } catch (const ContentError&) {
        }
    }
    return scenesNameOfDamaged(playlistText);
}

namespace {

bool isTooLargeFailure(std::string_view failure) {
    return failure.find("File too large") != std::string_view::npos;
}

}  // namespace

SceneScan::SceneScan(std::string devicePath, FileReader reader)
    : _devicePath(std::move(devicePath)),
      _reader(reader ? std::move(reader) : FileReader(readWholeFile)) {
    const std::string playlist = playlistPath(_devicePath);
    // A playlist linked from elsewhere is no playlist of this device: reading it, or
    // saving over it, would reach a file off the device.
    if (!isPlaylistOnDevice(_devicePath)) {
        _status = Status::NoPlaylist;
        return;
    }
    try {
        _playlistText = _reader(playlist);
    } catch (const ContentError& e) {
        // Unreadable as a file: only one too large to read is damage a new playlist mends;
        // one the user may not read, or the drive cannot give, is no one's to overwrite.
        _playlistReplaceable = isTooLargeFailure(e.what());
        takeDamagedPlaylist(e.what());
        return;
    }
    try {
        _playlist = parseJsonObject(*_playlistText);
        _showcard = Showcard::fromJson(_playlist);
    } catch (const ContentError& e) {
        _playlistReplaceable = true;
        takeDamagedPlaylist(e.what());
        return;
    }
    _scenesName = _showcard->scenes();
    _status = listScenes();
}

// The scenes are still listed, so that a new playlist can be made from them: in the folder
// the playlist still names, or else the usual one.
void SceneScan::takeDamagedPlaylist(const std::string& failure) {
    _scenesName = scenesNameOfDamaged(_playlistText);
    if (listScenes() == Status::NoScenesDirectory && _scenesName != Showcard::kDefaultScenes) {
        _scenesName = Showcard::kDefaultScenes;
        listScenes();
    }
    _status = Status::PlaylistUnreadable;
    _failure = failure;
}

SceneScan::Status SceneScan::listScenes() {
    const auto directory = scenesDirectoryPath(_devicePath, _scenesName);
    if (!directory || !isExistingDirectory(*directory))
        return Status::NoScenesDirectory;
    _scenesDirectory = *directory;
    try {
        _fileNames = listSceneFiles(_devicePath, _scenesDirectory);
    } catch (const ContentError& e) {
        _failure = e.what();
        return Status::ListingFailed;
    }
    _facts.resize(_fileNames.size());
    _baseNames.resize(_fileNames.size());
    _firstByFileName.reserve(_fileNames.size());
    for (std::size_t i = 0; i < _fileNames.size(); ++i)
        _firstByFileName.try_emplace(_fileNames[i], i);
    _scenesListed = true;
    return Status::Listed;
}

const SceneFacts& SceneScan::facts(std::size_t index) {
    std::optional<SceneFacts>& slot = _facts.at(index);
    if (slot)
        return *slot;
    const std::string path = _scenesDirectory + "/" + _fileNames[index];
    ++_filesRead;
    try {
        slot = readSceneFacts(_reader(path));
    } catch (const ContentError& e) {
        // A file removed since the listing is passed over like a missing one; one that
        // is there but cannot be read or decoded is an unreadable scene.
        slot = isExistingFile(path) ? SceneFacts::unreadable(ErrorHandler::getErrorMessage(e))
                                    : SceneFacts::gone();
    }
    return *slot;
}

std::optional<std::size_t> SceneScan::indexOf(std::string_view fileName) const {
    const auto found = _firstByFileName.find(fileName);
    return found != _firstByFileName.end() ? std::optional(found->second) : std::nullopt;
}

namespace {

// A file that cannot be read, or whose "name" is no string, shows its base name.
bool showsItsName(const SceneFacts& scene) {
    return scene.decoded() && scene.nameKind != SceneFacts::NameKind::NotString;
}

}  // namespace

void SceneScan::indexNextFile() {
    const std::size_t i = _indexed++;
    const SceneFacts& scene = facts(i);
    if (scene.nameKind == SceneFacts::NameKind::String)
        _byName[scene.name].push_back(i);
    if (!showsItsName(scene)) {
        _baseNames[i] = sceneBaseName(_fileNames[i]);
        _firstShowing.try_emplace(_baseNames[i], i);
    } else if (scene.nameKind == SceneFacts::NameKind::String) {
        _firstShowing.try_emplace(scene.name, i);
    }
    if (scene.textCommand.hasText())
        _textContents.insert(scene.textCommand.textContent);
}

template <typename Found>
std::optional<std::size_t> SceneScan::indexUntil(Found found) {
    while (_indexed < size()) {
        const std::size_t i = _indexed;
        indexNextFile();
        if (found(i))
            return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> SceneScan::firstFileShowing(std::string_view displayName) {
    if (const auto known = _firstShowing.find(displayName); known != _firstShowing.end())
        return known->second;
    return indexUntil([&](std::size_t i) {
        const SceneFacts& scene = facts(i);
        return showsItsName(scene) ? scene.isNamed(displayName) : _baseNames[i] == displayName;
    });
}

std::optional<std::size_t> SceneScan::firstNamed(std::string_view displayName,
                                                 bool (*qualifies)(const SceneFacts&)) {
    // The files indexed so far come first in the listing; only then the rest, in order.
    if (const auto named = _byName.find(displayName); named != _byName.end()) {
        for (const std::size_t i : named->second) {
            if (qualifies(facts(i)))
                return i;
        }
    }
    return indexUntil([&](std::size_t i) {
        const SceneFacts& scene = facts(i);
        return scene.isNamed(displayName) && qualifies(scene);
    });
}

bool SceneScan::anyWithTextContent(std::string_view text) {
    return _textContents.contains(text) ||
           indexUntil([&](std::size_t i) { return facts(i).hasTextContent(text); }).has_value();
}

const SceneFacts* SceneScan::factsOf(std::string_view fileName) {
    const auto index = indexOf(fileName);
    return index ? &facts(*index) : nullptr;
}

const SceneFacts* SceneScan::presentFacts(std::string_view fileName) {
    const SceneFacts* found = factsOf(fileName);
    return found && found->source != SceneFacts::Source::Gone ? found : nullptr;
}

}  // namespace lanternmoth
