#include "backup/zip_writer.h"

#include <archive.h>
#include <archive_entry.h>
#include <malloc.h>

#include <ctime>
#include <mutex>

#include "content/content_error.h"

namespace lanternmoth {

namespace {

struct EntryFree {
    void operator()(archive_entry* e) const { archive_entry_free(e); }
};

// Each entry's compressor takes about a quarter of a megabyte and gives it back at the
// entry's end. Under the C library's default trim threshold (128 KiB) every such return
// went back to the system and the next entry asked for it again: four brk calls per entry,
// most of a small backup's time. A threshold above it keeps the top of the heap for the next
// entry; what stays is bounded by the threshold, whatever the backup's size. Set once for
// the process, the first time a backup is written (the C library's allocator has no
// per-thread setting), so an app that never writes one keeps the defaults.
constexpr int kHeapKeptBetweenEntries = 1024 * 1024;

void keepHeapBetweenEntries() {
    static std::once_flag once;
    std::call_once(once, [] { mallopt(M_TRIM_THRESHOLD, kHeapKeptBetweenEntries); });
}

}  // namespace

void ZipWriter::ArchiveFree::operator()(archive* a) const {
    archive_write_free(a);
}

ZipWriter::ZipWriter(int fd, std::string target)
    : _target(std::move(target)), _archive((keepHeapBetweenEntries(), archive_write_new())) {
    if (!_archive || archive_write_set_format_zip(_archive.get()) != ARCHIVE_OK ||
        archive_write_zip_set_compression_deflate(_archive.get()) != ARCHIVE_OK ||
        archive_write_open_fd(_archive.get(), fd) != ARCHIVE_OK)
        fail();
}

ZipWriter::~ZipWriter() = default;

void ZipWriter::begin(const std::string& path, std::uint64_t size) {
    std::unique_ptr<archive_entry, EntryFree> entry(archive_entry_new());
    archive_entry_set_pathname(entry.get(), path.c_str());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    archive_entry_set_size(entry.get(), static_cast<la_int64_t>(size));
    archive_entry_set_mtime(entry.get(), std::time(nullptr), 0);
    if (archive_write_header(_archive.get(), entry.get()) != ARCHIVE_OK)
        fail();
}

void ZipWriter::write(std::string_view bytes) {
    if (!bytes.empty() && archive_write_data(_archive.get(), bytes.data(), bytes.size()) !=
                              static_cast<la_ssize_t>(bytes.size()))
        fail();
}

void ZipWriter::add(const std::string& path, std::string_view bytes) {
    begin(path, bytes.size());
    write(bytes);
}

void ZipWriter::close() {
    if (archive_write_close(_archive.get()) != ARCHIVE_OK)
        fail();
}

void ZipWriter::fail() {
    const char* why = _archive ? archive_error_string(_archive.get()) : nullptr;
    throw ContentError("Cannot write the backup " + _target + ": " +
                       (why ? why : "the archive library failed"));
}

}  // namespace lanternmoth
