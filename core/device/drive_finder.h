// Finds mounted LanternMoth drives: mount points from the system's mount table, and
// folders named LANTERNMOTH (any letter case) anywhere below the usual mount folders.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/folder_entry.h"

namespace lanternmoth {

struct DriveSearchSources {
    // The output of the `mount` command; nothing when the command cannot be run.
    std::function<std::optional<std::string>()> mountOutput;
    // Folders scanned recursively, in order, without following links.
    std::vector<std::string> scanRoots;

    // The real mount table and "/media", "/mnt", "/Volumes".
    static DriveSearchSources system();
};

// The mount points in `mount` output whose last piece is LANTERNMOTH, in output order.
// A line's mount point is the token after its first "on" token (tokens split at single
// blanks, so a mount point holding a blank is cut there).
std::vector<std::string> lanternMothMountPoints(std::string_view mountOutput);

// Appends every folder named LANTERNMOTH below `root`, in listing order (pre-order).
// Returns false when some folder could not be listed; the walk stops there.
bool scanForLanternMothFolders(const std::string& root, std::vector<std::string>& found);

// Whether `root` is a folder worth scanning: scan folders that are missing or are not
// folders (a file, a dangling link) are passed over.
bool isScanFolder(const std::string& root);

// Scans each scan folder in turn; one that cannot be listed ends the scan.
void scanAllRoots(const std::vector<std::string>& roots, std::vector<std::string>& found);

// Keeps the first occurrence of each path, in order.
void removeDuplicatePaths(std::vector<std::string>& paths);

// One complete search; never fails. Mount-table matches first, then folder matches by
// scan root, duplicates dropped keeping the first. A failure ends the search early with
// what was found so far; when `mount` cannot be run no folder is scanned.
std::vector<std::string> findLanternMothDrives(
    const DriveSearchSources& sources = DriveSearchSources::system());

// Runs `mount` with no arguments and returns its standard output; nothing when it
// cannot be started.
std::optional<std::string> runMountCommand();

}  // namespace lanternmoth
