// A new file written before it has a name: made in its folder with O_TMPFILE, so no entry of
// the folder stands for it until it is linked in under its name, whole. A kill or a crash
// before that leaves nothing behind (the file system frees such a file with its last handle,
// or when it is next mounted), so there is no leftover for a sweep to find, and the folder
// takes one new entry per file instead of a temporary one, its rename and its removal.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

#include "util/owned_fd.h"

namespace lanternmoth {

// How the process gives an unnamed file its name (Unknown until the first such file is made).
enum class UnnamedLinkWay { Unknown, ByHandle, ThroughProc, None };
UnnamedLinkWay unnamedLinkWay();
// The first way whose probe answers 0 (an errno otherwise), None when neither does.
UnnamedLinkWay chooseUnnamedLinkWay(const std::function<int()>& probeByHandle,
                                    const std::function<int()>& probeThroughProc);

class UnnamedFile {
public:
    // A new empty file in the open folder `folderFd`, opened for writing, its permissions
    // `mode` as the umask leaves them. Nothing when the folder's file system cannot make such
    // a file (FAT and exFAT cannot, nor most FUSE file systems), or when the process has no
    // way to name one afterwards (an older kernel without /proc): the caller writes a named
    // temporary file instead. Throws ContentError "Cannot create temporary file for
    // <target>: <reason>" for any other failure (OutOfHandlesError when the process has no
    // handle left); `target` is for that message only.
    static std::optional<UnnamedFile> makeIn(int folderFd, mode_t mode, const std::string& target);

    int fd() const { return _fd.get(); }

    // Gives the file the name `name` in the open folder `folderFd` where nothing bears that
    // name yet; where something does, fails with EEXIST, as a rename that must not replace.
    // Answers 0, or -1 with errno set.
    int linkAs(int folderFd, const std::string& name) const;

private:
    explicit UnnamedFile(int fd) : _fd(fd) {}

    OwnedFd _fd;
};

}  // namespace lanternmoth
