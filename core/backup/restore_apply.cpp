#include "backup/restore_apply.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>

#include "backup/device_backup.h"
#include "backup/device_scene_folder.h"
#include "backup/restore_journal.h"
#include "content/content_error.h"
#include "content/device_root.h"
#include "content/temporary_file.h"

namespace lanternmoth {

namespace {

constexpr std::size_t kFlushEachUpTo = 8;

std::string baseNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void writeRestoreBytes(int fd, std::string_view bytes, const std::string& target) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw fileSystemError("Cannot write file", target, errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// The restore's temporary files not yet renamed into place, removed when it fails.
class PendingFiles {
public:
    struct File {
        int folderFd;
        std::string folderPath;
        std::string temporary;
        std::string target;
    };
    ~PendingFiles() {
        for (const File& file : _files)
            ::unlinkat(file.folderFd, file.temporary.c_str(), 0);
    }
    void write(int folderFd, const std::string& folderPath, const std::string& target,
               std::string_view bytes) {
        writeWith(folderFd, folderPath, target,
                  [&](int fd, const std::string& shown) { writeRestoreBytes(fd, bytes, shown); });
    }
    // The file's bytes as the backup gives them, a piece at a time.
    void write(int folderFd, const std::string& folderPath, const std::string& target,
               BackupFileStream& stream) {
        writeWith(folderFd, folderPath, target, [&](int fd, const std::string& shown) {
            char buffer[64 * 1024];
            while (const std::size_t got = stream.read(buffer, sizeof buffer))
                writeRestoreBytes(fd, std::string_view(buffer, got), shown);
        });
    }
    const std::vector<File>& files() const { return _files; }
    void flushEach() const {
        for (const File& file : _files) {
            const int fd =
                ::openat(file.folderFd, file.temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            const bool flushed = fd >= 0 && ::fsync(fd) == 0;
            const int error = errno;
            if (fd >= 0)
                ::close(fd);
            if (!flushed)
                throw fileSystemError("Cannot flush file", file.folderPath + "/" + file.target,
                                      error);
        }
    }
    std::vector<File> take() { return std::move(_files); }

private:
    // Makes the temporary file (pending from then on, so a failure removes it) and fills it.
    template <typename Fill>
    void writeWith(int folderFd, const std::string& folderPath, const std::string& target,
                   Fill fill) {
        auto [temporary, fd] = createRestoreTemporaryFile(folderFd, folderPath, target);
        _files.push_back({folderFd, folderPath, temporary, target});
        try {
            fill(fd, folderPath + "/" + target);
        } catch (...) {
            ::close(fd);
            throw;
        }
        if (::close(fd) != 0)
            throw fileSystemError("Cannot write file", folderPath + "/" + target, errno);
    }

    std::vector<File> _files;
};

}  // namespace

RestoreOutcome applyRestore(const std::string& devicePath, const BackupContents& backup,
                            const RestorePlan& plan, bool removeAbsent, const RestoreSeams& seams) {
    RestoreOutcome outcome;
    const auto reached = [&](RestoreStep step) {
        if (seams.reached)
            seams.reached(step);
    };
    const auto renameAt = [&](int folderFd, const std::string& from, const std::string& to) {
        return seams.rename ? seams.rename(folderFd, from.c_str(), to.c_str())
                            : ::renameat(folderFd, from.c_str(), folderFd, to.c_str());
    };
    bool journalWritten = false;
    std::optional<DeviceRoot> root;
    try {
        root.emplace(devicePath);
        // The device the preview looked at, or the restore would write wherever the path
        // leads now (the empty mount point of a drive pulled since).
        if (root->identity() != plan.device)
            throw DeviceRemovedError();
        if (findRestoreJournal(*root))
            throw ContentError("A restore that stopped part-way must be finished or left first");
        // Re-checked now, not only when the plan was made: a link may have appeared since.
        if (entryKind(root->fd(), std::string(kBackupPlaylistName)) == EntryKind::Other)
            throw ContentError("The device's showcard.json is not a file the app can replace");
        std::optional<DeviceFolder> folder = root->openFolder(plan.scenesName);
        if (!folder) {
            if (!plan.createsScenesFolder ||
                entryKind(root->fd(), plan.scenesName) != EntryKind::Missing)
                throw DeviceRemovedError();  // the folder the plan found has gone
            root->requirePresent();
            if (::mkdirat(root->fd(), plan.scenesName.c_str(), 0755) != 0)
                throw fileSystemError("Cannot create folder", devicePath + "/" + plan.scenesName,
                                      errno);
            ::fsync(root->fd());
            folder = root->openFolder(plan.scenesName);
            if (!folder)
                throw DeviceRemovedError();
            outcome.done.push_back("Created the scenes folder " + plan.scenesName);
        }
        // What restores stopped before their journal was written left behind.
        removeRestoreTemporaryFiles(folder->fd());
        removeRestoreTemporaryFiles(root->fd());

        // Each file the plan found added or replaced, with what the outcome says of it.
        std::map<std::string, std::pair<const RestorePlan::Scene*, const char*>> toWrite;
        for (const RestorePlan::Scene& scene : plan.added)
            toWrite.emplace(scene.fileName, std::pair(&scene, "Added "));
        for (const RestorePlan::Scene& scene : plan.replaced)
            toWrite.emplace(scene.fileName, std::pair(&scene, "Replaced "));
        PendingFiles pending;
        std::map<std::string, std::string> doneText;  // by temporary name
        root->requirePresent();
        readBackupScenes(
            backup,
            [&](const BackupContents::Scene& scene) { return toWrite.contains(scene.fileName); },
            [&](const BackupContents::Scene& scene, BackupFileStream& bytes) {
                const auto& [planned, kind] = toWrite.at(scene.fileName);
                pending.write(folder->fd(), folder->path(), planned->deviceName, bytes);
                doneText[pending.files().back().temporary] = kind + planned->deviceName;
            });
        const std::size_t sceneFiles = pending.files().size();
        if (plan.playlistChanges)
            pending.write(root->fd(), devicePath, std::string(kBackupPlaylistName),
                          backup.playlist);
        reached(RestoreStep::FilesWritten);

        // Every new file is on the device before the first rename. Many files take one flush
        // of the whole file system; a few take one each, which on a disk shared with other
        // writers waits for nothing of theirs.
        root->requirePresent();
        if (pending.files().size() > kFlushEachUpTo) {
            if (::syncfs(root->fd()) != 0)
                throw fileSystemError("Cannot flush files on", devicePath, errno);
        } else {
            pending.flushEach();
        }
        reached(RestoreStep::Flushed);

        RestoreJournal journal;
        journal.backupName = baseNameOf(backup.archivePath);
        journal.started = backupTimeNow();
        journal.scenesName = plan.scenesName;
        for (std::size_t i = 0; i < sceneFiles; ++i)
            journal.sceneRenames.push_back(
                {pending.files()[i].temporary, pending.files()[i].target});
        if (plan.playlistChanges)
            journal.playlistFrom = pending.files().back().temporary;
        if (removeAbsent) {
            for (const RestorePlan::Scene& scene : plan.removable)
                journal.removals.push_back(scene.deviceName);
        }
        if (sceneFiles == 0 && !plan.playlistChanges && journal.removals.empty())
            return outcome;  // nothing to change
        root->requirePresent();
        writeRestoreJournal(*root, journal);
        journalWritten = true;
        reached(RestoreStep::JournalWritten);

        std::vector<PendingFiles::File> files = pending.take();
        for (std::size_t i = 0; i < files.size(); ++i) {
            const PendingFiles::File& file = files[i];
            root->requirePresent();
            if (renameAt(file.folderFd, file.temporary, file.target) != 0) {
                const int error = errno;
                // What is not renamed yet goes; the journal goes too (the restore ends here).
                for (std::size_t j = i; j < files.size(); ++j)
                    ::unlinkat(files[j].folderFd, files[j].temporary.c_str(), 0);
                throw fileSystemError("Cannot replace file", file.folderPath + "/" + file.target,
                                      error);
            }
            if (i < sceneFiles) {
                outcome.done.push_back(doneText[file.temporary]);
                if (i + 1 == sceneFiles)
                    ::fsync(folder->fd());
                reached(RestoreStep::SceneRenamed);
            } else {
                ::fsync(root->fd());
                outcome.done.push_back("Wrote the playlist (showcard.json)");
                reached(RestoreStep::PlaylistRenamed);
            }
        }
        for (const std::string& name : journal.removals) {
            root->requirePresent();
            if (entryKind(folder->fd(), name) != EntryKind::File)
                continue;
            if (::unlinkat(folder->fd(), name.c_str(), 0) != 0 && errno != ENOENT)
                throw fileSystemError("Cannot remove file", folder->path() + "/" + name, errno);
            outcome.done.push_back("Removed " + name);
            reached(RestoreStep::Removed);
        }
        if (!journal.removals.empty())
            ::fsync(folder->fd());
        removeRestoreJournal(*root);
        journalWritten = false;
    } catch (const std::exception& e) {
        outcome.failure = e.what();
        // A failure seen here ends the restore as it stands: its journal would only offer to
        // finish what just failed. A device that went away keeps its journal for next time.
        if (journalWritten && root && root->present()) {
            try {
                removeRestoreJournal(*root);
            } catch (const std::exception&) {
            }
        }
    }
    return outcome;
}

}  // namespace lanternmoth
