// Decides what a device watcher emits after each poll: the first poll always emits, a
// later one only when the set of found paths differs from the last one emitted.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lanternmoth {

// Sorts paths by UTF-16 code units, the order the screens list devices in.
void sortPathsByUtf16(std::vector<std::string>& paths);

class DeviceListChangeFilter {
public:
    // The sorted list to emit for this poll's result, or nothing when it would repeat
    // the last emission.
    std::optional<std::vector<std::string>> offer(std::vector<std::string> found);

private:
    std::vector<std::string> _lastEmitted;
    bool _emittedOnce = false;
};

}  // namespace lanternmoth
