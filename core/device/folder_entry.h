// What the device search asks of one folder entry: is it a folder, and does its name
// make it a LanternMoth. Shared by the complete search and the watched one.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <string_view>

#include "util/ascii_case.h"

namespace lanternmoth {

inline constexpr std::string_view kVolumeLabel = "LANTERNMOTH";

inline bool isVolumeLabel(std::string_view name) {
    return name.size() == kVolumeLabel.size() && asciiUpper(name) == kVolumeLabel;
}

// Links are not folders, whatever they point at.
inline bool isFolderEntry(int parentFd, const dirent& entry) {
    if (entry.d_type != DT_UNKNOWN)
        return entry.d_type == DT_DIR;
    // Some file systems do not fill in the type; ask without following links.
    struct stat info {};
    return ::fstatat(parentFd, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISDIR(info.st_mode);
}

inline bool isDotEntry(std::string_view name) {
    return name == "." || name == "..";
}

}  // namespace lanternmoth
