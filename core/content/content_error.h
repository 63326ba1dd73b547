// The failure raised inside content operations: a file that cannot be read, decoded or
// written. Its text carries the system's own wording for file-system failures.
#pragma once

#include <stdexcept>
#include <string>

namespace lanternmoth {

class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failure for want of a free handle (EMFILE, ENFILE): a writer that holds handles of its own
// can put them to use, close them and try again.
class OutOfHandlesError : public ContentError {
public:
    using ContentError::ContentError;
};

// "<what> <path>: <strerror(errnoValue)>", e.g. "Cannot open file /x: Permission denied".
ContentError fileSystemError(const std::string& what, const std::string& path, int errnoValue);
// Its text alone, for an error of another kind.
std::string fileSystemErrorText(const std::string& what, const std::string& path, int errnoValue);

}  // namespace lanternmoth
