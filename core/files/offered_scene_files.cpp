#include "files/offered_scene_files.h"

#include <unordered_set>

namespace lanternmoth {

OfferedSceneFiles::OfferedSceneFiles(const std::vector<SceneFileCheck>& files,
                                     const std::vector<std::string>& namesOnDevice) {
    const std::unordered_set<std::string> taken(namesOnDevice.begin(), namesOnDevice.end());
    for (const SceneFileCheck& file : files) {
        if (file.ok() && taken.contains(file.fileName))
            _clashing.push_back(_files.size());
        _files.push_back({file, std::nullopt});
    }
}

std::optional<OfferedSceneFiles::Question> OfferedSceneFiles::nextQuestion() const {
    if (_asked == _clashing.size())
        return std::nullopt;
    return Question{_files[_clashing[_asked]].file.fileName,
                    static_cast<int>(_clashing.size() - _asked)};
}

void OfferedSceneFiles::answer(NameClash choice, bool forTheRest) {
    if (_asked >= _clashing.size())
        return;
    const std::size_t last = forTheRest ? _clashing.size() : _asked + 1;
    for (std::size_t i = _asked; i < last; ++i)
        _files[_clashing[i]].clash = choice;
    _asked = last;
}

}  // namespace lanternmoth
