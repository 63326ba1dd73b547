// The system's tree walker: lists folders through descriptors, never following a link,
// and never opens anything but folders, so a pipe or a device file on the drive cannot
// stall the walk.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>

#include "content/content_error.h"
#include "device/directory_summary.h"
#include "device/open_folder.h"

namespace lanternmoth {

namespace {

// How many folders on the walk's way down keep a descriptor open. A tree nested deeper
// than this (a device is outside input: it may be nested thousands deep) closes the
// higher ones and opens each again through ".." on the way back up, so the walk needs a
// bounded number of descriptors and no recursion, however deep the tree.
constexpr std::size_t kOpenFolders = 32;

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : _fd(fd) {}
    Descriptor(Descriptor&& other) noexcept : _fd(std::exchange(other._fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        reset(std::exchange(other._fd, -1));
        return *this;
    }
    ~Descriptor() { reset(); }
    int get() const { return _fd; }
    bool isOpen() const { return _fd >= 0; }
    void reset(int fd = -1) {
        if (_fd >= 0)
            ::close(_fd);
        _fd = fd;
    }

private:
    int _fd;
};

struct Child {
    std::string name;
    EntryKind kind = EntryKind::Other;
    std::optional<std::int64_t> length;
};

// Reads the kind and, for a regular file, the length of one entry without following a
// link. The length comes from the same fstatat that du makes, relative to the open
// folder, so no path is looked up twice.
Child describe(int folderFd, const dirent& entry) {
    Child child{entry.d_name,
                entry.d_type == DT_REG   ? EntryKind::File
                : entry.d_type == DT_DIR ? EntryKind::Directory
                                         : EntryKind::Other,
                {}};
    if (entry.d_type != DT_REG && entry.d_type != DT_UNKNOWN)
        return child;
    struct stat info {};
    if (::fstatat(folderFd, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return child;  // a file whose length cannot be read adds nothing
    if (entry.d_type == DT_UNKNOWN) {
        child.kind = S_ISREG(info.st_mode)   ? EntryKind::File
                     : S_ISDIR(info.st_mode) ? EntryKind::Directory
                                             : EntryKind::Other;
    }
    if (child.kind == EntryKind::File)
        child.length = info.st_size;
    return child;
}

// The whole listing of the open folder `fd`, read at once so that no folder stream (and
// its buffer) stays open while the walk is below it. `fd` itself stays open.
std::vector<Child> listFolder(int fd, const std::string& path) {
    // A second descriptor for the stream, which closes it; a folder that may be read but
    // not searched is still listed.
    const int listingFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (listingFd < 0)
        throw fileSystemError("Cannot list folder", path, errno);
    OpenFolder folder(::fdopendir(listingFd));
    if (!folder) {
        const int error = errno;
        ::close(listingFd);
        throw fileSystemError("Cannot list folder", path, error);
    }
    std::vector<Child> children;
    errno = 0;
    while (const dirent* entry = ::readdir(folder.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            children.push_back(describe(fd, *entry));
        errno = 0;
    }
    if (errno != 0)
        throw fileSystemError("Cannot list folder", path, errno);
    return children;
}

struct FolderIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FolderIdentity&) const = default;
};

FolderIdentity identityOf(int fd, const std::string& path) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throw fileSystemError("Cannot list folder", path, errno);
    return {info.st_dev, info.st_ino};
}

// One folder on the walk's way down: its listing, how far the walk has come through it,
// and a descriptor to open its subfolders from (closed while the folder lies more than
// kOpenFolders above the walk).
struct Level {
    Descriptor fd;
    FolderIdentity identity;
    std::vector<Child> children;
    std::size_t next = 0;
    std::size_t pathLength = 0;  // the folder's path is the walk's path up to here
};

// Pre-order walk with an explicit stack of levels. `path` is the current entry's path,
// extended and cut in place, so a step allocates nothing for its own path.
class Walk {
public:
    Walk(Descriptor root, std::string rootPath) : _path(std::move(rootPath)) {
        enter(std::move(root));
    }

    void run(const std::function<void(const TreeEntry&)>& visit) {
        while (!_levels.empty()) {
            Level& top = _levels.back();
            if (top.next == top.children.size()) {
                leave();
                continue;
            }
            const Child& child = top.children[top.next++];
            _path.resize(top.pathLength);
            if (_path.empty() || _path.back() != '/')
                _path += '/';
            _path += child.name;
            visit(TreeEntry{_path, child.kind, child.length});
            if (child.kind == EntryKind::Directory) {
                const int fd = ::openat(top.fd.get(), child.name.c_str(),
                                        O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (fd >= 0)
                    enter(Descriptor(fd));
                else if (errno != ENOENT)  // a folder removed since it was listed is passed over
                    throw fileSystemError("Cannot list folder", _path, errno);
            }
        }
    }

private:
    void enter(Descriptor fd) {
        Level level;
        level.identity = identityOf(fd.get(), _path);
        level.children = listFolder(fd.get(), _path);
        level.pathLength = _path.size();
        level.fd = std::move(fd);
        _levels.push_back(std::move(level));
        if (_levels.size() > kOpenFolders)
            _levels[_levels.size() - 1 - kOpenFolders].fd.reset();
    }

    // Done with the deepest folder: back up to its parent, opening the parent again
    // through ".." when its descriptor was closed. The parent must be the very folder
    // the walk came down through; one moved meanwhile fails the walk rather than lead it
    // elsewhere.
    void leave() {
        Level done = std::move(_levels.back());
        _levels.pop_back();
        if (_levels.empty() || _levels.back().fd.isOpen())
            return;
        Level& parent = _levels.back();
        _path.resize(parent.pathLength);
        Descriptor fd(::openat(done.fd.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!fd.isOpen())
            throw fileSystemError("Cannot list folder", _path, errno);
        if (identityOf(fd.get(), _path) != parent.identity)
            throw fileSystemError("Cannot list folder", _path, ESTALE);
        parent.fd = std::move(fd);
    }

    std::string _path;
    std::vector<Level> _levels;
};

class SystemTreeWalker : public TreeWalker {
public:
    bool isFolder(const std::string& root) const override {
        struct stat info {};
        if (::stat(root.c_str(), &info) == 0)
            return S_ISDIR(info.st_mode);
        // Nothing there, or a file where a folder on the way should be: no folder.
        if (errno == ENOENT || errno == ENOTDIR)
            return false;
        throw fileSystemError("Cannot read folder", root, errno);
    }

    void walk(const std::string& root,
              const std::function<void(const TreeEntry&)>& visit) const override {
        const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            throw fileSystemError("Cannot list folder", root, errno);
        const FolderIdentity before = identityOf(fd, root);
        Walk(Descriptor(fd), root).run(visit);
        requireRootStillThere(root, before);
    }

    // A mount point sits on another file system than its parent folder, or is "/" itself.
    std::optional<FileSystemSpace> space(const std::string& root) const override {
        struct stat self {};
        struct stat parent {};
        struct statvfs space {};
        if (::stat(root.c_str(), &self) != 0 || ::stat((root + "/..").c_str(), &parent) != 0 ||
            ::statvfs(root.c_str(), &space) != 0)
            return std::nullopt;
        const auto block = static_cast<std::int64_t>(space.f_frsize != 0 ? space.f_frsize : space.f_bsize);
        return FileSystemSpace{static_cast<std::int64_t>(space.f_blocks) * block,
                               static_cast<std::int64_t>(space.f_bavail) * block,
                               self.st_dev != parent.st_dev || self.st_ino == parent.st_ino};
    }

private:
    // A folder removed while it is read lists as empty rather than failing, and an
    // unmounted drive's open folders stay readable: a walk of a device that went away
    // in the middle would end as a walk of a smaller device. Once the walk ends, the root
    // must still be the folder it started from.
    static void requireRootStillThere(const std::string& root, const FolderIdentity& before) {
        struct stat now {};
        if (::stat(root.c_str(), &now) != 0)
            throw fileSystemError("Cannot list folder", root, errno);
        if (FolderIdentity{now.st_dev, now.st_ino} != before)
            throw fileSystemError("Cannot list folder", root, ENOENT);
    }
};

}  // namespace

const TreeWalker& systemTreeWalker() {
    static const SystemTreeWalker walker;
    return walker;
}

}  // namespace lanternmoth
