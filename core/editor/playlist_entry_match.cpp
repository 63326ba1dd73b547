/*
 * Indexes the listed files once under whole and base names, as written and in lower case, so that
 * match needs at most two look-ups, the exact one first.
 */
#include "editor/playlist_entry_match.h"

#include "content/scene_identity.h"
#include "util/ascii_case.h"

namespace lanternmoth {

PlaylistEntryMatcher::PlaylistEntryMatcher(const std::vector<std::string>& fileNames) {
    for (std::size_t i = 0; i < fileNames.size(); ++i) {
        const std::string& file = fileNames[i];
        const std::string base = sceneBaseName(file);
        _exact[file].push_back(i);
        // A name equal to its base would otherwise list the same file twice.
        if (base != file)
            _exact[base].push_back(i);
        // try_emplace keeps the first file in listing order.
        _firstIgnoringCase.try_emplace(asciiLower(file), i);
        _firstIgnoringCase.try_emplace(asciiLower(base), i);
    }
}

PlaylistEntryMatcher::Match PlaylistEntryMatcher::match(std::string_view entry) const {
    // An exact hit wins outright, so files differing only in case are left out.
    if (const auto exact = _exact.find(std::string(entry)); exact != _exact.end())
        return {exact->second, false};
    if (const auto folded = _firstIgnoringCase.find(asciiLower(entry));
        folded != _firstIgnoringCase.end()) {
        return {{folded->second}, true};
    }
    return {};
}

}  // namespace lanternmoth
