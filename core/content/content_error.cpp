/*
 * Turns an errno value passed by the caller into an exception that is returned, not thrown.
 */
#include "content/content_error.h"

#include <cstring>

namespace lanternmoth {

ContentError fileSystemError(const std::string& what, const std::string& path, int errnoValue) {
    return ContentError(what + " " + path + ": " + std::strerror(errnoValue));
}

}  // namespace lanternmoth
