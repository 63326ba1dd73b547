/*
 * Turns a manifest into JSON text and back, and decides which names may stand for a file or folder
 * in a backup. What toText writes under "scenes" and "files" is what fromText requires, so a key
 * changed in one has to change in the other.
 */
#include "backup/backup_format.h"

#include "content/json_file.h"
#include "content/json_types.h"

namespace lanternmoth {

namespace {

constexpr int kManifestFormat = 1;

const std::string kNotAManifest = "The backup's manifest cannot be read.";

}  // namespace

bool isPlainFileName(std::string_view name) {
    // The explicit length 3 keeps the NUL in the set.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string BackupManifest::toText() const {
    Json manifest = Json::object();
    manifest["format"] = kManifestFormat;
    manifest["app"] = "LanternMoth";
    manifest["appVersion"] = appVersion;
    manifest["created"] = created;
    manifest["scenes"] = scenesName;
    Json list = Json::array();
    for (const File& file : files)
        list.push_back(Json{{"path", file.path}, {"size", file.size}, {"sha256", file.sha256}});
    manifest["files"] = std::move(list);
    return manifest.dump(2);
}

BackupManifest BackupManifest::fromText(std::string_view text) {
    try {
        const Json manifest = parseJsonObject(text);
        // A manifest without the key reads as format 0 and is refused like one of another format.
        if (manifest.value("format", 0) != kManifestFormat)
            throw BackupProblem(kNotAManifest);
        BackupManifest read;
        read.appVersion = manifest.at("appVersion").get<std::string>();
        read.created = manifest.at("created").get<std::string>();
        read.scenesName = manifest.at("scenes").get<std::string>();
        for (const Json& file : manifest.at("files")) {
            read.files.push_back({file.at("path").get<std::string>(),
                                  file.at("size").get<std::uint64_t>(),
                                  file.at("sha256").get<std::string>()});
        }
        return read;
    } catch (const BackupProblem&) {
        throw;
    } catch (const std::exception&) {
        // A missing key, a wrong type or text that is no JSON object ends here, under one message.
        throw BackupProblem(kNotAManifest);
    }
}

}  // namespace lanternmoth
