#include "files/scene_file_check.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "content/content_error.h"
#include "content/json_file.h"
#include "content/scene_facts_reader.h"

namespace lanternmoth {

namespace {

// Lowers the first letter so the reason reads well in brackets: "Permission denied" becomes
// "permission denied". The cast matters because tolower is undefined for negative char values.
std::string systemReason(int error) {
    std::string reason = std::strerror(error);
    if (!reason.empty())
        reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    return reason;
}

// The decoder's own words, without the file text it quotes.
std::string notASceneFile(const std::string& failure) {
    if (failure.find("top level is not an object") != std::string::npos)
        return "is not a scene file (not a JSON object)";
    if (failure.find("nested deeper") != std::string::npos)
        return "is not a scene file (nested too deeply)";
    return "is not a scene file (not valid JSON)";
}

}  // namespace

SceneFileCheck checkSceneFile(const std::string& path, const DeviceNames& names) {
    // The name after the last "/" only: a "\" in it is part of the name here, and one the
    // device's file system cannot hold.
    SceneFileCheck check{path.substr(path.rfind('/') + 1), {}, {}};
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        check.problem = "cannot be read (" + systemReason(errno) + ")";
        return check;
    }
    if (S_ISLNK(info.st_mode)) {
        check.problem = "is a link, not a file";
        return check;
    }
    if (!S_ISREG(info.st_mode)) {
        check.problem = "is not a regular file";
        return check;
    }
    if (static_cast<std::uint64_t>(info.st_size) > kMaxFileBytes) {
        check.problem = "is too large (over 8 MiB)";
        return check;
    }
    if (!check.fileName.ends_with(".json")) {
        check.problem = "is not a .json file";
        return check;
    }
    if (std::string problem = names.problem(check.fileName); !problem.empty()) {
        check.problem = std::move(problem);
        return check;
    }
    std::string content;
    try {
        content = readWholeFile(path);
    } catch (const ContentError& e) {
        const std::string text = e.what();
        check.problem = "cannot be read (" + text.substr(text.rfind(": ") + 2) + ")";
        return check;
    }
    try {
        // Checked as the full reader checks it, without building the tree: a batch of many
        // files is checked at the speed of reading them.
        if (readSceneFacts(content).frames == SceneFacts::Frames::NotList) {
            check.problem = "is not a scene file (\"frames\" is not a list)";
            return check;
        }
    } catch (const ContentError& e) {
        check.problem = notASceneFile(e.what());
        return check;
    }
    check.content = std::move(content);
    return check;
}

std::string sameNameInBatch(const TakenNames& earlier, std::string_view name) {
    const std::string* same = earlier.find(name);
    if (same == nullptr)
        return {};
    if (*same == name)
        return "is offered twice";
    return "is offered with " + *same + ", which the device takes for the same name";
}

}  // namespace lanternmoth
