#include "content/scene_scan.h"

#include "content/content_error.h"
#include "content/device_paths.h"
#include "content/json_file.h"
#include "content/scene_files.h"
#include "content/scene_identity.h"

namespace lanternmoth {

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
        _playlist = parseJsonObject(*_playlistText);
        _showcard = Showcard::fromJson(_playlist);
    } catch (const ContentError& e) {
        _status = Status::PlaylistUnreadable;
        _failure = e.what();
        return;
    }
    const auto directory = scenesDirectoryPath(_devicePath, _showcard->scenes());
    if (!directory || !isExistingDirectory(*directory)) {
        _status = Status::NoScenesDirectory;
        return;
    }
    _scenesDirectory = *directory;
    try {
        _fileNames = listSceneFiles(_devicePath, _scenesDirectory);
    } catch (const ContentError& e) {
        _status = Status::ListingFailed;
        _failure = e.what();
        return;
    }
    _facts.resize(_fileNames.size());
    _status = Status::Listed;
}

const SceneFacts& SceneScan::facts(std::size_t index) {
    std::optional<SceneFacts>& slot = _facts.at(index);
    if (slot)
        return *slot;
    const std::string path = _scenesDirectory + "/" + _fileNames[index];
    ++_filesRead;
    try {
        slot = SceneFacts::of(parseJsonObject(_reader(path)));
    } catch (const ContentError&) {
        // A file removed since the listing is passed over like a missing one; one that
        // is there but cannot be read or decoded is an unreadable scene.
        slot = isExistingFile(path) ? SceneFacts::unreadable() : SceneFacts::gone();
    }
    return *slot;
}

std::optional<std::size_t> SceneScan::indexOf(std::string_view fileName) const {
    for (std::size_t i = 0; i < _fileNames.size(); ++i) {
        if (_fileNames[i] == fileName)
            return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> SceneScan::firstFileShowing(std::string_view displayName) {
    for (std::size_t i = 0; i < size(); ++i) {
        const SceneFacts& scene = facts(i);
        const bool shows = scene.decoded() && scene.nameKind != SceneFacts::NameKind::NotString
                               ? scene.isNamed(displayName)
                               : sceneBaseName(_fileNames[i]) == displayName;
        if (shows)
            return i;
    }
    return std::nullopt;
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
