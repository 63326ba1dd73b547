/*
 * Hands out a new empty list on each call, with no state.
 */
#include "content/my_scenes_service.h"

namespace lanternmoth {

std::vector<MyScene> MyScenesService::getScenes() const {
    return {};
}

}  // namespace lanternmoth
