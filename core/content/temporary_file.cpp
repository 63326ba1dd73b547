#include "content/temporary_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <vector>

#include "content/content_error.h"

namespace lanternmoth {

namespace {

constexpr std::string_view kMarker = ".tmp-";
constexpr std::size_t kRandomLength = 6;  // what mkstemp puts in place of XXXXXX
constexpr std::string_view kRestoreMarker = ".restore-";
constexpr std::size_t kLongestName = 255;  // what Linux and FAT allow, whatever a folder says
constexpr std::string_view kLettersAndDigits =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

bool isAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the entry `name` of the folder is the file open as `fd` (and not one that has
// replaced it).
bool nameStillNames(int folderFd, const std::string& name, int fd) {
    struct stat byName {};
    struct stat byFd {};
    return ::fstatat(folderFd, name.c_str(), &byName, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(fd, &byFd) == 0 && sameFile(byName, byFd);
}

// Takes the hold on a temporary file without waiting. A file system without locks
// gives no hold (EWOULDBLOCK is the only sign of another holder).
bool takeHold(int fd) {
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

// Removes the entry `name` of the folder when it is a leftover: a regular file that no
// running write holds. Opened without following links and without blocking, so a link
// or a pipe that merely bears such a name is never followed or waited on.
bool removeIfLeftover(int folderFd, const std::string& name) {
    const int fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool removed = false;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && takeHold(fd) &&
        nameStillNames(folderFd, name, fd)) {
        removed = ::unlinkat(folderFd, name.c_str(), 0) == 0;
    }
    ::close(fd);
    return removed;
}

// The kernel's random bytes are fetched for many names at once: a writer of many files
// would otherwise spend a system call on each name.
constexpr std::size_t kRandomPartsPerFetch = 32;

std::string randomPart() {
    thread_local unsigned char fetched[kRandomLength * kRandomPartsPerFetch];
    thread_local std::size_t used = sizeof fetched;
    if (used == sizeof fetched) {
        if (::getrandom(fetched, sizeof fetched, GRND_NONBLOCK) !=
            static_cast<ssize_t>(sizeof fetched)) {
            // Without the kernel's randomness the clock will do: a name already taken is only
            // tried again.
            auto ticks = static_cast<unsigned long long>(
                std::chrono::steady_clock::now().time_since_epoch().count());
            for (unsigned char& byte : fetched) {
                byte = static_cast<unsigned char>(ticks >> 33);
                ticks = ticks * 6364136223846793005ULL + 1442695040888963407ULL;
            }
        }
        used = 0;
    }
    std::string part;
    for (std::size_t i = 0; i < kRandomLength; ++i)
        part += kLettersAndDigits[fetched[used + i] % kLettersAndDigits.size()];
    used += kRandomLength;
    return part;
}

}  // namespace

// Never more than kLongestName: FAT counts its limit in UTF-16 units, which no name has more
// of than bytes.
std::size_t longestNameIn(int folderFd) {
    const long limit = ::fpathconf(folderFd, _PC_NAME_MAX);
    return limit > 0 ? std::min(static_cast<std::size_t>(limit), kLongestName) : kLongestName;
}

bool isRestoreTemporaryName(std::string_view name) {
    if (!name.starts_with(kRestoreMarker) ||
        name.size() < kRestoreMarker.size() + 2 + kRandomLength)
        return false;
    const std::string_view suffix = name.substr(name.size() - kRandomLength);
    if (name[name.size() - kRandomLength - 1] != '-')
        return false;
    for (const char c : suffix) {
        if (!isAsciiLetterOrDigit(c))
            return false;
    }
    return true;
}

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

std::string temporaryFileName(std::string_view targetName, std::string_view random,
                              std::size_t longestName) {
    const std::size_t frame = 1 + kMarker.size() + random.size();
    std::size_t kept = targetName.size();
    if (frame + kept > longestName) {
        kept = longestName > frame + 1 ? longestName - frame : 1;
        // Never half a character: a FAT drive refuses a name that is not UTF-8.
        while (kept > 1 && kept < targetName.size() &&
               (static_cast<unsigned char>(targetName[kept]) & 0xC0) == 0x80) {
            --kept;
        }
    }
    return "." + std::string(targetName.substr(0, kept)) + std::string(kMarker) +
           std::string(random);
}

std::size_t removeLeftoverTemporaryFilesIn(int folderFd) {
    return removeLeftoverTemporaryFilesIn(folderFd, {});
}

std::size_t removeLeftoverTemporaryFilesIn(int folderFd, std::string_view targetName) {
    // Only the names a write of that target makes, when one is given.
    const std::string prefix = targetName.empty() ? "" : "." + std::string(targetName) + ".tmp-";
    // A handle of the listing's own: fdopendir takes it, and reading moves its position.
    const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return 0;
    DIR* dir = ::fdopendir(listFd);
    if (dir == nullptr) {
        ::close(listFd);
        return 0;
    }
    // Names first, removal after: removing entries while reading the folder could make
    // the listing skip some.
    std::vector<std::string> candidates;
    while (const dirent* entry = ::readdir(dir)) {
        if (isTemporaryFileName(entry->d_name) &&
            std::string_view(entry->d_name).starts_with(prefix))
            candidates.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    std::size_t removed = 0;
    for (const std::string& name : candidates) {
        if (removeIfLeftover(folderFd, name))
            ++removed;
    }
    return removed;
}

std::size_t removeLeftoverTemporaryFiles(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const std::size_t removed = removeLeftoverTemporaryFilesIn(fd);
    ::close(fd);
    return removed;
}

TemporaryFile::TemporaryFile(const std::string& target) {
    const std::size_t slash = target.rfind('/');  // npos + 1 == 0: no folder part
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : target.substr(0, slash);
    _folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (_folderFd < 0)
        throw fileSystemError("Cannot create temporary file for", target, errno);
    _path = target.substr(0, slash + 1);
    create(target.substr(slash + 1), longestNameIn(_folderFd));
}

TemporaryFile::TemporaryFile(int folderFd, const std::string& folderPath,
                             std::string_view targetName) {
    _folderFd = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    const std::string target = folderPath + "/" + std::string(targetName);
    if (_folderFd < 0)
        throw fileSystemError("Cannot create temporary file for", target, errno);
    _path = folderPath + "/";
    create(std::string(targetName), longestNameIn(_folderFd));
}

TemporaryFile::TemporaryFile(int folderFd, const std::string& folderPath,
                             std::string_view targetName, std::size_t longestName)
    : _folderFd(folderFd), _ownsFolder(false), _path(folderPath + "/") {
    create(std::string(targetName), longestName);
}

// Makes the file in the open folder, `_path` holding its folder's part; `_folderFd` is
// closed again on failure.
void TemporaryFile::create(const std::string& targetName, std::size_t longest) {
    const std::string folderPart = _path;
    const std::string target = folderPart + targetName;
    const auto fail = [&](int error) {
        if (_ownsFolder)
            ::close(_folderFd);
        _folderFd = -1;
        std::string failure =
            fileSystemErrorText("Cannot create temporary file for", target, error);
        if (error == EMFILE || error == ENFILE)
            throw OutOfHandlesError(std::move(failure));  // a batch of files may free some
        return ContentError(std::move(failure));
    };
    // A name already taken is tried again with another random part. A sweep by another
    // write may also take the new file for a leftover in the moment before the hold is
    // taken; then the name is gone or names another file, and a new one is made.
    int sweptAway = 0;
    for (int attempt = 0; attempt < 100 && sweptAway < 3; ++attempt) {
        const std::string name = temporaryFileName(targetName, randomPart(), longest);
        const int fd = ::openat(_folderFd, name.c_str(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            throw fail(errno);
        }
        // A second descriptor of the same open file: closing the first one for writing
        // then keeps the hold. Not inherited by programs the app starts meanwhile.
        const int holdFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (holdFd < 0) {
            const int error = errno;
            ::close(fd);
            ::unlinkat(_folderFd, name.c_str(), 0);
            throw fail(error);
        }
        if (takeHold(holdFd) && nameStillNames(_folderFd, name, fd)) {
            _name = name;
            _path = folderPart + name;
            _fd = fd;
            _holdFd = holdFd;
            return;
        }
        if (nameStillNames(_folderFd, name, fd))
            ::unlinkat(_folderFd, name.c_str(), 0);
        ::close(fd);
        ::close(holdFd);
        ++sweptAway;
    }
    throw fail(EEXIST);
}

TemporaryFile::~TemporaryFile() {
    closeFile();
    // Only the file this write made: a name that now stands for another file stays.
    if (!_renamed && nameStillNames(_folderFd, _name, _holdFd))
        ::unlinkat(_folderFd, _name.c_str(), 0);
    if (_holdFd >= 0)
        ::close(_holdFd);  // ends the hold, after the file has been renamed or removed
    if (_folderFd >= 0 && _ownsFolder)
        ::close(_folderFd);
}

int TemporaryFile::closeFile() {
    if (_fd < 0)
        return 0;
    const int result = ::close(_fd);
    _fd = -1;
    return result;
}

}  // namespace lanternmoth
