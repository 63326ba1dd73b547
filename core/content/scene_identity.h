// The forms in which a scene is named: its file name, its base name (what the playlist
// lists) and its name without ".json" (the fall-back display name).
#pragma once

#include <string>
#include <string_view>

namespace lanternmoth {

// The last component of a path: after the last "/" (a "\" is part of the name).
std::string sceneFileName(std::string_view path);

// The file name up to its first "."; the whole name when it has none.
std::string sceneBaseName(std::string_view fileName);

// The file name with one trailing ".json" removed (exact case), else unchanged.
std::string nameWithoutJson(std::string_view fileName);

}  // namespace lanternmoth
