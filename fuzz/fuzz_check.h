// What the fuzzing harnesses share: a check that stops the run with a message when a
// property does not hold, and a private scratch folder for harnesses that need files.
#pragma once

#include <string>
#include <string_view>

namespace lanternmoth::fuzz {

[[noreturn]] void fail(const char* what);

inline void check(bool holds, const char* what) {
    if (!holds)
        fail(what);
}

// A folder of this process, on a memory file system where one exists (so that the many
// writes of a run do not wear a disk), removed when the process ends.
const std::string& scratchFolder();

// Replaces a file's content (plain write, the harness's own set-up).
void putFile(const std::string& path, std::string_view content);
std::string fileContent(const std::string& path);

}  // namespace lanternmoth::fuzz

using lanternmoth::fuzz::check;
