/*
 * Compresses device files one after another into a nameless temporary file beside the archive, and
 * later copies the compressed pieces into the zip. take reads a file once, feeding its digest and
 * the compressor together, and records a piece only when the whole file was read; otherwise it
 * cuts the spool back to where that file began. Positions run on from the bytes already in the
 * file (_written) into those still in memory (_tail), so a piece may lie across both.
 */
#include "backup/backup_spool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "backup/sha256.h"
#include "backup/zip_writer.h"
#include "content/content_error.h"
#include "content/temporary_file.h"

namespace lanternmoth {

namespace {

constexpr std::size_t kSpoolReadPiece = 64 * 1024;
// The compressed bytes held in memory before they go to the spool's file.
constexpr std::size_t kSpoolTailBytes = 1024 * 1024;

std::string spoolUnreadable(int error) {
    return std::string("could not be read: ") + std::strerror(error);
}

// The device's file being read, closed however the read ends (a full computer disk throws).
struct SpoolSource {
    int fd;
    ~SpoolSource() {
        if (fd >= 0)
            ::close(fd);
    }
};

}  // namespace

BackupSpool::BackupSpool(const std::string& archivePath) : _target(archivePath) {
    // The spool goes into the archive's own folder: "." for "a.zip", "/" for "/a.zip".
    const std::size_t slash = archivePath.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : archivePath.substr(0, slash);
    _fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (_fd < 0) {
        // A file system without unnamed files: a named one, unlinked at once.
        TemporaryFile named(archivePath);
        // The duplicate descriptor keeps the file's data reachable after its name is unlinked and
        // independently of `named`.
        _fd = ::dup(named.fd());
        ::unlink(named.path().c_str());
        named.markRenamed();
    }
    if (_fd < 0)
        throw fileSystemError("Cannot write the backup", archivePath, errno);
    // Leaves room above the threshold, since append adds the bytes before it tests the size.
    _tail.reserve(kSpoolTailBytes + 64 * 1024);
}

BackupSpool::~BackupSpool() {
    ::close(_fd);
}

// Answers an empty string on success, else the reason this file is left out, worded to follow its
// name. Trouble with the spool itself throws instead. `whole`, when given, receives the
// uncompressed bytes, or nothing if they exceed `wholeLimit` or the read fails.
std::string BackupSpool::take(int folderFd, const std::string& name, const std::string& path,
                              const BackupSeams& seams, std::optional<std::string>* whole,
                              std::uint64_t wholeLimit) {
    // O_NOFOLLOW makes a link fail with ELOOP. O_NONBLOCK keeps the open from waiting on a pipe
    // without a writer, before fstat can refuse it.
    const SpoolSource source{
        ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    const int fd = source.fd;
    if (fd < 0)
        return errno == ELOOP ? "is a link" : spoolUnreadable(errno);
    std::string why;
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        why = spoolUnreadable(errno);
    else if (!S_ISREG(info.st_mode))
        why = "is not a regular file";  // swapped for another kind since it was listed
    // With 1000 bytes in the file and 200 in the tail, the piece starts at 1200.
    const std::uint64_t start = _written + _tail.size();
    Piece piece{path, start, {}, {}};
    Sha256 digest;
    // Starts as an empty string, so that an empty file differs from one that was not kept.
    if (whole)
        whole->emplace();
    const ZipDeflate::Sink out = [this](std::string_view compressed) { append(compressed); };
    _deflate.begin();
    char buffer[kSpoolReadPiece];
    while (why.empty()) {
        const ssize_t got = seams.read ? seams.read(name, fd, buffer, sizeof buffer)
                                       : ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            why = spoolUnreadable(errno);
            break;
        }
        if (got == 0)
            break;
        const std::string_view bytes(buffer, static_cast<std::size_t>(got));
        digest.add(bytes);
        _deflate.add(bytes, out);
        // Once reset for being too long it stays empty, while digest and compression go on.
        if (whole && *whole) {
            if ((*whole)->size() + bytes.size() <= wholeLimit)
                (*whole)->append(bytes);
            else
                whole->reset();
        }
    }
    // Part of the file may already be in the spool; removing it makes the next piece start where
    // this one did.
    if (!why.empty()) {
        cutBackTo(start);
        if (whole)
            whole->reset();
        return why;
    }
    // Finishing can still append compressed bytes, so the piece is recorded only afterwards, with
    // its final sums.
    piece.sums = _deflate.finish(out);
    piece.sha256 = digest.hex();
    _pieces.push_back(std::move(piece));
    return {};
}

// Copies the flushed part from the file, then the rest from memory. For a piece at 900 of 300
// bytes with _written at 1000, 100 bytes come from the file and 200 from the start of the tail.
void BackupSpool::copyTo(const Piece& piece, ZipWriter& zip) const {
    zip.begin(piece.path, piece.sums);
    std::uint64_t at = piece.at;
    const std::uint64_t end = piece.at + piece.sums.compressedSize;
    char buffer[kSpoolReadPiece];
    while (at < end && at < _written) {
        const std::size_t room = static_cast<std::size_t>(
            std::min<std::uint64_t>(sizeof buffer, std::min(end, _written) - at));
        const ssize_t got = ::pread(_fd, buffer, room, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR)
            continue;
        // Reaching the file's end before _written means spooled bytes are gone, which is reported
        // as EIO.
        if (got <= 0)
            throw fileSystemError("Cannot write the backup", _target, got < 0 ? errno : EIO);
        zip.write(std::string_view(buffer, static_cast<std::size_t>(got)));
        at += static_cast<std::uint64_t>(got);
    }
    if (at < end)
        zip.write(std::string_view(_tail).substr(at - _written, end - at));
}

void BackupSpool::append(std::string_view compressed) {
    _tail.append(compressed);
    if (_tail.size() >= kSpoolTailBytes)
        writeOut();
}

void BackupSpool::cutBackTo(std::uint64_t end) {
    // The cut falls within the tail, or exactly at its start; the file stays as it is. Below
    // _written, the whole tail goes and the file is shortened too.
    if (end >= _written) {
        _tail.resize(end - _written);
        return;
    }
    _tail.clear();
    if (::ftruncate(_fd, static_cast<off_t>(end)) != 0)
        throw fileSystemError("Cannot write the backup", _target, errno);
    _written = end;
}

// pwrite may take fewer bytes than offered, so _written advances by what was really written and
// the loop goes on from there.
void BackupSpool::writeOut() {
    std::string_view rest = _tail;
    while (!rest.empty()) {
        const ssize_t written =
            ::pwrite(_fd, rest.data(), rest.size(), static_cast<off_t>(_written));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            throw fileSystemError("Cannot write the backup", _target, errno);
        rest.remove_prefix(static_cast<std::size_t>(written));
        _written += static_cast<std::uint64_t>(written);
    }
    _tail.clear();
}

}  // namespace lanternmoth
