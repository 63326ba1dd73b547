// The hidden temporary files of the safe writer: their names, their creation, and the
// removal of the ones that an interrupted write (a killed app, a pulled drive) left
// behind, so that they never pile up until the drive's folder is full.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lanternmoth {

// Whether `name` has the form the writer gives its temporary files exactly: "." + the
// target's name (or the start of it) + ".tmp-" + six ASCII letters or digits.
bool isTemporaryFileName(std::string_view name);

// A restore's temporary file: ".restore-" + (the start of) its target's name + "-" + six
// letters or digits. Not the form of the safe writer's temporary files, so that no other
// write sweeps it away while a restore's journal still names it; never listed as a scene.
bool isRestoreTemporaryName(std::string_view name);

// The temporary file's name for the target `targetName` with the random part `random`:
// "." + targetName + ".tmp-" + random. Where that would be longer than `longestName`
// bytes, the target's name is cut short (at a whole UTF-8 character, keeping at least
// one byte), so that a target with the longest name its folder allows can still be
// written; the name still has the form isTemporaryFileName knows.
std::string temporaryFileName(std::string_view targetName, std::string_view random,
                              std::size_t longestName = 255);

// Removes from `folder` every regular file whose name has the temporary-file form and
// that no running write holds. Links, folders and other kinds of entry are left alone,
// and so is every other name. Best effort: what cannot be removed stays. Answers how
// many files were removed.
std::size_t removeLeftoverTemporaryFiles(const std::string& folder);
// The same for an open folder: every name is looked up in that folder, so the sweep
// never reaches another one, whatever happens to the folder's path meanwhile.
std::size_t removeLeftoverTemporaryFilesIn(int folderFd);
// Only the leftovers of writes of the file `targetName` of the folder: for a folder of the
// user's, where other names of that form are not the app's to remove.
std::size_t removeLeftoverTemporaryFilesIn(int folderFd, std::string_view targetName);

// The longest name the open folder takes, never more than 255 bytes.
std::size_t longestNameIn(int folderFd);

// A temporary file beside a target, created empty and held by this write until it is
// renamed over the target or dropped. The hold (a lock that ends with the process that
// took it) tells a running write's file from a leftover. Removed on destruction unless
// it was renamed into place.
class TemporaryFile {
public:
    // Beside the file at the path `target` (its folder opened by path, once).
    // Throws ContentError "Cannot create temporary file for <target>: <reason>" (an
    // OutOfHandlesError when the process has no handle left).
    explicit TemporaryFile(const std::string& target);
    // In the open folder `folderFd` (which it keeps a handle of its own to), beside its
    // entry `targetName`; `folderPath` is for messages and path() only. Made with
    // O_CREAT | O_EXCL | O_NOFOLLOW, so nothing that is already there is ever opened.
    TemporaryFile(int folderFd, const std::string& folderPath, std::string_view targetName);
    // The same for a writer of many files into one folder, which holds the folder open for
    // longer than this file: the folder's handle is used, not copied, and `longestName` is
    // the longest name the folder takes (longestNameIn), asked once for all of them.
    TemporaryFile(int folderFd, const std::string& folderPath, std::string_view targetName,
                  std::size_t longestName);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return _fd; }
    // The handle of the folder the file is in, and its name there.
    int folderFd() const { return _folderFd; }
    const std::string& name() const { return _name; }
    const std::string& path() const { return _path; }
    // Closes the file for writing and answers close()'s result; the hold stays until
    // the object is destroyed, so the file is never taken for a leftover before it is
    // renamed.
    int closeFile();
    void markRenamed() { _renamed = true; }

private:
    void create(const std::string& target, std::size_t longestName);

    int _folderFd = -1;
    bool _ownsFolder = true;
    std::string _name;
    std::string _path;
    int _fd = -1;
    int _holdFd = -1;
    bool _renamed = false;
};

}  // namespace lanternmoth
