/*
 * Finds the names of programs that keep a mounted drive in use by walking the process folders
 * under a given root. For each process it compares the targets of its links, its mapped files and
 * its open descriptors with the mount point, stopping at the first match, and then reads the
 * process's name. What cannot be read is passed over, so an empty result does not prove that
 * nothing holds the drive.
 */
#include "device/mount_holders.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <optional>

#include "device/open_folder.h"

namespace lanternmoth {

namespace {

// Gives nothing for an unreadable link and for a target that fills the buffer: readlinkat cuts
// long targets without saying so, and a cut path could match wrongly.
std::optional<std::string> linkTargetAt(int folderFd, const char* name) {
    std::string target(4096, '\0');
    const ssize_t length = ::readlinkat(folderFd, name, target.data(), target.size());
    if (length <= 0 || static_cast<size_t>(length) >= target.size())
        return std::nullopt;
    target.resize(static_cast<size_t>(length));
    return target;
}

// Accepts digits only, which skips ".", ".." and entries such as "self". Descriptor names are
// filtered by it too.
bool isProcessNumber(const char* name) {
    if (*name == '\0')
        return false;
    for (const char* c = name; *c != '\0'; ++c) {
        if (!std::isdigit(static_cast<unsigned char>(*c)))
            return false;
    }
    return true;
}

// A file the kernel reports as deleted keeps its old path with this mark after it; it still
// holds the drive.
std::string_view withoutDeletedMark(std::string_view target) {
    constexpr std::string_view mark = " (deleted)";
    if (target.size() > mark.size() && target.substr(target.size() - mark.size()) == mark)
        target.remove_suffix(mark.size());
    return target;
}

// A file mapped into the process (a program's own file, a library, a file mapped and
// closed): "ADDRESS PERMS OFFSET DEVICE INODE   /path" lines of /proc/PID/maps.
bool mapsFileUnder(int processFd, std::string_view mountPoint) {
    const int fd = ::openat(processFd, "maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The whole text is gathered before it is split, so a line that straddles two reads is still
    // compared in one piece.
    std::string maps;
    char buffer[16 * 1024];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        maps.append(buffer, static_cast<size_t>(got));
    ::close(fd);
    size_t start = 0;
    while (start < maps.size()) {
        size_t end = maps.find('\n', start);
        if (end == std::string::npos)
            end = maps.size();
        const std::string_view line(maps.data() + start, end - start);
        start = end + 1;
        // The fields before the path hold no slash, so the first one starts the path. Lines
        // without a file, such as "[heap]", have none and are skipped.
        const size_t path = line.find('/');
        if (path != std::string_view::npos &&
            liesAtOrBelow(withoutDeletedMark(line.substr(path)), mountPoint))
            return true;
    }
    return false;
}

// Tries the three links first, then the mappings, and lists the descriptors only if neither
// matched.
bool processHoldsFilesUnder(int processFd, std::string_view mountPoint) {
    // Its working folder, its root, its program.
    for (const char* link : {"cwd", "root", "exe"}) {
        if (const auto target = linkTargetAt(processFd, link);
            target && liesAtOrBelow(withoutDeletedMark(*target), mountPoint))
            return true;
    }
    if (mapsFileUnder(processFd, mountPoint))
        return true;
    const int fdsFd = ::openat(processFd, "fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fdsFd < 0)
        return false;
    // On success the stream takes over the descriptor; only when fdopendir fails must it be closed
    // by hand.
    OpenFolder fds(::fdopendir(fdsFd));
    if (!fds) {
        ::close(fdsFd);
        return false;
    }
    while (const dirent* entry = ::readdir(fds.get())) {
        if (!isProcessNumber(entry->d_name))
            continue;
        const auto target = linkTargetAt(::dirfd(fds.get()), entry->d_name);
        // Pipes, sockets and the like read "pipe:[123]": never a path.
        if (target && !target->empty() && target->front() == '/' &&
            liesAtOrBelow(withoutDeletedMark(*target), mountPoint))
            return true;
    }
    return false;
}

std::string commandNameAt(int processFd) {
    const int fd = ::openat(processFd, "comm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char name[64] = {};
    const ssize_t length = ::read(fd, name, sizeof name - 1);
    ::close(fd);
    if (length <= 0)
        return {};
    std::string text(name, static_cast<size_t>(length));
    if (!text.empty() && text.back() == '\n')
        text.pop_back();  // the kernel's, after the name
    // A program names itself: a line break or an escape in its name is no part of a message.
    for (char& c : text) {
        // The cast keeps bytes from 0x80 up, as in UTF-8 names, from counting as negative and
        // being replaced.
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f')
            c = '?';
    }
    return text;
}

}  // namespace

// Compares text only, so both paths must be absolute and already resolved.
bool liesAtOrBelow(std::string_view path, std::string_view mountPoint) {
    // Trailing slashes go, so "/media/usb/" compares as "/media/usb", but a lone "/" stays.
    while (mountPoint.size() > 1 && mountPoint.back() == '/')
        mountPoint.remove_suffix(1);
    // Root needs its own case: for "/home" the boundary check below would look at 'h' and refuse
    // it.
    if (mountPoint == "/")
        return !path.empty() && path.front() == '/';
    if (path.substr(0, mountPoint.size()) != mountPoint)
        return false;
    // The match must end at a piece boundary: "/media/usb/a" lies below "/media/usb",
    // "/media/usb2" does not.
    return path.size() == mountPoint.size() || path[mountPoint.size()] == '/';
}

std::vector<std::string> programsHoldingFilesUnder(const std::string& mountPoint,
                                                   const std::string& procRoot) {
    std::vector<std::string> names;
    OpenFolder processes(::opendir(procRoot.c_str()));
    if (!processes)
        return names;
    while (const dirent* entry = ::readdir(processes.get())) {
        if (!isProcessNumber(entry->d_name))
            continue;
        // Later lookups go through this descriptor, so they stay with this process even if its
        // number is given to another.
        const int processFd =
            ::openat(::dirfd(processes.get()), entry->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (processFd < 0)
            continue;  // ended meanwhile
        if (processHoldsFilesUnder(processFd, mountPoint)) {
            if (std::string name = commandNameAt(processFd); !name.empty())
                names.push_back(std::move(name));
        }
        ::close(processFd);
    }
    // unique drops only neighbouring repeats, hence the sort first: two bash processes give one
    // "bash".
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace lanternmoth
