// Whether a folder is where a drive is mounted.
#pragma once

#include <string>

namespace lanternmoth {

// A drive is mounted on its own folder: that folder sits on another file system than the
// folder above it. False when either cannot be looked at.
bool isMountPoint(const std::string& path);

}  // namespace lanternmoth
