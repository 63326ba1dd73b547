// The JSON value type used for every file on the device: members keep their read
// order so that rewriting a file changes only what the app means to change.
#pragma once

#include <nlohmann/json.hpp>

namespace lanternmoth {

using Json = nlohmann::ordered_json;

}  // namespace lanternmoth
