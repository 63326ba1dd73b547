// Replaces a file's content so that a reader, or a drive pulled mid-write, sees either
// the old content or the new one, never a torn mix.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lanternmoth {

// The system calls of the last step, a seam for tests that need a failure at a moment
// the machine cannot produce on demand (a drive pulled just before the rename).
struct FileReplaceSteps {
    std::function<int(const char* from, const char* to)> rename;
    // The room the file system of `folder` offers: bytes available to the user and its
    // block size; nothing when it cannot tell.
    struct Room {
        std::uint64_t availableBytes = 0;
        std::uint64_t blockBytes = 1;
    };
    std::function<std::optional<Room>(const char* folder)> room;
    // Renames only when `to` does not exist; fails with EEXIST otherwise. The system's
    // when empty.
    std::function<int(const char* from, const char* to)> renameNoReplace;
    // Whether each write first removes what interrupted writes left in its folder. A writer
    // of many files into one folder (a restore) sweeps it once itself and turns this off,
    // or every write would list the whole folder again.
    bool sweepLeftovers = true;

    static const FileReplaceSteps& system();

    // Whether a step is still the system's own, as system() has it (renameNoReplace also
    // when empty): a writer pinned to an open folder (pinned_file.h) then makes that call
    // relative to its folder instead of by path, and hands a test's own step a path that
    // reaches the folder through its handle.
    bool renamesAsSystem() const;
    bool renamesNoReplaceAsSystem() const;
    bool measuresRoomAsSystem() const;
};

// Replaces the existing file at `path`: a missing file is never created (its drive is
// gone, and the path may lead elsewhere), and fails with "No such file or directory".
// Writes `content` to a hidden temporary file beside `path` (a dot-name that does not end
// in ".json", so it is never taken for a scene), flushes it to the drive, renames it over
// `path` and flushes the folder. Before that it removes the temporary files that
// interrupted writes left in that folder (see temporary_file.h). When the file system says it
// has less room than the temporary file takes, nothing is written and the failure says
// "No space left on device: <needed> needed, <free> free". On any failure the temporary file
// is removed, the old file is left as it was, and ContentError is thrown with the system's error
// text. When `path` is a link, the file it points to is replaced and the link stays.
void replaceFileAtomically(const std::string& path, std::string_view content,
                           const FileReplaceSteps& steps = FileReplaceSteps::system());

// Refuses, before anything is written, files of `sizes` bytes that the file system holding
// `folder` has no room for (each takes whole blocks): throws ContentError
// "<what>: No space left on device: <needed> needed, <free> free". Nothing is checked when
// the file system cannot tell.
void requireRoomForFiles(const std::string& folder, const std::vector<std::size_t>& sizes,
                         const std::string& what, const FileReplaceSteps& steps);
// The same refusal for the room a file system has already said it offers (nothing: it
// cannot tell, and nothing is refused).
void requireRoomForFiles(const std::optional<FileReplaceSteps::Room>& room,
                         const std::vector<std::size_t>& sizes, const std::string& what);

// Makes a new file at `path` the same way (the same checks, temporary file, flushes and
// room), but only where nothing is: a file that appears there meanwhile is never replaced,
// and the write fails with "File exists". The folder must exist.
void createFileAtomically(const std::string& path, std::string_view content,
                          const FileReplaceSteps& steps = FileReplaceSteps::system());

}  // namespace lanternmoth
