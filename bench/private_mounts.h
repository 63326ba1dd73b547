// A mount namespace of the benchmark's own, with empty /mnt and /media: the apps it starts
// find only the devices and trees it mounts there, and nothing outside sees them. Needs root.
#pragma once

#include <sched.h>
#include <sys/mount.h>

#include <filesystem>

namespace lanternmoth::bench {

inline bool isolateMounts() {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr))
        return false;
    for (const char* root : {"/mnt", "/media", "/Volumes"}) {
        if (std::filesystem::exists(root) && ::mount("tmpfs", root, "tmpfs", 0, "size=16m") != 0)
            return false;
    }
    return true;
}

}  // namespace lanternmoth::bench
