/*
 * Turns the kernel's mount table text into entries and notices when that table changes. One
 * descriptor stays open for the object's life and is only polled, while each read opens the table
 * anew and collects the whole text before parsing it. Parsing splits a line into views of the
 * text, finds the file system type behind the "-" and copies out what an entry keeps, so entries
 * outlive the text.
 */
#include "device/mount_table.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

namespace lanternmoth {

namespace {

// The pieces are views into `line`, so its text must outlive them. Two blanks in a row give an
// empty field, which keeps later positions countable; a blank at the very end adds none.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (start < line.size()) {
        std::size_t end = line.find(' ', start);
        if (end == std::string_view::npos)
            end = line.size();
        fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

// The table writes blanks, tabs, line feeds and backslashes in paths as octal escapes.
std::string unescape(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Only a backslash with three characters after it can be an escape; a shorter tail is
        // copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string_view digits = field.substr(i + 1, 3);
            int code = 0;
            const auto [end, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), code, 8);
            // All three characters must be octal digits: "\040" gives 32, a blank, while "\0x1"
            // stops at the "x" and keeps its backslash. The loop's own step passes the backslash,
            // the 3 added here the digits.
            if (error == std::errc() && end == digits.data() + digits.size()) {
                out.push_back(static_cast<char>(code));
                i += 3;
                continue;
            }
        }
        out.push_back(field[i]);
    }
    return out;
}

// The whole text must be one number: an empty text, a sign, trailing characters or a value too
// large for unsigned give false.
bool parseNumber(std::string_view text, unsigned& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::vector<MountEntry> parseMountInfo(std::string_view text) {
    // "36 35 98:0 /root /mnt/point rw,noatime master:1 - ext3 /dev/root rw": id, parent id,
    // major:minor, root, mount point, options, optional fields up to "-", then the type.
    std::vector<MountEntry> entries;
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos)
            lineEnd = text.size();
        const std::vector<std::string_view> fields =
            fieldsOf(text.substr(lineStart, lineEnd - lineStart));
        // Moved on before the checks below, so that each `continue` goes to the next line instead
        // of looping on this one.
        lineStart = lineEnd + 1;
        if (fields.size() < 7)
            continue;
        // The optional fields begin at index 6 and may be none, so the type has no fixed position.
        // In the example above "-" is field 7 and "ext3" field 8.
        std::size_t separator = 6;
        while (separator < fields.size() && fields[separator] != "-")
            ++separator;
        // Without a "-", or with nothing after it, there is no type to take.
        if (separator + 1 >= fields.size())
            continue;
        const std::size_t colon = fields[2].find(':');
        unsigned id = 0, major = 0, minor = 0;
        if (colon == std::string_view::npos || !parseNumber(fields[0], id) ||
            !parseNumber(fields[2].substr(0, colon), major) ||
            !parseNumber(fields[2].substr(colon + 1), minor))
            continue;
        entries.push_back(MountEntry{static_cast<int>(id), makedev(major, minor),
                                     unescape(fields[4]), std::string(fields[separator + 1])});
    }
    return entries;
}

// Listed names must match exactly, the last test takes a prefix with its dot: "fuse" and
// "fuse.sshfs" give true, "fuseblk" gives false.
bool isChangedElsewhere(std::string_view type) {
    static constexpr std::string_view kShared[] = {
        "nfs",  "nfs4",     "cifs",   "smb3",   "smbfs",     "ncpfs", "9p",
        "ceph", "afs",      "coda",   "lustre", "glusterfs", "gfs2",  "ocfs2",
        "fuse", "virtiofs", "vboxsf", "vmhgfs", "prl_fs",    "davfs",
    };
    for (const std::string_view shared : kShared) {
        if (type == shared)
            return true;
    }
    // A user-space file system may show anything; one on a local disk ("fuseblk", as an
    // NTFS disk mounts) changes only through this kernel.
    return type.starts_with("fuse.");
}

std::vector<MountEntry> mountsAround(const std::vector<MountEntry>& entries,
                                     std::string_view folder) {
    const auto within = [](std::string_view inner, std::string_view outer) {
        // "/" needs its own case, as the character after it in "/media" is no slash. For
        // "/media/a" the mounts at "/media" and "/media/a/b" count, the one at "/media/ab" does
        // not.
        return inner == outer || outer == "/" ||
               (inner.size() > outer.size() && inner.starts_with(outer) &&
                inner[outer.size()] == '/');
    };
    std::vector<MountEntry> around;
    for (const MountEntry& entry : entries) {
        if (within(folder, entry.mountPoint) || within(entry.mountPoint, folder))
            around.push_back(entry);
    }
    return around;
}

MountTable::MountTable(std::string path) : _path(std::move(path)) {
    _fd = ::open(_path.c_str(), O_RDONLY | O_CLOEXEC);
}

MountTable::~MountTable() {
    if (_fd >= 0)
        ::close(_fd);
}

bool MountTable::changedSinceLastLook() {
    // Without a table to poll each call reports a change.
    if (_fd < 0)
        return true;
    // The kernel raises a priority event on the open table once per change; polling
    // reports it and clears it.
    pollfd watched{_fd, POLLPRI, 0};
    int ready = 0;
    do {
        // The zero timeout makes the poll return at once; only an interrupted call is repeated.
        ready = ::poll(&watched, 1, 0);
    } while (ready < 0 && errno == EINTR);
    // A failed poll (negative) counts as a change too, so an error leads to a needless look rather
    // than a missed mount. The first call has polled as well, so a mark already raised is used up
    // by it.
    const bool changed = ready != 0 || !_lookedOnce;
    _lookedOnce = true;
    return changed;
}

std::optional<std::vector<MountEntry>> MountTable::read() const {
    const int fd = ::open(_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string text;
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            // What was read so far is dropped: a partial table would look as if the remaining
            // mounts had gone.
            return std::nullopt;
        }
        if (got == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return parseMountInfo(text);
}

}  // namespace lanternmoth
