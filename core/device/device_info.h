// One detected LanternMoth: the folder it is mounted at and the name shown for it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace lanternmoth {

struct DeviceInfo {
    std::string path;
    std::string name;
    std::int64_t files = 0;
    std::int64_t dirs = 0;

    // "E:" becomes "E: LANTERNMOTH"; otherwise the last piece of the path, or the whole
    // path when it ends in a separator.
    static DeviceInfo fromPath(const std::string& path);

    // Two records are the same device when path and name agree; the counts do not matter.
    bool operator==(const DeviceInfo& other) const {
        return path == other.path && name == other.name;
    }

    std::string toString() const;
};

}  // namespace lanternmoth

template <>
struct std::hash<lanternmoth::DeviceInfo> {
    std::size_t operator()(const lanternmoth::DeviceInfo& device) const noexcept {
        return std::hash<std::string>{}(device.path) ^ std::hash<std::string>{}(device.name);
    }
};
