// What a backup archive holds and the limits a restore enforces: the playlist at the top,
// the scene files in a folder of the scenes folder's name, and a manifest that lists every
// file with its size and SHA-256 so that a restore can tell a damaged or altered archive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lanternmoth {

inline constexpr std::string_view kBackupManifestName = "lanternmoth-backup.json";
inline constexpr std::string_view kBackupPlaylistName = "showcard.json";
// The manifest and the playlist at most this big: a restore holds both whole (and the app
// reads no bigger playlist). A scene file may be of any size the device has room for: it
// is copied a piece at a time both ways.
inline constexpr std::uint64_t kBackupMaxFileBytes = 8ull * 1024 * 1024;
inline constexpr std::size_t kBackupMaxFiles = 10000;
// The entries of the largest backup the app writes: that many scene files, the playlist and
// the manifest. A restore takes no more, and no fewer, or a backup the app called done
// could not be restored.
inline constexpr std::size_t kBackupMaxEntries = kBackupMaxFiles + 2;

// A backup that cannot be made or an archive that cannot be restored, worded for the user.
class BackupProblem : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct BackupManifest {
    struct File {
        std::string path;  // inside the archive: "showcard.json" or "<scenes>/<file name>"
        std::uint64_t size = 0;
        std::string sha256;
        bool operator==(const File&) const = default;
    };
    std::string appVersion;
    std::string created;  // UTC, "2024-05-01T12:00:00Z"
    std::string scenesName;
    std::vector<File> files;

    std::string toText() const;
    // Throws BackupProblem when the text is not a manifest this app wrote.
    static BackupManifest fromText(std::string_view text);
};

// A name that may stand alone in a folder: not empty, ".", "..", and without "/", "\" or NUL.
bool isPlainFileName(std::string_view name);

}  // namespace lanternmoth
