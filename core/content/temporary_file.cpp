#include "content/temporary_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "content/content_error.h"

namespace lanternmoth {

namespace {

constexpr std::string_view kMarker = ".tmp-";
constexpr std::size_t kRandomLength = 6;  // what mkstemp puts in place of XXXXXX

bool isAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the file at `path` is the one open as `fd` (and not one that has replaced it).
bool pathStillNames(const std::string& path, int fd) {
    struct stat byPath {};
    struct stat byFd {};
    return ::lstat(path.c_str(), &byPath) == 0 && ::fstat(fd, &byFd) == 0 && sameFile(byPath, byFd);
}

// Takes the hold on a temporary file without waiting. A file system without locks
// gives no hold (EWOULDBLOCK is the only sign of another holder).
bool takeHold(int fd) {
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

// Removes the entry `name` of `folder` when it is a leftover: a regular file that no
// running write holds. Opened without following links and without blocking, so a link
// or a pipe that merely bears such a name is never followed or waited on.
bool removeIfLeftover(const std::string& folder, const std::string& name) {
    const std::string path = folder + "/" + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool removed = false;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && takeHold(fd) &&
        pathStillNames(path, fd)) {
        removed = ::unlink(path.c_str()) == 0;
    }
    ::close(fd);
    return removed;
}

}  // namespace

bool isTemporaryFileName(std::string_view name) {
    const std::size_t tail = kMarker.size() + kRandomLength;
    if (name.size() < 2 + tail || name.front() != '.')
        return false;
    if (name.substr(name.size() - tail, kMarker.size()) != kMarker)
        return false;
    for (const char c : name.substr(name.size() - kRandomLength)) {
        if (!isAsciiLetterOrDigit(c))
            return false;
    }
    return true;
}

std::size_t removeLeftoverTemporaryFiles(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return 0;
    // Names first, removal after: removing entries while reading the folder could make
    // the listing skip some.
    std::vector<std::string> candidates;
    while (const dirent* entry = ::readdir(dir)) {
        if (isTemporaryFileName(entry->d_name))
            candidates.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    std::size_t removed = 0;
    for (const std::string& name : candidates) {
        if (removeIfLeftover(folder, name))
            ++removed;
    }
    return removed;
}

TemporaryFile::TemporaryFile(const std::string& target) {
    const std::size_t slash = target.rfind('/');  // npos + 1 == 0: no folder part
    const std::string pattern = target.substr(0, slash + 1) + "." + target.substr(slash + 1) +
                                std::string(kMarker) + std::string(kRandomLength, 'X');
    // A sweep by another write may take the new file for a leftover in the moment before
    // the hold is taken; then the name is gone or names another file, and a new one is
    // made.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0)
            throw fileSystemError("Cannot create temporary file for", target, errno);
        // A second descriptor of the same open file: closing the first one for writing
        // then keeps the hold. Not inherited by programs the app starts meanwhile.
        const int holdFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (holdFd < 0) {
            const int error = errno;
            ::close(fd);
            ::unlink(name.data());
            throw fileSystemError("Cannot create temporary file for", target, error);
        }
        _path = name.data();
        _fd = fd;
        _holdFd = holdFd;
        if (takeHold(_holdFd) && pathStillNames(_path, _fd))
            return;
        if (pathStillNames(_path, _fd))
            ::unlink(_path.c_str());
        ::close(_fd);
        ::close(_holdFd);
        _fd = _holdFd = -1;
    }
    throw fileSystemError("Cannot create temporary file for", target, EEXIST);
}

TemporaryFile::~TemporaryFile() {
    closeFile();
    if (!_renamed)
        ::unlink(_path.c_str());
    if (_holdFd >= 0)
        ::close(_holdFd);  // ends the hold, after the file has been renamed or removed
}

int TemporaryFile::closeFile() {
    if (_fd < 0)
        return 0;
    const int result = ::close(_fd);
    _fd = -1;
    return result;
}

}  // namespace lanternmoth
