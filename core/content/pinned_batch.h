// Many files written into, or removed from, one folder of a device held open for one
// operation, each the way the pinned writer (pinned_file.h) writes or removes one, but with
// the drive flushed once for a group of files and the folder once at the end: a batch of
// thousands of files then costs about what copying them and one sync do.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "content/atomic_file.h"
#include "content/pinned_file.h"

namespace lanternmoth {

// One file of a batch written into one folder by writePinnedFiles.
struct PinnedFileWrite {
    std::string name;
    std::string_view content;
    // Over the existing regular file `name`, as replacePinnedFile writes it; else a new file
    // where nothing is, as createPinnedFile makes it.
    bool replace = false;
};

// Writes many files into the folder, each the way replacePinnedFile or createPinnedFile
// writes one (the checks, the room, never through a link, a new file never over anything),
// but a group of files at a time: the device is asked for before the group's writes and
// again before its files are put in place, its room measured for the whole group (file by
// file only when the group does not fit), and the group's bytes flushed together (one
// syncfs, where an fsync per file would wait for the drive once per file, and one fsync of
// the folder, which on FAT is what has the drive empty its cache) before any of its files
// gets its name; the folder is flushed once at the end. A kill or a pulled drive thus still
// leaves every file whole, old or new.
//
// A new file is written unnamed where the file system can make such a file (unnamed_file.h)
// and linked in under its name: nothing of it can be left behind. Elsewhere (FAT), and for a
// file that replaces another, it is written into a temporary file that is then renamed, as
// the single writers do; a test's own renameNoReplace step has every new file written so,
// to be called. A group holds a handle per file until its files are in place, so its size
// follows the process's limit of open files, and it ends early where the handles run out. On a FUSE file system, whose syncfs need not
// reach its daemon, each file is flushed on its own, into a temporary file. Leftovers are
// swept once first when `steps` says so.
//
// Answers, for each file in order, nothing when it was written, else the text of the
// ContentError that stopped it; throws DeviceRemovedError when the device goes (the files
// put in place by then are there, the rest's temporary files removed).
std::vector<std::string> writePinnedFiles(
    const PinnedFolder& folder, const std::vector<PinnedFileWrite>& files,
    const FileReplaceSteps& steps = FileReplaceSteps::system());

// Removes the regular files `names` as removePinnedFile removes one (a link or anything else
// that is not a regular file refused like a missing one), the device asked for before every
// few removals and the folder flushed once at the end. Answers, for each name in order,
// nothing when it was removed, else the text of the ContentError that stopped it; throws
// DeviceRemovedError when the device goes.
std::vector<std::string> removePinnedFiles(
    const PinnedFolder& folder, const std::vector<std::string>& names,
    const std::function<int(const char* path)>& removeFile = {});

}  // namespace lanternmoth
