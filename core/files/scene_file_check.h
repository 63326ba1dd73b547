// Whether a file offered from the computer can go onto the device as a scene file: the
// rules the app's readers hold every scene to, checked before anything is written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "content/device_names.h"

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
// with a name the device can hold under its rules `names`, holding a JSON object whose
// "frames" is absent, null or a list.
SceneFileCheck checkSceneFile(const std::string& path, const DeviceNames& names);

// Why an offered file cannot join the ones offered before it in the same batch (`earlier`,
// the names of those that can go, under the device's rules): the device takes its name for
// one of theirs, so the two could only land under one name. Empty when it can join them.
// The later file is refused rather than asked about: the question is about a file already
// on the device.
std::string sameNameInBatch(const TakenNames& earlier, std::string_view name);

}  // namespace lanternmoth
