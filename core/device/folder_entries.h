// Reads the entries of a folder straight from its open descriptor, a buffer at a time,
// into a buffer kept from one folder to the next. A folder stream (fdopendir) would cost
// three more calls per folder (it checks and flags the descriptor) and a buffer of its
// own, which a walk of many small folders pays more for than for the listing itself.
#pragma once

#include <dirent.h>

#include <cerrno>
#include <cstddef>
#include <vector>

namespace lanternmoth {

class FolderEntries {
public:
    // Calls `visit(const dirent&)` for each entry of the folder open as `folderFd`, "."
    // and ".." included. False when reading failed part way (errno says why).
    template <typename Visit>
    bool read(int folderFd, Visit&& visit) {
        for (;;) {
            const long got = readSome(folderFd);
            if (got < 0)
                return false;
            if (got == 0)
                return true;
            for (long offset = 0; offset < got;) {
                const dirent& entry = *reinterpret_cast<const dirent*>(_buffer.data() + offset);
                offset += entry.d_reclen;
                visit(entry);
            }
        }
    }

private:
    long readSome(int folderFd);

    std::vector<char> _buffer;
};

}  // namespace lanternmoth
