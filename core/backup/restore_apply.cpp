/*
 * Puts a backup's files on the device, guided by a plan made earlier. applyRestore takes the bytes
 * from the backup itself; the plan supplies the folder name, the choice between "Added" and
 * "Replaced" in the report, and the files to remove, so both must come from the same backup.
 * Scenes and playlist are compared with the device before they are written, and a standard
 * exception from a step ends as text in the outcome.
 */
#include "backup/restore_apply.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "content/content_error.h"
#include "content/device_paths.h"
#include "content/json_file.h"
#include "content/temporary_file.h"

namespace lanternmoth {

namespace {

// Makes a created or removed directory entry durable where the system allows it: a folder that
// cannot be opened is passed over, and the result of fsync is ignored.
void flushFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Replaces the file when it is there, makes it when it is not.
void writeFile(const std::string& path, std::string_view bytes, const FileReplaceSteps& steps) {
    // stat follows links, so a link to an existing file takes the replace path; a dangling one
    // goes to createFileAtomically, which refuses it.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0)
        replaceFileAtomically(path, bytes, steps);
    else
        createFileAtomically(path, bytes, steps);
}

bool holds(const std::string& path, std::string_view bytes) {
    try {
        return readWholeFile(path) == bytes;
    } catch (const std::exception&) {
        // A missing or unreadable file counts as different, so it gets written instead of ending
        // the restore here.
        return false;
    }
}

}  // namespace

RestoreOutcome applyRestore(const std::string& devicePath, const BackupContents& backup,
                            const RestorePlan& plan, bool removeAbsent,
                            const FileReplaceSteps& steps) {
    RestoreOutcome outcome;
    try {
        const std::optional<std::string> folder = scenesDirectoryPath(devicePath, plan.scenesName);
        if (!folder)
            throw ContentError("The scenes folder " + plan.scenesName + " lies outside the device");
        struct stat info {};
        if (::stat(folder->c_str(), &info) != 0) {
            if (::mkdir(folder->c_str(), 0755) != 0)
                throw fileSystemError("Cannot create folder", *folder, errno);
            // The new folder's entry lives in the device's root, so that is what needs flushing.
            flushFolder(devicePath);
            outcome.done.push_back("Created the scenes folder " + plan.scenesName);
        }
        // Leftovers of interrupted writes are swept once here, not before each of what may
        // be thousands of files.
        removeLeftoverTemporaryFiles(*folder);
        removeLeftoverTemporaryFiles(devicePath);
        FileReplaceSteps oneSweep = steps;
        oneSweep.sweepLeftovers = false;
        std::set<std::string> added;
        for (const RestorePlan::Scene& scene : plan.added)
            added.insert(scene.fileName);
        for (const BackupContents::Scene& scene : backup.scenes) {
            const std::optional<std::string> path = sceneFilePath(*folder, scene.fileName);
            if (!path || !resolvesInsideDevice(devicePath, *path))
                throw ContentError("The scene file " + scene.fileName + " lies outside the device");
            // A rerun after a failure at the third of three scenes skips the first two here and
            // writes only the third; skipped files stay out of `done`.
            if (holds(*path, scene.bytes))
                continue;
            writeFile(*path, scene.bytes, oneSweep);
            outcome.done.push_back((added.count(scene.fileName) ? "Added " : "Replaced ") +
                                   scene.fileName);
        }
        const std::string playlistPath = devicePath + "/" + std::string(kBackupPlaylistName);
        if (!holds(playlistPath, backup.playlist)) {
            writeFile(playlistPath, backup.playlist, oneSweep);
            outcome.done.push_back("Wrote the playlist (showcard.json)");
        }
        if (removeAbsent) {
            for (const RestorePlan::Scene& scene : plan.removable) {
                const std::optional<std::string> path = sceneFilePath(*folder, scene.fileName);
                if (!path || ::unlink(path->c_str()) != 0) {
                    // Already gone is the result wanted, so it is neither a failure nor reported.
                    if (path && errno == ENOENT)
                        continue;
                    // Without a path no system call has set errno, hence EINVAL.
                    throw fileSystemError("Cannot remove file", path.value_or(scene.fileName),
                                          path ? errno : EINVAL);
                }
                outcome.done.push_back("Removed " + scene.fileName);
            }
            if (!plan.removable.empty())
                flushFolder(*folder);
        }
    } catch (const std::exception& e) {
        outcome.failure = e.what();
    }
    return outcome;
}

}  // namespace lanternmoth
