/*
 * Takes a backup apart in two passes over the same archive. listBackupArchive walks the headers
 * and refuses the archive at the first entry whose kind, path or size is not allowed;
 * readBackupArchive then opens the file anew, reads the listed files into memory and holds them
 * against the manifest found among them. The listing must come from the first pass, since its
 * sizes decide how much memory the second one takes. Refusals are thrown as BackupProblem, and
 * contents are returned only once the checks have passed.
 */
#include "backup/backup_archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "backup/sha256.h"
#include "content/json_file.h"
#include "content/showcard.h"

namespace lanternmoth {

namespace {

const std::string kDamaged =
    "This backup is damaged or incomplete (it may have been cut short while copying).";

struct ArchiveFree {
    void operator()(archive* a) const { archive_read_free(a); }
};
using ArchiveReader = std::unique_ptr<archive, ArchiveFree>;

// A zip archive begins with a local file header, or is an empty one that begins with the
// end of its central directory. Anything else was never a zip archive; a file that begins
// so but cannot be read is a damaged one.
bool beginsLikeZip(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                          &std::fclose);
    if (!file)
        throw BackupProblem("Cannot open the backup: the file cannot be read.");
    unsigned char magic[4] = {};
    if (std::fread(magic, 1, 4, file.get()) != 4)
        return false;
    return magic[0] == 'P' && magic[1] == 'K' &&
           ((magic[2] == 3 && magic[3] == 4) || (magic[2] == 5 && magic[3] == 6));
}

ArchiveReader openZip(const std::string& path) {
    // A file that was never a zip archive and a broken one get different messages, so the
    // signature is tested first.
    if (!beginsLikeZip(path))
        throw BackupProblem("This file is not a backup: it is not a zip archive.");
    ArchiveReader reader(archive_read_new());
    // The seekable reader takes the entries from the central directory at the end of the
    // file, so an archive cut short is refused before anything of it is used.
    if (!reader || archive_read_support_format_zip_seekable(reader.get()) != ARCHIVE_OK ||
        archive_read_open_filename(reader.get(), path.c_str(), 64 * 1024) != ARCHIVE_OK)
        throw BackupProblem(kDamaged);
    return reader;
}

std::string describe(const std::string& path) {
    return "\"" + path + "\"";
}

// The path's shape: "name" or "folder/name" with plain names (a folder entry ends in "/").
void checkPath(const std::string& path, bool isFolder) {
    // Absolute paths are refused in both styles: a leading slash, a backslash anywhere, or a colon
    // in second place as in "C:x".
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
        (path.size() > 1 && path[1] == ':'))
        throw BackupProblem("This backup names a file outside the device (" + describe(path) +
                            "); nothing was restored.");
    std::string rest = path;
    // Without this a folder entry "scenes/" would split into "scenes" and an empty part, and the
    // empty part would be refused below as not a plain name.
    if (isFolder && rest.back() == '/')
        rest.pop_back();
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Splits at every slash and keeps empty parts, so "a//b" gives "a", "" and "b" and is refused
    // for the middle one.
    while (true) {
        const std::size_t slash = rest.find('/', start);
        parts.push_back(rest.substr(start, slash == std::string::npos ? std::string::npos
                                                                        : slash - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    for (const std::string& part : parts) {
        if (part == "..")
            throw BackupProblem("This backup names a file outside the device (" + describe(path) +
                                "); nothing was restored.");
        if (!isPlainFileName(part))
            throw BackupProblem("This backup holds a path the app does not write (" +
                                describe(path) + ").");
    }
    // "scenes/hello.json" has two parts and passes, "a/b/c.json" has three and does not; a folder
    // entry may have just one.
    if (parts.size() > (isFolder ? 1u : 2u))
        throw BackupProblem("This backup holds a file in a nested folder (" + describe(path) +
                            "), which is not part of a device's scenes.");
}

}  // namespace

std::vector<BackupEntry> listBackupArchive(const std::string& archivePath) {
    ArchiveReader reader = openZip(archivePath);
    std::vector<BackupEntry> listing;
    std::set<std::string> seen;
    std::size_t entries = 0;
    archive_entry* entry = nullptr;
    int status;
    while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
        // Folder entries count too, and the count comes before the other checks: entry 10000
        // passes, entry 10001 ends the listing.
        if (++entries > kBackupMaxFiles)
            throw BackupProblem("This backup holds more than " + std::to_string(kBackupMaxFiles) +
                                " files, more than a device's backup can hold.");
        const char* name = archive_entry_pathname(entry);
        if (!name)
            throw BackupProblem(kDamaged);
        const std::string path = name;
        const auto type = archive_entry_filetype(entry);
        // Links are tested before the file type because a hard link can carry the type of a
        // regular file.
        if (type == AE_IFLNK || archive_entry_hardlink(entry) || archive_entry_symlink(entry))
            throw BackupProblem("This backup holds a link (" + describe(path) +
                                "); a backup holds only files.");
        if (type == AE_IFDIR) {
            checkPath(path, true);
            continue;
        }
        if (type != AE_IFREG)
            throw BackupProblem("This backup holds something other than a file (" +
                                describe(path) + ").");
        if (archive_entry_is_encrypted(entry))
            throw BackupProblem("This backup holds an encrypted file (" + describe(path) + ").");
        checkPath(path, false);
        // An unset size would read as 0 and slip under the limit below.
        if (!archive_entry_size_is_set(entry))
            throw BackupProblem(kDamaged);
        // A negative size turns into a huge unsigned one here and so fails the limit.
        const auto size = static_cast<std::uint64_t>(archive_entry_size(entry));
        if (size > kBackupMaxFileBytes)
            throw BackupProblem("The file " + describe(path) + " in this backup is larger than " +
                                std::to_string(kBackupMaxFileBytes / (1024 * 1024)) +
                                " MB, more than a scene file can be.");
        // readBackupArchive keys its maps by path, so a second entry of one name would be dropped
        // there without notice.
        if (!seen.insert(path).second)
            throw BackupProblem("This backup holds " + describe(path) + " twice.");
        listing.push_back({path, size});
        archive_read_data_skip(reader.get());
    }
    // Anything but a proper end of the archive, a warning included, is treated as damage.
    if (status != ARCHIVE_EOF)
        throw BackupProblem(kDamaged);
    return listing;
}

BackupContents readBackupArchive(const std::string& archivePath,
                                 const std::vector<BackupEntry>& listing) {
    std::map<std::string, std::uint64_t> declared;
    for (const BackupEntry& e : listing)
        declared.emplace(e.path, e.size);

    ArchiveReader reader = openZip(archivePath);
    std::map<std::string, std::string> bytesOf;
    archive_entry* entry = nullptr;
    int status;
    while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
        // Folders are the other kind that the listing lets through; they hold no bytes to read.
        if (archive_entry_filetype(entry) != AE_IFREG)
            continue;
        const char* name = archive_entry_pathname(entry);
        const auto known = name ? declared.find(name) : declared.end();
        if (known == declared.end())
            throw BackupProblem(kDamaged);  // the archive changed since it was listed
        std::string bytes;
        // The declared size was capped at kBackupMaxFileBytes when listed, which bounds this
        // allocation.
        bytes.resize(known->second);
        std::size_t filled = 0;
        while (true) {
            // One byte of room beyond the declared size shows a file longer than it says.
            char spare;
            // With 5 bytes declared and 5 present, the read after the fifth goes to the spare
            // byte, gets 0 and ends the loop; a sixth byte would arrive there and be refused. A
            // file declared empty starts with the spare byte at once.
            void* into = filled < bytes.size() ? bytes.data() + filled : &spare;
            const std::size_t room = filled < bytes.size() ? bytes.size() - filled : 1;
            const la_ssize_t got = archive_read_data(reader.get(), into, room);
            if (got < 0)
                throw BackupProblem(kDamaged);
            if (got == 0)
                break;
            if (filled >= bytes.size())
                throw BackupProblem(kDamaged);
            filled += static_cast<std::size_t>(got);
        }
        if (filled != bytes.size())
            throw BackupProblem(kDamaged);
        bytesOf.emplace(known->first, std::move(bytes));
    }
    if (status != ARCHIVE_EOF)
        throw BackupProblem(kDamaged);

    const auto manifestBytes = bytesOf.find(std::string(kBackupManifestName));
    if (manifestBytes == bytesOf.end())
        throw BackupProblem("This zip archive is not a LanternMoth backup: it has no manifest.");
    BackupContents contents;
    contents.manifest = BackupManifest::fromText(manifestBytes->second);
    const BackupManifest& manifest = contents.manifest;
    const std::string notMatching =
        "This backup does not match its manifest: it was changed or damaged after it was made.";
    // The name becomes the path prefix for the scenes, so it has to be a single folder name, and
    // one that differs from the two files kept at the top of the archive.
    if (!isPlainFileName(manifest.scenesName) || manifest.scenesName == kBackupManifestName ||
        manifest.scenesName == kBackupPlaylistName)
        throw BackupProblem("This backup names a scenes folder the app does not write (\"" +
                            manifest.scenesName + "\").");
    // The manifest does not list itself, hence the one: a playlist and three scenes are 4 listed
    // files against 5 read.
    if (manifest.files.size() + 1 != bytesOf.size())
        throw BackupProblem(notMatching);
    const std::string sceneFolder = manifest.scenesName + "/";
    bool hasPlaylist = false;
    for (const BackupManifest::File& file : manifest.files) {
        const auto found = bytesOf.find(file.path);
        if (found == bytesOf.end() || found->second.size() != file.size)
            throw BackupProblem(notMatching);
        const std::string digest = sha256Hex(found->second);
        if (digest != file.sha256)
            throw BackupProblem(notMatching);
        // The prefix ends in a slash, so with the folder "scenes" a path "scenes2/a.json" does not
        // match, and what follows must be a plain name, so no deeper folder gets in.
        if (file.path == kBackupPlaylistName) {
            hasPlaylist = true;
            contents.playlist = found->second;
        } else if (file.path.starts_with(sceneFolder) &&
                   isPlainFileName(file.path.substr(sceneFolder.size()))) {
            contents.scenes.push_back(
                {file.path.substr(sceneFolder.size()), std::move(found->second), digest});
        } else {
            throw BackupProblem("This backup holds a file outside its scenes folder (" +
                                describe(file.path) + ").");
        }
    }
    if (!hasPlaylist)
        throw BackupProblem("This backup has no playlist (showcard.json).");
    // A playlist that names another folder would leave the restored scenes unplayed.
    try {
        const Showcard showcard = Showcard::fromJson(parseJsonObject(contents.playlist));
        if (showcard.scenes() != manifest.scenesName)
            throw BackupProblem(notMatching);
    } catch (const BackupProblem&) {
        // Rethrown by itself because BackupProblem is a std::exception too, and the handler below
        // would swallow the mismatch found above.
        throw;
    } catch (const std::exception&) {
        // A playlist that could not be read when it was backed up comes back as it was.
    }
    return contents;
}

}  // namespace lanternmoth
