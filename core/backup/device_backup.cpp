#include "backup/device_backup.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>

#include "backup/backup_format.h"
#include "backup/sha256.h"
#include "content/content_error.h"
#include "content/device_paths.h"
#include "content/json_file.h"
#include "content/scene_scan.h"
#include "content/temporary_file.h"
#include "util/utf8.h"

namespace lanternmoth {

namespace {

struct ArchiveWriterFree {
    void operator()(archive* a) const { archive_write_free(a); }
};
struct EntryFree {
    void operator()(archive_entry* e) const { archive_entry_free(e); }
};

class ZipWriter {
public:
    ZipWriter(int fd, const std::string& target) : _target(target), _archive(archive_write_new()) {
        if (!_archive || archive_write_set_format_zip(_archive.get()) != ARCHIVE_OK ||
            archive_write_zip_set_compression_deflate(_archive.get()) != ARCHIVE_OK ||
            archive_write_open_fd(_archive.get(), fd) != ARCHIVE_OK)
            fail();
    }

    void add(const std::string& path, std::string_view bytes) {
        std::unique_ptr<archive_entry, EntryFree> entry(archive_entry_new());
        archive_entry_set_pathname(entry.get(), path.c_str());
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), 0644);
        archive_entry_set_size(entry.get(), static_cast<la_int64_t>(bytes.size()));
        archive_entry_set_mtime(entry.get(), std::time(nullptr), 0);
        if (archive_write_header(_archive.get(), entry.get()) != ARCHIVE_OK)
            fail();
        if (!bytes.empty() && archive_write_data(_archive.get(), bytes.data(), bytes.size()) !=
                                  static_cast<la_ssize_t>(bytes.size()))
            fail();
    }

    void close() {
        if (archive_write_close(_archive.get()) != ARCHIVE_OK)
            fail();
    }

private:
    [[noreturn]] void fail() {
        const char* why = _archive ? archive_error_string(_archive.get()) : nullptr;
        throw ContentError("Cannot write the backup " + _target + ": " +
                           (why ? why : "the archive library failed"));
    }

    std::string _target;
    std::unique_ptr<archive, ArchiveWriterFree> _archive;
};

// Why a backup cannot hold the scene file under its own name, or empty. The archive
// separates folders with "/" and is read back refusing a backslash (where a path is split
// at one, the file would come back as another), and the manifest, JSON, holds only UTF-8.
std::string whyNameCannotBeBackedUp(const std::string& name) {
    if (name.find('\\') != std::string::npos)
        return "its name holds a backslash (\\), which a backup cannot hold";
    if (!isValidUtf8(name))
        return "its name is not UTF-8 text, which a backup cannot hold";
    if (!isPlainFileName(name))
        return "its name is not a plain file name";
    return {};
}

void flushFolderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

std::string backupTimeNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

BackupSummary writeDeviceBackup(const std::string& devicePath, const std::string& archivePath,
                                const BackupStamp& stamp) {
    SceneScan scan(devicePath);
    if (scan.status() == SceneScan::Status::NoPlaylist || !scan.playlistText())
        throw BackupProblem("There is no playlist (showcard.json) on the device to back up.");
    if (scan.status() == SceneScan::Status::ListingFailed)
        throw BackupProblem("Cannot list the scenes folder: " + scan.failure());
    if (!isPlainFileName(scan.scenesName()) || scan.scenesName() == kBackupManifestName ||
        scan.scenesName() == kBackupPlaylistName)
        throw BackupProblem(
            "The scenes folder \"" + scan.scenesName() +
            "\" is not a folder at the top of the device, so it cannot be backed up.");
    if (scan.size() > kBackupMaxFiles)
        throw BackupProblem("The scenes folder holds more than " + std::to_string(kBackupMaxFiles) +
                            " files, more than a backup can hold.");

    BackupManifest manifest{stamp.appVersion, stamp.created, scan.scenesName(), {}};
    BackupSummary summary;
    // Every file is read before the archive is started: a device that cannot be read
    // whole gives no archive at all.
    std::vector<std::pair<std::string, std::string>> files;
    files.emplace_back(std::string(kBackupPlaylistName), *scan.playlistText());
    for (const std::string& name : scan.fileNames()) {
        // Never merged with another or left out: the backup is refused, naming the file.
        if (const std::string why = whyNameCannotBeBackedUp(name); !why.empty())
            throw BackupProblem("The scene file " + name + " cannot be backed up: " + why + ".");
        const std::optional<std::string> path = sceneFilePath(scan.scenesDirectory(), name);
        if (!path || !resolvesInsideDevice(devicePath, *path))
            throw BackupProblem("The scene file " + name + " lies outside the device.");
        try {
            files.emplace_back(scan.scenesName() + "/" + name, readWholeFile(*path));
        } catch (const ContentError& e) {
            throw BackupProblem("Cannot back up the scene file " + name + ": " + e.what());
        }
        ++summary.sceneFiles;
    }
    for (const auto& [path, bytes] : files) {
        manifest.files.push_back({path, bytes.size(), sha256Hex(bytes)});
        summary.bytes += bytes.size();
    }

    TemporaryFile temporary(archivePath);
    ZipWriter zip(temporary.fd(), archivePath);
    // The manifest first, so a reader meets what to check against before the files.
    zip.add(std::string(kBackupManifestName), manifest.toText());
    for (const auto& [path, bytes] : files)
        zip.add(path, bytes);
    zip.close();
    if (::fsync(temporary.fd()) != 0)
        throw fileSystemError("Cannot write the backup", archivePath, errno);
    if (temporary.closeFile() != 0)
        throw fileSystemError("Cannot write the backup", archivePath, errno);
    if (::rename(temporary.path().c_str(), archivePath.c_str()) != 0)
        throw fileSystemError("Cannot write the backup", archivePath, errno);
    temporary.markRenamed();
    flushFolderOf(archivePath);
    return summary;
}

}  // namespace lanternmoth
