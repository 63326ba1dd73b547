// The device's scene files as a restore sees them: listed and read through the folder's
// handle, never through a link, so a scene file that points elsewhere is neither read nor
// listed as one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "content/device_root.h"
#include "content/pinned_file.h"

namespace lanternmoth {

struct DeviceSceneFile {
    std::string name;
    std::uint64_t size = 0;
    bool regular = true;  // false: a link, a folder or another kind of entry
};

// The folder's entries, in no particular order: its regular files, and every other entry
// (a link, a folder, a pipe) marked as no regular file, for they stand in a file's way. The
// leftovers of interrupted writes are left out.
std::vector<DeviceSceneFile> listSceneFolder(const DeviceFolder& folder);

// The whole file `name` of the folder (readPinnedFile: a regular file of at most 8 MiB,
// never through a link); nothing when it is not there, not such a file, or cannot be read.
std::optional<std::string> readFolderFile(const PinnedFolder& folder, const std::string& name);

// The SHA-256 digest of the regular file `name` (not a link), read a piece at a time
// whatever its size, and its bytes when it has at most `keepUpTo` of them; nothing when it
// is not there, not such a file, or cannot be read.
struct DigestedFile {
    std::string sha256;
    std::optional<std::string> bytes;
};
std::optional<DigestedFile> digestFolderFile(const DeviceFolder& folder, const std::string& name,
                                             std::uint64_t keepUpTo);

// What the entry `name` of the folder is, not following a link.
enum class EntryKind { Missing, File, Other };
EntryKind entryKind(int folderFd, const std::string& name);

}  // namespace lanternmoth
