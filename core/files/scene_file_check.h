// Whether a file offered from the computer can go onto the device as a scene file: the
// rules the app's readers hold every scene to, checked before anything is written.
#pragma once

#include <cstdint>
#include <string>

namespace lanternmoth {

struct SceneFileCheck {
    std::string fileName;  // the offered file's own name
    // Empty for a file that can go onto the device; else what is wrong with it, worded to
    // follow the file's name ("is too large", "is not a scene file (not valid JSON)").
    std::string problem;
    std::string content;  // the file's bytes, when it can go
    bool ok() const { return problem.empty(); }
};

// A readable regular file (not a link, pipe or device) of at most 8 MiB, named "*.json"
// with a name the device can hold, holding a JSON object whose "frames" is absent, null
// or a list.
SceneFileCheck checkSceneFile(const std::string& path);

}  // namespace lanternmoth
