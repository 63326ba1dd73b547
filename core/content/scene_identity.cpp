#include "content/scene_identity.h"

namespace lanternmoth {

std::string sceneFileName(std::string_view path) {
    // Only "/" separates folders here: a backslash is part of the name, and splitting at it
    // would show a file as another (evil\ok.json as ok.json) and lead every action on it to
    // that other file.
    const std::size_t slash = path.rfind('/');
    if (slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    return std::string(path);
}

std::string sceneBaseName(std::string_view fileName) {
    // Without a dot, find gives npos and substr keeps everything; "a.b.json" gives "a".
    return std::string(fileName.substr(0, fileName.find('.')));
}

std::string nameWithoutJson(std::string_view fileName) {
    constexpr std::string_view kSuffix = ".json";
    if (fileName.ends_with(kSuffix))
        fileName.remove_suffix(kSuffix.size());
    return std::string(fileName);
}

}  // namespace lanternmoth
