/*
 * Searches for drives in two ways and merges the results: it parses the text that the mount
 * command prints, then walks the scan folders through open directory descriptors. Both steps
 * append to one list, which is why a failure part-way keeps the earlier matches. A drive below a
 * scan folder is usually met by both, so duplicates are removed last, and the mount table's
 * position in the list wins.
 */
#include "device/drive_finder.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <unordered_set>

#include "device/folder_entry.h"

extern char** environ;

namespace lanternmoth {

namespace {

std::string_view lastPiece(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Pre-order walk through directory descriptors, so each step costs one getdents and no
// path lookups: as fast as the system's own `find`.
bool walk(int folderFd, const std::string& folderPath, std::vector<std::string>& found) {
    // From here the stream owns folderFd and closedir releases it; only when fdopendir fails must
    // the descriptor be closed directly. One descriptor stays open for each level of depth.
    DIR* folder = ::fdopendir(folderFd);
    if (folder == nullptr) {
        ::close(folderFd);
        return false;
    }
    bool ok = true;
    // readdir returns null both at the end and on an error, and only errno tells the two apart.
    errno = 0;
    while (dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (isDotEntry(name))
            continue;
        if (!isFolderEntry(::dirfd(folder), *entry))
            continue;
        std::string path = folderPath + "/" + std::string(name);
        // A match is recorded before its own subfolders are walked, and it is still descended
        // into, so a nested match is found too.
        if (isVolumeLabel(name))
            found.push_back(path);
        // Opening relative to the parent's descriptor keeps the walk in the folder being listed
        // even if its path is renamed. O_NOFOLLOW refuses an entry that was replaced by a link
        // after it was listed.
        const int childFd = ::openat(::dirfd(folder), entry->d_name,
                                     O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // A failure at any depth passes up through every level and ends the whole walk, but paths
        // already in found stay there.
        if (childFd < 0 || !walk(childFd, path, found)) {
            ok = false;
            break;
        }
        // The recursive walk may have left errno set, which would make a normal end of this
        // listing look like an error.
        errno = 0;
    }
    if (ok && errno != 0)
        ok = false;
    ::closedir(folder);
    return ok;
}

}  // namespace

DriveSearchSources DriveSearchSources::system() {
    return DriveSearchSources{runMountCommand, {"/media", "/mnt", "/Volumes"}};
}

// For "/dev/sdb1 on /media/ana/LANTERNMOTH type vfat (rw)" the first "on" is token 1, so token 2
// is the mount point and its last piece is compared with the label.
std::vector<std::string> lanternMothMountPoints(std::string_view output) {
    std::vector<std::string> found;
    std::size_t lineStart = 0;
    while (lineStart <= output.size()) {
        std::size_t lineEnd = output.find('\n', lineStart);
        if (lineEnd == std::string_view::npos)
            lineEnd = output.size();
        const std::string_view line = output.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (line.empty())
            continue;

        std::vector<std::string_view> tokens;
        std::size_t tokenStart = 0;
        for (;;) {
            const std::size_t blank = line.find(' ', tokenStart);
            // On the last token blank is npos; the oversized count is cut by substr to the rest of
            // the line.
            tokens.push_back(line.substr(tokenStart, blank - tokenStart));
            if (blank == std::string_view::npos)
                break;
            tokenStart = blank + 1;
        }
        std::size_t on = 0;
        while (on < tokens.size() && tokens[on] != "on")
            ++on;
        if (on == 0 || on + 1 >= tokens.size())
            continue;  // none, first or last
        const std::string_view mountPoint = tokens[on + 1];
        if (isVolumeLabel(lastPiece(mountPoint)))
            found.emplace_back(mountPoint);
    }
    return found;
}

bool scanForLanternMothFolders(const std::string& root, std::vector<std::string>& found) {
    // Unlike the folders below it, the root is opened without O_NOFOLLOW, so a scan folder that is
    // itself a link is followed, in line with the stat in isScanFolder.
    const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    return walk(fd, root, found);
}

bool isScanFolder(const std::string& root) {
    struct stat info {};
    return ::stat(root.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void scanAllRoots(const std::vector<std::string>& roots, std::vector<std::string>& found) {
    for (const std::string& root : roots) {
        if (!isScanFolder(root))
            continue;  // missing, or something other than a folder
        if (!scanForLanternMothFolders(root, found))
            break;
    }
}

void removeDuplicatePaths(std::vector<std::string>& paths) {
    std::vector<std::string> unique;
    std::unordered_set<std::string> seen;
    for (std::string& path : paths) {
        // insert copies the path into seen before the move empties it, so the order of these two
        // steps matters.
        if (seen.insert(path).second)
            unique.push_back(std::move(path));
    }
    paths = std::move(unique);
}

std::vector<std::string> findLanternMothDrives(const DriveSearchSources& sources) {
    std::vector<std::string> found;
    try {
        // An absent output skips the folder scan as well, while an empty output still leads to it.
        const std::optional<std::string> output = sources.mountOutput();
        if (output) {
            found = lanternMothMountPoints(*output);
            scanAllRoots(sources.scanRoots, found);
        }
    } catch (...) {
        // Whatever was found before the failure still counts.
    }
    removeDuplicatePaths(found);
    return found;
}

std::optional<std::string> runMountCommand() {
    int pipeFds[2];
    // Close-on-exec keeps both original pipe ends out of the started program; the copy that dup2
    // puts on standard output does not inherit the flag and stays open.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char name[] = "mount";
    char* argv[] = {name, nullptr};
    pid_t pid = 0;
    // posix_spawnp searches PATH and returns an error number directly instead of setting errno.
    const int spawned = ::posix_spawnp(&pid, "mount", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return std::nullopt;
    }
    std::string output;
    char buffer[16 * 1024];
    // Reading ends when the last write end closes, which is why the parent has closed its own by
    // now. The output is drained before waiting, since a child blocked on a full pipe would never
    // exit.
    for (;;) {
        const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeFds[0]);
    int status = 0;
    // Collects the child so that it does not remain a zombie, and retries when a signal interrupts
    // the wait.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return output;  // exit status and error output are not looked at
}

}  // namespace lanternmoth
