#include "device/directory_summary.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "content/content_error.h"

namespace lanternmoth {

namespace {

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};
using Folder = std::unique_ptr<DIR, FolderCloser>;

// Reads the kind and, for a regular file, the length of one entry without following a
// link. The length comes from the same fstatat that du makes, relative to the open
// folder, so no path is looked up twice.
void describe(int folderFd, const dirent& entry, EntryKind& kind,
              std::optional<std::int64_t>& length) {
    kind = entry.d_type == DT_REG   ? EntryKind::File
           : entry.d_type == DT_DIR ? EntryKind::Directory
                                    : EntryKind::Other;
    if (entry.d_type != DT_REG && entry.d_type != DT_UNKNOWN)
        return;
    struct stat info {};
    if (::fstatat(folderFd, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return;  // a file whose length cannot be read adds nothing; gone entries are skipped
    if (entry.d_type == DT_UNKNOWN) {
        kind = S_ISREG(info.st_mode)   ? EntryKind::File
               : S_ISDIR(info.st_mode) ? EntryKind::Directory
                                       : EntryKind::Other;
    }
    if (kind == EntryKind::File)
        length = info.st_size;
}

// Pre-order walk through folder descriptors; `path` is the folder's path on entry and is
// extended in place for each child, so a step allocates nothing for its own path.
void walkFolder(int folderFd, std::string& path,
                const std::function<void(const TreeEntry&)>& visit) {
    Folder folder(::fdopendir(folderFd));
    if (!folder) {
        const int error = errno;
        ::close(folderFd);
        throw fileSystemError("Cannot list folder", path, error);
    }
    const std::size_t base = path.size();
    const bool addSeparator = base == 0 || path.back() != '/';
    errno = 0;
    while (const dirent* entry = ::readdir(folder.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        path.resize(base);
        if (addSeparator)
            path += '/';
        path += name;

        EntryKind kind = EntryKind::Other;
        std::optional<std::int64_t> length;
        describe(::dirfd(folder.get()), *entry, kind, length);
        visit(TreeEntry{path, kind, length});
        if (kind == EntryKind::Directory) {
            const int childFd = ::openat(::dirfd(folder.get()), entry->d_name,
                                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (childFd >= 0)
                walkFolder(childFd, path, visit);
            else if (errno != ENOENT)  // a folder removed since it was listed is passed over
                throw fileSystemError("Cannot list folder", path, errno);
        }
        errno = 0;
    }
    const int error = errno;
    path.resize(base);
    if (error != 0)
        throw fileSystemError("Cannot list folder", path, error);
}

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
        struct stat before {};
        ::fstat(fd, &before);
        std::string path = root;
        walkFolder(fd, path, visit);
        requireRootStillThere(root, before);
    }

private:
    // A folder removed while it is read lists as empty rather than failing, and an
    // unmounted drive's open folders stay readable: a walk of a device that went away
    // in the middle would end as a walk of a smaller device. Once the walk ends, the root
    // must still be the folder it started from.
    static void requireRootStillThere(const std::string& root, const struct stat& before) {
        struct stat now {};
        if (::stat(root.c_str(), &now) != 0)
            throw fileSystemError("Cannot list folder", root, errno);
        if (now.st_dev != before.st_dev || now.st_ino != before.st_ino)
            throw fileSystemError("Cannot list folder", root, ENOENT);
    }
};

}  // namespace

const TreeWalker& systemTreeWalker() {
    static const SystemTreeWalker walker;
    return walker;
}

DirectorySummary gatherDirectorySummary(const std::string& root, const TreeWalker& walker) {
    DirectorySummary summary;
    if (!walker.isFolder(root))
        return summary;
    std::vector<std::string> files;
    walker.walk(root, [&](const TreeEntry& entry) {
        switch (entry.kind) {
            case EntryKind::File:
                ++summary.fileCount;
                if (entry.length)
                    summary.usedBytes = summary.usedBytes.value_or(0) + *entry.length;
                files.push_back(toRelative(root, entry.path));
                break;
            case EntryKind::Directory:
                ++summary.directoryCount;
                break;
            case EntryKind::Other:
                break;  // links and special files are neither counted nor followed
        }
    });
    summary.files = std::move(files);
    summary.capacityBytes = kDeviceCapacityBytes;
    return summary;
}

std::string toRelative(std::string_view root, std::string_view path) {
    std::string_view base = root;
    if (!base.empty() && isSeparator(base.back()))
        base.remove_suffix(1);
    if (!path.starts_with(base))
        return std::string(path);
    std::string_view rest = path.substr(base.size());
    if (!rest.empty() && isSeparator(rest.front()))
        rest.remove_prefix(1);
    return std::string(rest);
}

}  // namespace lanternmoth
