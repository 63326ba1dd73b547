// The user's own scenes. The app keeps none yet, so the list is always empty; the
// lookups ask it anyway so that a real store can slot in without touching them.
#pragma once

#include <string>
#include <vector>

namespace lanternmoth {

struct MyScene {
    std::string displayName;
    std::string textContent;
};

class MyScenesService {
public:
    std::vector<MyScene> getScenes() const;
};

}  // namespace lanternmoth
