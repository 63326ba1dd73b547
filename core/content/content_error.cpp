/*
 * Joins what failed, the path and strerror's wording for the caller's errno value, as plain text
 * or inside a ContentError.
 */
#include "content/content_error.h"

#include <cstring>

namespace lanternmoth {

ContentError fileSystemError(const std::string& what, const std::string& path, int errnoValue) {
    return ContentError(fileSystemErrorText(what, path, errnoValue));
}

std::string fileSystemErrorText(const std::string& what, const std::string& path, int errnoValue) {
    return what + " " + path + ": " + std::strerror(errnoValue);
}

}  // namespace lanternmoth
