// Reading and writing the JSON files of the device: a top-level object, UTF-8 text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "content/atomic_file.h"
#include "content/json_types.h"

namespace lanternmoth {

// Deeper documents are refused rather than risking the stack when they are copied or
// written back.
inline constexpr int kMaxJsonDepth = 512;

// Decodes text that must hold one JSON object. Throws ContentError otherwise (invalid
// JSON or UTF-8, another top-level type, nesting deeper than kMaxJsonDepth).
Json parseJsonObject(std::string_view text);

// Reads a whole file and decodes it with parseJsonObject. Throws ContentError.
Json readJsonFile(const std::string& path);

// Replaces the file with the encoded object, atomically and durably. Throws ContentError.
void writeJsonFile(const std::string& path, const Json& object,
                   const FileReplaceSteps& steps = FileReplaceSteps::system());

// The largest playlist or scene file the app reads: far more than the gadget's whole
// 2 MB drive holds, and small enough that a hostile file cannot exhaust memory.
inline constexpr std::size_t kMaxFileBytes = 8 * 1024 * 1024;

// The whole content of a regular file of at most kMaxFileBytes. Throws ContentError
// with the system's error text otherwise: a bigger file fails with "File too large"
// without being read, a folder with "Is a directory", and a pipe, socket or device node
// with "not a regular file", without waiting for a writer or reading anything.
std::string readWholeFile(const std::string& path);
// The same for a file already opened (with O_NONBLOCK), which it closes; `path` is for
// messages only.
std::string readWholeOpenFile(int fd, const std::string& path);

// Writes all of `content` to the open file, a short write continued. Throws ContentError
// "Cannot write file <path>: <reason>".
void writeWholeOpenFile(int fd, std::string_view content, const std::string& path);

}  // namespace lanternmoth
