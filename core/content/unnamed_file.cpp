#include "content/unnamed_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <utility>

#include "content/content_error.h"

namespace lanternmoth {

namespace {

// How this process can give an unnamed file a name, learned once: linking by the handle alone
// (AT_EMPTY_PATH), which Linux allows to the process that opened the file only since 6.10
// (before, only with a privilege); else through the file's entry under /proc/self/fd, which
// needs /proc; else not at all, and new files are written under temporary names instead.
std::atomic<UnnamedLinkWay> knownLinkWay{UnnamedLinkWay::Unknown};

int linkByHandle(int fd, int folderFd, const char* name) {
    return ::linkat(fd, "", folderFd, name, AT_EMPTY_PATH);
}

int linkThroughProc(int fd, int folderFd, const char* name) {
    const std::string byHandle = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, byHandle.c_str(), folderFd, name, AT_SYMLINK_FOLLOW);
}

// A link onto "." is answered "File exists" once the file itself was found, and never makes
// a name: it tells whether a way reaches the file without touching the folder.
int probeLinkByHandle(int fd, int folderFd) {
    return linkByHandle(fd, folderFd, ".") == 0 || errno == EEXIST ? 0 : errno;
}

int probeLinkThroughProc(int fd, int folderFd) {
    return linkThroughProc(fd, folderFd, ".") == 0 || errno == EEXIST ? 0 : errno;
}

}  // namespace

UnnamedLinkWay chooseUnnamedLinkWay(const std::function<int()>& probeByHandle,
                                    const std::function<int()>& probeThroughProc) {
    if (probeByHandle() == 0)
        return UnnamedLinkWay::ByHandle;
    if (probeThroughProc() == 0)
        return UnnamedLinkWay::ThroughProc;
    return UnnamedLinkWay::None;
}

UnnamedLinkWay unnamedLinkWay() {
    return knownLinkWay.load(std::memory_order_relaxed);
}

std::optional<UnnamedFile> UnnamedFile::makeIn(int folderFd, mode_t mode,
                                               const std::string& target) {
    const int fd = ::openat(folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd >= 0) {
        UnnamedFile file(fd);
        // Learned with the first such file, before anything is written into it: where no way
        // can name it, the batch writes named temporary files instead of failing every file.
        UnnamedLinkWay way = knownLinkWay.load(std::memory_order_relaxed);
        if (way == UnnamedLinkWay::Unknown) {
            way = chooseUnnamedLinkWay([&] { return probeLinkByHandle(fd, folderFd); },
                                       [&] { return probeLinkThroughProc(fd, folderFd); });
            knownLinkWay.store(way, std::memory_order_relaxed);
        }
        if (way == UnnamedLinkWay::None)
            return std::nullopt;
        return file;
    }
    // What a kernel or file system without O_TMPFILE answers.
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
        return std::nullopt;
    const int error = errno;
    // The text is made before the error's kind is chosen, without asking an error object for
    // it: with no handle left, nothing here needs one.
    std::string failure = fileSystemErrorText("Cannot create temporary file for", target, error);
    if (error == EMFILE || error == ENFILE)
        throw OutOfHandlesError(std::move(failure));
    throw ContentError(std::move(failure));
}

int UnnamedFile::linkAs(int folderFd, const std::string& name) const {
    if (knownLinkWay.load(std::memory_order_relaxed) == UnnamedLinkWay::ByHandle)
        return linkByHandle(_fd.get(), folderFd, name.c_str());
    return linkThroughProc(_fd.get(), folderFd, name.c_str());
}

}  // namespace lanternmoth
