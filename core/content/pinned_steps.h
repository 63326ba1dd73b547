// The steps the pinned writers (pinned_file.h, pinned_batch.h) share: names checked to be one
// entry of their folder, entries looked at without following links, renames and the room
// asked through the folder's handle. For those writers only: every other caller goes through
// them.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "content/atomic_file.h"
#include "content/pinned_file.h"

namespace lanternmoth {

// `name` as one entry of the folder; throws "<what> <path>: Invalid argument" for one that
// could reach another folder ("", ".", "..", a "/" or a NUL in it).
std::string pinnedEntryName(const PinnedFolder& folder, std::string_view name, const char* what);

// The entry itself, a link not followed; nothing when there is none.
std::optional<struct stat> pinnedEntry(const PinnedFolder& folder, const std::string& name);

// The regular file `name` of the folder. A link is refused like a missing file: where it
// leads is not this folder's business, and may well be off the device.
struct stat requirePinnedRegularFile(const PinnedFolder& folder, const std::string& name,
                                     const char* what);

// What a test's own step is handed: a path that leads through the folder's handle, so a
// step that passes it on to the system still stays in the folder.
std::string pinnedPathThroughHandle(const PinnedFolder& folder, const std::string& name = {});

// The room of the folder's file system, as `steps` measure it.
std::optional<FileReplaceSteps::Room> pinnedRoom(const PinnedFolder& folder,
                                                 const FileReplaceSteps& steps);

// `from` renamed over `to` in the folder; the rename's result, errno set on failure.
int renamePinned(const PinnedFolder& folder, const std::string& from, const std::string& to,
                 const FileReplaceSteps& steps);
// The same, but only where nothing bears the name `to` (else EEXIST).
int renamePinnedNoReplace(const PinnedFolder& folder, const std::string& from,
                          const std::string& to, const FileReplaceSteps& steps);

// Removes the regular file `name` of the folder (refusing a link or anything else like a missing
// file), neither asking for the device nor flushing the folder: the caller does both.
// `removeFile` is unlinkat unless a test passes its own (called with a path as above).
void removePinnedEntry(const PinnedFolder& folder, const std::string& name,
                       const std::function<int(const char* path)>& removeFile);

// The folder's entries on the drive before the app says a change is done, and the device
// asked for once more, so that a change whose device went meanwhile is not reported done.
void flushPinnedFolderAndAsk(const PinnedFolder& folder);

}  // namespace lanternmoth
