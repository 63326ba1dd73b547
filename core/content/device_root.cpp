#include "content/device_root.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

namespace lanternmoth {

namespace {

constexpr long kMsdosMagic = 0x4d44;
constexpr long kExfatMagic = 0x2011BAB0;
constexpr long kFuseMagic = 0x65735546;

// The type the mount table gives the file system mounted at `path` ("vfat",
// "fuse.fusefat", "fuse.exfat"…), or "" when `path` is no mount point.
std::string mountType(const std::string& path) {
    std::ifstream mounts("/proc/self/mountinfo");
    std::string line;
    std::string type;
    while (std::getline(mounts, line)) {
        // "<id> <parent> <major:minor> <root> <mount point> <options> … - <type> <source> …"
        std::istringstream fields(line);
        std::string id, parent, numbers, root, point;
        fields >> id >> parent >> numbers >> root >> point;
        if (point != path)
            continue;
        std::string field;
        while (fields >> field && field != "-") {
        }
        fields >> type;  // the last mount on the path is the one seen
    }
    return type;
}

bool typeIsFat(const std::string& type) {
    return type == "vfat" || type == "msdos" || type == "exfat" || type.ends_with(".fusefat") ||
           type.ends_with(".exfat") || type.ends_with(".vfat") || type.ends_with(".fat") ||
           type.ends_with(".exfat-fuse");
}

// Looks an entry of the root up under its name with every letter's case swapped, picking
// one whose swapped name the root does not list itself: when that name still opens, the
// file system took it for the entry's own. Inode numbers cannot tell: a FUSE file system
// may give one file a new number for each name it is looked up by (exFAT through FUSE
// does). Answers nothing when no entry has a letter.
std::optional<bool> probeIgnoresCase(int rootFd) {
    const int listFd = ::openat(rootFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return std::nullopt;
    DIR* dir = ::fdopendir(listFd);
    if (dir == nullptr) {
        ::close(listFd);
        return std::nullopt;
    }
    std::set<std::string> listed;
    while (const dirent* entry = ::readdir(dir))
        listed.insert(entry->d_name);
    ::closedir(dir);
    for (const std::string& name : listed) {
        std::string swapped = name;
        for (char& c : swapped) {
            const auto u = static_cast<unsigned char>(c);
            if (std::isalpha(u) && u < 0x80)
                c = static_cast<char>(std::islower(u) ? std::toupper(u) : std::tolower(u));
        }
        if (swapped == name || listed.contains(swapped))
            continue;
        struct stat original {};
        if (::fstatat(rootFd, name.c_str(), &original, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        struct stat other {};
        return ::fstatat(rootFd, swapped.c_str(), &other, AT_SYMLINK_NOFOLLOW) == 0;
    }
    return std::nullopt;
}

}  // namespace

DeviceRoot::DeviceRoot(std::string devicePath) : _path(std::move(devicePath)) {
    _fd = ::open(_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (_fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            throw DeviceRemovedError();
        throw fileSystemError("Cannot open folder", _path, errno);
    }
    struct stat info {};
    if (::fstat(_fd, &info) != 0) {
        const int error = errno;
        ::close(_fd);
        throw fileSystemError("Cannot open folder", _path, error);
    }
    _device = info.st_dev;
    _inode = info.st_ino;
    struct statfs fileSystem {};
    const long magic = ::fstatfs(_fd, &fileSystem) == 0 ? static_cast<long>(fileSystem.f_type) : 0;
    if (magic == kMsdosMagic || magic == kExfatMagic) {
        _fatNames = _namesIgnoreCase = true;
    } else if (magic == kFuseMagic) {
        // A FUSE file system says what it is only in the mount table, if at all.
        _fatNames = typeIsFat(mountType(_path));
        _namesIgnoreCase = _fatNames || probeIgnoresCase(_fd).value_or(false);
    }
}

DeviceRoot::~DeviceRoot() {
    if (_fd >= 0)
        ::close(_fd);
}

bool DeviceRoot::present() const {
    struct stat byPath {};
    struct stat byHandle {};
    return ::stat(_path.c_str(), &byPath) == 0 && ::fstat(_fd, &byHandle) == 0 &&
           byPath.st_dev == _device && byPath.st_ino == _inode && byHandle.st_nlink > 0;
}

void DeviceRoot::requirePresent() const {
    if (!present())
        throw DeviceRemovedError();
}

std::optional<DeviceFolder> DeviceRoot::openFolder(std::string_view relative) const {
    if (relative.find('\0') != std::string_view::npos)
        return std::nullopt;
    const std::string shown = relative.empty() ? _path : _path + "/" + std::string(relative);
    int fd = ::openat(_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw fileSystemError("Cannot open folder", _path, errno);
    // One name at a time: a path handed to openat whole would follow a link on the way.
    std::size_t from = 0;
    while (from <= relative.size()) {
        const std::size_t slash = std::min(relative.find('/', from), relative.size());
        const std::string name(relative.substr(from, slash - from));
        from = slash + 1;
        if (name.empty() || name == ".")
            continue;
        const int next = name == ".." ? -1
                                      : ::openat(fd, name.c_str(),
                                                 O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int error = name == ".." ? ENOENT : errno;
        ::close(fd);
        if (next < 0) {
            if (error == ENOENT || error == ENOTDIR || error == ELOOP)
                return std::nullopt;
            throw fileSystemError("Cannot open folder", shown, error);
        }
        fd = next;
    }
    return DeviceFolder(fd, shown);
}

}  // namespace lanternmoth
