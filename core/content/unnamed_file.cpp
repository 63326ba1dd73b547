#include "content/unnamed_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <utility>

#include "content/content_error.h"

namespace lanternmoth {

namespace {

// Whether linking a file by its handle alone (AT_EMPTY_PATH) was refused once: Linux allows it
// to the process that opened the file only since 6.10 (before, only with a privilege), and
// its entry under /proc/self/fd does the same everywhere.
std::atomic<bool> linkByHandleRefused{false};

}  // namespace

std::optional<UnnamedFile> UnnamedFile::makeIn(int folderFd, mode_t mode,
                                               const std::string& target) {
    const int fd = ::openat(folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd >= 0)
        return UnnamedFile(fd);
    // What a kernel or file system without O_TMPFILE answers.
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
        return std::nullopt;
    const int error = errno;
    const ContentError failure = fileSystemError("Cannot create temporary file for", target, error);
    if (error == EMFILE || error == ENFILE)
        throw OutOfHandlesError(failure.what());
    throw failure;
}

UnnamedFile::~UnnamedFile() {
    if (_fd >= 0)
        ::close(_fd);
}

UnnamedFile::UnnamedFile(UnnamedFile&& other) noexcept : _fd(std::exchange(other._fd, -1)) {}

UnnamedFile& UnnamedFile::operator=(UnnamedFile&& other) noexcept {
    if (this != &other) {
        if (_fd >= 0)
            ::close(_fd);
        _fd = std::exchange(other._fd, -1);
    }
    return *this;
}

int UnnamedFile::linkAs(int folderFd, const std::string& name) const {
    if (!linkByHandleRefused.load(std::memory_order_relaxed)) {
        if (::linkat(_fd, "", folderFd, name.c_str(), AT_EMPTY_PATH) == 0)
            return 0;
        if (errno != ENOENT)
            return -1;
        // Also what a folder that has been removed answers: the other way then fails the same,
        // and is not taken for the only one.
        struct stat folder {};
        if (::fstat(folderFd, &folder) == 0 && folder.st_nlink > 0)
            linkByHandleRefused.store(true, std::memory_order_relaxed);
    }
    const std::string byHandle = "/proc/self/fd/" + std::to_string(_fd);
    return ::linkat(AT_FDCWD, byHandle.c_str(), folderFd, name.c_str(), AT_SYMLINK_FOLLOW);
}

}  // namespace lanternmoth
