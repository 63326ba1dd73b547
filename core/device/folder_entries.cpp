#include "device/folder_entries.h"

#include <cstddef>

namespace lanternmoth {

// The kernel fills in the same records that glibc hands out as `dirent` on this platform.
static_assert(sizeof(dirent) == sizeof(dirent64) &&
              offsetof(dirent, d_reclen) == offsetof(dirent64, d_reclen) &&
              offsetof(dirent, d_type) == offsetof(dirent64, d_type) &&
              offsetof(dirent, d_name) == offsetof(dirent64, d_name));

namespace {

// What a folder stream reads at a time: a folder of a few hundred entries in one call.
constexpr std::size_t kEntriesBufferBytes = 32 * 1024;

}  // namespace

long FolderEntries::readSome(int folderFd) {
    if (_buffer.empty())
        _buffer.resize(kEntriesBufferBytes);
    for (;;) {
        const ssize_t got = ::getdents64(folderFd, _buffer.data(), _buffer.size());
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

}  // namespace lanternmoth
