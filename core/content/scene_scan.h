// One look at a device's scenes: the playlist, the scenes folder's listing and the facts
// of each scene file, each file read and decoded at most once, and only when a question
// needs it. A scan answers every question of one refresh and is then dropped, so nothing
// read from the device outlives it. Not for use from two threads at once.
//
// Every question is a look-up: the listing is indexed by file name when it is made, and
// the files' names and texts are indexed as the files are read, in listing order, so a
// question about a name reads on only until it meets the first file that answers it. A
// whole refresh thus costs one read of each file and one look-up per question.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "content/scene_facts.h"
#include "content/showcard.h"

namespace lanternmoth {

// The scenes folder a playlist's text names, as a scan takes it: its "scenes", or for a
// playlist that cannot be decoded, the "scenes" it still holds or else the usual folder.
std::string scenesNameOfPlaylist(const std::optional<std::string>& playlistText);

class SceneScan {
public:
    // Reads a whole file; a seam for tests that count or fail reads.
    using FileReader = std::function<std::string(const std::string& path)>;

    enum class Status {
        NoPlaylist,          // no showcard.json at the device root
        PlaylistUnreadable,  // showcard.json cannot be read or decoded
        NoScenesDirectory,   // the folder it names is missing or lies off the device
        ListingFailed,       // the scenes folder cannot be listed
        Listed,
    };

    explicit SceneScan(std::string devicePath, FileReader reader = {});
    // The indexes point into the scan's own strings.
    SceneScan(const SceneScan&) = delete;
    SceneScan& operator=(const SceneScan&) = delete;
    // Moving keeps them valid: the strings stay where they are.
    SceneScan(SceneScan&&) = default;
    SceneScan& operator=(SceneScan&&) = default;

    const std::string& devicePath() const { return _devicePath; }
    Status status() const { return _status; }
    bool listed() const { return _status == Status::Listed; }
    // A playlist that cannot be read because of what it holds (not JSON, not an object,
    // members of the wrong type, too large), which a new one may replace. Not one that
    // cannot be read at all (no permission, a failing drive).
    bool playlistReplaceable() const { return _playlistReplaceable; }
    // The scenes folder was listed: with a readable playlist, or one that cannot be read.
    bool scenesListed() const { return _scenesListed; }
    // The text of the failure behind PlaylistUnreadable or ListingFailed.
    const std::string& failure() const { return _failure; }
    // Present unless the status is NoPlaylist or PlaylistUnreadable.
    const std::optional<Showcard>& showcard() const { return _showcard; }
    // The playlist as decoded, present with showcard().
    const Json& playlist() const { return _playlist; }
    // The playlist's bytes as read, when it could be read (decoded or not).
    const std::optional<std::string>& playlistText() const { return _playlistText; }
    // The scenes folder's path, when the playlist names one on the device.
    const std::string& scenesDirectory() const { return _scenesDirectory; }
    // The scenes folder's name below the root: the playlist's "scenes", or for a playlist
    // that cannot be read, the one it still names or else "animations".
    const std::string& scenesName() const { return _scenesName; }

    // The scene files in listing order; empty unless listed, or unless the playlist
    // cannot be read but the folder it would name can.
    const std::vector<std::string>& fileNames() const { return _fileNames; }
    std::size_t size() const { return _fileNames.size(); }

    // The facts of the file at `index` of the listing, read on first use.
    const SceneFacts& facts(std::size_t index);
    // The facts of a listed file, nothing when no listed file has that name.
    const SceneFacts* factsOf(std::string_view fileName);
    // The same, but nothing either for a file that has gone since the listing.
    const SceneFacts* presentFacts(std::string_view fileName);
    std::optional<std::size_t> indexOf(std::string_view fileName) const;

    // The first listed file that shows `displayName`: its "name" is that name exactly, or,
    // for a file that cannot be read or whose "name" is no string, its base name is.
    std::optional<std::size_t> firstFileShowing(std::string_view displayName);
    // The first listed file whose "name" is `displayName` exactly and whose facts pass
    // `qualifies` (files named so that do not are passed over).
    std::optional<std::size_t> firstNamed(std::string_view displayName,
                                          bool (*qualifies)(const SceneFacts&));
    // Whether some listed file's text content is `text` exactly.
    bool anyWithTextContent(std::string_view text);

    // How many scene files this scan has read so far.
    std::size_t filesRead() const { return _filesRead; }

private:
    Status listScenes();
    void takeDamagedPlaylist(const std::string& failure);

    std::string _devicePath;
    FileReader _reader;
    Status _status = Status::NoPlaylist;
    std::string _failure;
    std::optional<Showcard> _showcard;
    Json _playlist;
    std::optional<std::string> _playlistText;
    std::string _scenesDirectory;
    std::string _scenesName;
    bool _playlistReplaceable = false;
    bool _scenesListed = false;
    std::vector<std::string> _fileNames;
    std::vector<std::optional<SceneFacts>> _facts;
    std::size_t _filesRead = 0;

    // Reads (when not yet read) and indexes the next file of the listing.
    void indexNextFile();
    // Indexes the files until `found` says yes about one (returned) or the listing ends.
    template <typename Found>
    std::optional<std::size_t> indexUntil(Found found);

    // The keys are views of _fileNames, _baseNames and the facts' strings, which stay in
    // place: those vectors are sized once, at the listing.
    std::unordered_map<std::string_view, std::size_t> _firstByFileName;
    std::vector<std::string> _baseNames;  // filled as the files are indexed
    std::size_t _indexed = 0;             // the files before this one are in the maps below
    std::unordered_map<std::string_view, std::vector<std::size_t>> _byName;  // listing order
    std::unordered_map<std::string_view, std::size_t> _firstShowing;
    std::unordered_set<std::string_view> _textContents;
};

}  // namespace lanternmoth
