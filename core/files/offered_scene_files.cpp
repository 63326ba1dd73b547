/*
 * Sorts out refused and clashing files once, at construction, then walks the clashes with one
 * cursor that only answer() advances, so nextQuestion() may be called repeatedly without skipping
 * a clash.
 */
#include "files/offered_scene_files.h"

namespace lanternmoth {

OfferedSceneFiles::OfferedSceneFiles(std::vector<SceneFileCheck> files,
                                     const std::vector<std::string>& namesOnDevice,
                                     const DeviceNames& rules) {
    TakenNames going(rules);  // the names of the earlier files that can go
    const TakenNames onDevice(namesOnDevice, rules);
    for (SceneFileCheck& file : files) {
        if (file.ok()) {
            file.problem = sameNameInBatch(going, file.fileName);
            // A refused file stays in the batch with its problem, but gives up its bytes and is
            // never asked about.
            if (file.ok())
                going.take(file.fileName);
            else
                file.content.clear();
        }
        if (file.ok()) {
            // The current size is the index this file gets from the push_back below, so the clash
            // is recorded before it.
            if (const std::string* taken = onDevice.find(file.fileName))
                _clashing.push_back({_files.size(), *taken});
        }
        _files.push_back({std::move(file), std::nullopt});
    }
}

std::optional<OfferedSceneFiles::Question> OfferedSceneFiles::nextQuestion() const {
    if (_asked == _clashing.size())
        return std::nullopt;
    const Clash& clash = _clashing[_asked];
    return Question{_files[clash.file].file.fileName, clash.onDevice,
                    static_cast<int>(_clashing.size() - _asked)};
}

void OfferedSceneFiles::answer(NameClash choice, bool forTheRest) {
    if (_asked >= _clashing.size())
        return;
    // With five clashes and two answered, this is 5 for the rest, otherwise 3.
    const std::size_t last = forTheRest ? _clashing.size() : _asked + 1;
    for (std::size_t i = _asked; i < last; ++i)
        _files[_clashing[i].file].clash = choice;
    _asked = last;
}

}  // namespace lanternmoth
