// How a playlist entry finds its scene files: every listed file whose whole name or base
// name equals the entry; failing that, the first listed file that does when the letters
// A-Z are compared without regard to case, which is how the gadget's FAT drive finds it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lanternmoth {

class PlaylistEntryMatcher {
public:
    // `fileNames` in listing order; indexes below refer to it.
    explicit PlaylistEntryMatcher(const std::vector<std::string>& fileNames);

    struct Match {
        std::vector<std::size_t> files;  // listing order; empty when nothing matches
        bool ignoringCase = false;       // found only with letter case ignored (one file)
    };
    Match match(std::string_view entry) const;

private:
    // Each file under its whole name and its base name, so that a long playlist costs one
    // look-up per entry instead of a pass over the folder.
    std::unordered_map<std::string, std::vector<std::size_t>> _exact;
    std::unordered_map<std::string, std::size_t> _firstIgnoringCase;
};

}  // namespace lanternmoth
