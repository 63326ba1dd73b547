#include "content/json_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "content/content_error.h"
#include "content/json_encoder.h"

namespace lanternmoth {

namespace {

struct TooDeep {};

}  // namespace

std::string readWholeFile(const std::string& path) {
    // Without O_NONBLOCK, opening a pipe that a device put among its files would wait
    // for a writer forever; what is not a regular file is refused before any read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw fileSystemError("Cannot open file", path, errno);
    return readWholeOpenFile(fd, path);
}

std::string readWholeOpenFile(int fd, const std::string& path) {
    const auto fail = [&](int error) {
        ::close(fd);
        return fileSystemError("Cannot read file", path, error);
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throw fail(errno);
    if (S_ISDIR(info.st_mode))
        throw fail(EISDIR);
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        throw ContentError("Cannot read file " + path + ": not a regular file");
    }
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxFileBytes)
        throw fail(EFBIG);
    std::string content;
    content.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw fail(errno);
        }
        if (got == 0)
            break;
        // The size can change between the check and the read (a file still growing).
        if (content.size() + static_cast<std::size_t>(got) > kMaxFileBytes)
            throw fail(EFBIG);
        content.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return content;
}

void writeWholeOpenFile(int fd, std::string_view content, const std::string& path) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw fileSystemError("Cannot write file", path, errno);
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
}

Json parseJsonObject(std::string_view text) {
    Json value;
    try {
        // The callback sees every opening bracket with the depth it opens; throwing from
        // it stops the parser before the tree grows any deeper.
        value = Json::parse(text, [](int depth, Json::parse_event_t event, Json&) {
            if ((event == Json::parse_event_t::object_start ||
                 event == Json::parse_event_t::array_start) &&
                depth >= kMaxJsonDepth) {
                throw TooDeep{};
            }
            return true;
        });
    } catch (const TooDeep&) {
        throw ContentError("JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    } catch (const Json::exception& e) {
        throw ContentError(std::string("Invalid JSON: ") + e.what());
    }
    if (!value.is_object())
        throw ContentError("Invalid JSON: the top level is not an object");
    return value;
}

Json readJsonFile(const std::string& path) {
    const std::string text = readWholeFile(path);
    try {
        return parseJsonObject(text);
    } catch (const ContentError& e) {
        throw ContentError(std::string(e.what()) + " in " + path);
    }
}

void writeJsonFile(const std::string& path, const Json& object, const FileReplaceSteps& steps) {
    replaceFileAtomically(path, encodeJson(object), steps);
}

}  // namespace lanternmoth
