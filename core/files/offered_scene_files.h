// Scene files offered from the computer while the user is asked, one clash at a time,
// what to do with each whose name the device has already. Plain state: the page asks the
// questions, this says which comes next and what the batch becomes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/device_names.h"
#include "files/scene_file_actions.h"

namespace lanternmoth {

class OfferedSceneFiles {
public:
    // `namesOnDevice`: the device's scene file names as listed now, compared under the
    // device's `rules` (on a drive that ignores case, SUNRISE.json clashes with
    // sunrise.json). Only files that can go onto the device are asked about; a file whose
    // name the device takes for that of a file offered before it is refused, not asked.
    OfferedSceneFiles(std::vector<SceneFileCheck> files,
                      const std::vector<std::string>& namesOnDevice, const DeviceNames& rules);

    struct Question {
        std::string fileName;  // as offered
        std::string onDevice;  // the device's file it clashes with, under its own name
        int clashesLeft = 0;   // this one included
    };
    // The next clash not answered yet; nothing once every clash is answered.
    std::optional<Question> nextQuestion() const;
    // The answer to the question nextQuestion() gives, for the clashes after it too when
    // `forTheRest`; the next question is the clash after those.
    void answer(NameClash choice, bool forTheRest);
    // The batch to write, each clashing file with its answer.
    std::vector<SceneFileToAdd> take() { return std::move(_files); }

private:
    struct Clash {
        std::size_t file;  // index into _files
        std::string onDevice;
    };
    std::vector<SceneFileToAdd> _files;
    std::vector<Clash> _clashing;  // asked in this order
    std::size_t _asked = 0;
};

}  // namespace lanternmoth
