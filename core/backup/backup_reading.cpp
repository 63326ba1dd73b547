// Reading a listed backup: its manifest first, then each file against it, one at a time.
#include <map>
#include <optional>
#include <set>

#include "backup/backup_archive.h"
#include "backup/backup_zip.h"
#include "backup/sha256.h"
#include "content/content_error.h"
#include "content/json_file.h"
#include "content/scene_facts_reader.h"
#include "content/showcard.h"

namespace lanternmoth {

namespace {

const std::string kNotMatching =
    "This backup does not match its manifest: it was changed or damaged after it was made.";

std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

// Calls `visit(reader, path)` for each file entry of the archive, in its order, until it
// answers false; `visit` reads the entry's data or leaves it (then it is skipped without
// being decompressed).
template <typename Visit>
void forEachFileEntry(const std::string& archivePath, Visit visit) {
    const ArchiveReader reader(archivePath);
    const ArchiveFunctions& library = reader.library();
    archive_entry* entry = nullptr;
    int status;
    while ((status = library.readNextHeader(reader.get(), &entry)) == ARCHIVE_OK) {
        if (library.entryFiletype(entry) != AE_IFREG)
            continue;
        const char* name = library.entryPathname(entry);
        if (!name)
            throw BackupProblem(damagedBackupText());
        if (!visit(reader, std::string(name)))
            return;
    }
    if (status != ARCHIVE_EOF)
        throw BackupProblem(damagedBackupText());
}

BackupManifest readManifest(const std::string& archivePath,
                            const std::vector<BackupEntry>& listing) {
    const BackupEntry* manifestEntry = nullptr;
    for (const BackupEntry& entry : listing) {
        if (entry.path == kBackupManifestName)
            manifestEntry = &entry;
    }
    if (!manifestEntry)
        throw BackupProblem("This zip archive is not a LanternMoth backup: it has no manifest.");
    std::optional<std::string> text;
    // The app writes the manifest first: then this reads one header.
    forEachFileEntry(archivePath, [&](const ArchiveReader& reader, const std::string& path) {
        if (path != kBackupManifestName)
            return true;
        text = readEntryBytes(reader, manifestEntry->size);
        return false;
    });
    if (!text)
        throw BackupProblem(damagedBackupText());  // the archive changed since it was listed
    return BackupManifest::fromText(*text);
}

// What the manifest lists must be exactly what the archive holds, before any file is read:
// a file it does not cover is never decompressed.
void requireManifestCoversListing(const BackupManifest& manifest,
                                  const std::vector<BackupEntry>& listing) {
    if (!isPlainFileName(manifest.scenesName) || manifest.scenesName == kBackupManifestName ||
        manifest.scenesName == kBackupPlaylistName)
        throw BackupProblem("This backup names a scenes folder the app does not write (\"" +
                            manifest.scenesName + "\").");
    std::map<std::string, std::uint64_t> listed;
    for (const BackupEntry& entry : listing) {
        if (entry.path != kBackupManifestName)
            listed.emplace(entry.path, entry.size);
    }
    if (manifest.files.size() != listed.size())
        throw BackupProblem(kNotMatching);
    const std::string sceneFolder = manifest.scenesName + "/";
    bool hasPlaylist = false;
    for (const BackupManifest::File& file : manifest.files) {
        const auto found = listed.find(file.path);
        if (found == listed.end() || found->second != file.size)
            throw BackupProblem(kNotMatching);
        if (file.path == kBackupPlaylistName)
            hasPlaylist = true;
        else if (!file.path.starts_with(sceneFolder) ||
                 !isPlainFileName(file.path.substr(sceneFolder.size())))
            throw BackupProblem("This backup holds a file outside its scenes folder (" +
                                quoted(file.path) + ").");
    }
    if (!hasPlaylist)
        throw BackupProblem("This backup has no playlist (showcard.json).");
}

// An archive entry read a piece at a time, never past the size its header gave, with its
// digest taken on the way.
class EntryStream : public BackupFileStream {
public:
    EntryStream(const ArchiveReader& reader, std::uint64_t size) : _reader(reader), _size(size) {}

    std::size_t read(char* into, std::size_t room) override {
        if (room == 0)
            return 0;
        const la_ssize_t got = _reader.library().readData(_reader.get(), into, room);
        if (got < 0)
            throw BackupProblem(damagedBackupText());
        _read += static_cast<std::uint64_t>(got);
        if (_read > _size)
            throw BackupProblem(damagedBackupText());  // longer than it says
        _digest.add(std::string_view(into, static_cast<std::size_t>(got)));
        return static_cast<std::size_t>(got);
    }

    // Reads what is left; throws BackupProblem unless the entry was as long as it said and
    // has the digest `sha256`.
    void finishAs(const std::string& sha256) {
        char buffer[64 * 1024];
        while (read(buffer, sizeof buffer) > 0) {
        }
        if (_read != _size)
            throw BackupProblem(damagedBackupText());
        if (_digest.hex() != sha256)
            throw BackupProblem(kNotMatching);
    }

private:
    const ArchiveReader& _reader;
    std::uint64_t _size;
    std::uint64_t _read = 0;
    Sha256 _digest;
};

// The facts of a scene's text without building its tree; a file that cannot be decoded
// is shown by its file name.
SceneFacts factsOfText(std::string_view text) {
    try {
        return readSceneFacts(text);
    } catch (const std::exception&) {
        return SceneFacts::unreadable();
    }
}

}  // namespace

BackupContents readBackupArchive(const std::string& archivePath,
                                 const std::vector<BackupEntry>& listing) {
    BackupContents contents;
    contents.archivePath = archivePath;
    contents.manifest = readManifest(archivePath, listing);
    const BackupManifest& manifest = contents.manifest;
    requireManifestCoversListing(manifest, listing);

    std::map<std::string, const BackupManifest::File*> byPath;
    for (const BackupManifest::File& file : manifest.files)
        byPath.emplace(file.path, &file);
    const std::string sceneFolder = manifest.scenesName + "/";
    std::map<std::string, BackupContents::Scene> scenes;
    std::set<std::string> read;
    forEachFileEntry(archivePath, [&](const ArchiveReader& reader, const std::string& path) {
        if (path == kBackupManifestName)
            return true;
        const auto file = byPath.find(path);
        if (file == byPath.end() || !read.insert(path).second)
            throw BackupProblem(damagedBackupText());  // the archive changed since it was listed
        const std::uint64_t size = file->second->size;
        const std::string fileName =
            path == kBackupPlaylistName ? path : path.substr(sceneFolder.size());
        // A scene too large to read as one (the playlist never is: the listing refused it)
        // is only checked, and shown by its file name.
        SceneFacts facts = SceneFacts::unreadable();
        if (size <= kMaxFileBytes) {
            std::string bytes = readEntryBytes(reader, size);
            if (sha256Hex(bytes) != file->second->sha256)
                throw BackupProblem(kNotMatching);
            if (path == kBackupPlaylistName) {
                contents.playlist = std::move(bytes);
                return true;
            }
            facts = factsOfText(bytes);
        } else {
            EntryStream(reader, size).finishAs(file->second->sha256);
        }
        scenes.emplace(path,
                       BackupContents::Scene{fileName, file->second->size, file->second->sha256,
                                             trimmedNameOrFileName(facts, fileName),
                                             storedNameOrBaseName(facts, fileName)});
        return true;
    });
    if (read.size() != manifest.files.size())
        throw BackupProblem(damagedBackupText());
    for (const BackupManifest::File& file : manifest.files) {
        if (file.path != kBackupPlaylistName)
            contents.scenes.push_back(std::move(scenes.at(file.path)));
    }
    // A playlist that names another folder would leave the restored scenes unplayed.
    try {
        const Showcard showcard = Showcard::fromJson(parseJsonObject(contents.playlist));
        if (showcard.scenes() != manifest.scenesName)
            throw BackupProblem(kNotMatching);
    } catch (const BackupProblem&) {
        throw;
    } catch (const std::exception&) {
        // A playlist that could not be read when it was backed up comes back as it was.
    }
    return contents;
}

void readBackupScenes(
    const BackupContents& contents, const std::function<bool(const BackupContents::Scene&)>& wanted,
    const std::function<void(const BackupContents::Scene&, BackupFileStream&)>& take) {
    const std::string sceneFolder = contents.manifest.scenesName + "/";
    std::map<std::string, const BackupContents::Scene*> byPath;
    for (const BackupContents::Scene& scene : contents.scenes) {
        if (wanted(scene))
            byPath.emplace(sceneFolder + scene.fileName, &scene);
    }
    if (byPath.empty())
        return;
    forEachFileEntry(contents.archivePath,
                     [&](const ArchiveReader& reader, const std::string& path) {
                         const auto scene = byPath.find(path);
                         if (scene == byPath.end())
                             return true;
                         EntryStream stream(reader, scene->second->size);
                         take(*scene->second, stream);
                         stream.finishAs(scene->second->sha256);
                         byPath.erase(scene);
                         return !byPath.empty();
                     });
    if (!byPath.empty())
        throw BackupProblem(kNotMatching);
}

}  // namespace lanternmoth
