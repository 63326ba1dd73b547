// Replaces a file's content so that a reader, or a drive pulled mid-write, sees either
// the old content or the new one, never a torn mix.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace lanternmoth {

// The system calls of the last step, a seam for tests that need a failure at a moment
// the machine cannot produce on demand (a drive pulled just before the rename).
struct FileReplaceSteps {
    std::function<int(const char* from, const char* to)> rename;

    static const FileReplaceSteps& system();
};

// Replaces the existing file at `path`: a missing file is never created (its drive is
// gone, and the path may lead elsewhere), and fails with "No such file or directory".
// Writes `content` to a hidden temporary file beside `path` (a dot-name that does not end
// in ".json", so it is never taken for a scene), flushes it to the drive, renames it over
// `path` and flushes the folder. Before that it removes the temporary files that
// interrupted writes left in that folder (see temporary_file.h). On any failure the temporary file
// is removed, the old file is left as it was, and ContentError is thrown with the system's error
// text. When `path` is a link, the file it points to is replaced and the link stays.
void replaceFileAtomically(const std::string& path, std::string_view content,
                           const FileReplaceSteps& steps = FileReplaceSteps::system());

}  // namespace lanternmoth
