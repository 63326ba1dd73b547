#include "assets/folder_asset_bundle.h"

#include <algorithm>
#include <filesystem>

#include "content/content_error.h"
#include "content/json_file.h"

namespace lanternmoth {

namespace fs = std::filesystem;

FolderAssetBundle::FolderAssetBundle(std::string root) : _root(std::move(root)) {}

std::vector<std::string> FolderAssetBundle::manifestKeys() const {
    std::vector<std::string> keys;
    std::error_code error;
    for (fs::recursive_directory_iterator it(_root, error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_regular_file()) {
            keys.push_back(fs::relative(it->path(), _root).generic_string());
        }
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::string FolderAssetBundle::readAsset(const std::string& key) const {
    // Keys come from the app's own code, but a lookup by a file name taken from a device
    // must not reach outside the bundle.
    const fs::path relative(key);
    const bool climbs = std::any_of(relative.begin(), relative.end(),
                                    [](const fs::path& part) { return part == ".."; });
    if (key.empty() || relative.is_absolute() || climbs) {
        throw ContentError("Unable to load asset: " + key);
    }
    try {
        return readWholeFile(_root + "/" + key);
    } catch (const ContentError&) {
        throw ContentError("Unable to load asset: " + key);
    }
}

}  // namespace lanternmoth
