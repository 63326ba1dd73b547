// Scene files added to, copied on, removed from and read off a device, each write through
// the safe writer. Nothing here runs on the UI thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/atomic_file.h"
#include "content/device_names.h"
#include "files/scene_file_check.h"

namespace lanternmoth {

// What to do with an offered file whose name the device already has.
enum class NameClash { Replace, KeepBoth, Skip };

// `fileName` with "-2", "-3" … before ".json", the first that the device's `rules` take for
// none of `taken` (on a drive that ignores case, not "A-2.json" beside "a-2.json").
std::string keepBothName(const std::vector<std::string>& taken, std::string_view fileName,
                         const DeviceNames& rules);

// One file to add: its checked bytes, the name it is offered under and, when the device
// has that name already, what the user chose.
struct SceneFileToAdd {
    SceneFileCheck file;
    std::optional<NameClash> clash;
};

struct AddOutcome {
    std::vector<std::string> added;  // the names written on the device, in order
    // Files not written, each as "<name> <why>".
    std::vector<std::string> notAdded;
    int offered = 0;
    std::size_t replaced = 0;  // how many of `added` were written over a file of the device
};

// The device's scene file names as listed now, each under its own name, and the rules its
// names follow (for the checks and the clash question).
struct SceneNamesOnDevice {
    std::vector<std::string> files;
    DeviceNames rules;
};
SceneNamesOnDevice sceneFileNamesOnDevice(const std::string& devicePath);

// Writes the files into the device's scenes folder: new names and "Keep both" as new files
// (never over one that appeared meanwhile), "Replace" over the existing file under that
// file's own name (which may differ in case from the offered one), "Skip" not at all.
// Names are compared under the device's rules; a name the device cannot hold, or one it
// takes for that of a file offered before it, is not written (see sameNameInBatch). The room for
// the whole batch is checked first: when it does not fit nothing is written and ContentError says
// "No space left on device: <needed> needed, <free> free". Throws ContentError too when the
// device's scenes folder cannot be found.
AddOutcome addSceneFiles(const std::string& devicePath, const std::vector<SceneFileToAdd>& files,
                         const FileReplaceSteps& steps = FileReplaceSteps::system());

// "2 of 5 files were not added: a.json is not a scene file (…); b.json is too large";
// empty when every offered file was added or skipped.
std::string notAddedMessage(const AddOutcome& outcome);

// Copies of the scene files, each made as duplicateSceneFile makes one, written as a batch: the
// drive is flushed for a group of files at a time and the folder once at the end
// (writePinnedFiles). Answers the copies' names in order. A file that cannot be read stops the
// batch with its ContentError, the copies of the files before it written; a copy that cannot be
// written fails alone: the other copies written with it are kept, and the first such failure is
// thrown once they are.
std::vector<std::string> duplicateSceneFiles(
    const std::string& devicePath, const std::vector<std::string>& fileNames,
    const FileReplaceSteps& steps = FileReplaceSteps::system());

// A copy of the scene file beside it, as "<base>-copy.json" (then "-copy-2" …), its
// "name" followed by " (copy)" (the file's name without ".json" when it has no text
// "name"), everything else as it was. Answers the new file's name. Throws ContentError.
std::string duplicateSceneFile(const std::string& devicePath, const std::string& fileName,
                               const FileReplaceSteps& steps = FileReplaceSteps::system());

// How many entries of the stored playlist stand for this file and no other: the ones a
// deletion of the file takes out of the playlist.
int playlistEntriesOnlyFor(const std::string& devicePath, const std::string& fileName);

// Removes a scene file from the device. The playlist without the entries that stand only
// for it is saved first; then the file is removed. When the removal fails the playlist is
// written back as it was, so both stay as they were. Throws ContentError with the reason.
// `removeFile` is the removal relative to the scenes folder's handle unless a test passes its own,
// which is called with a path through that handle (/proc/self/fd/<folder>/<name>).
void deleteSceneFile(const std::string& devicePath, const std::string& fileName,
                     const FileReplaceSteps& steps = FileReplaceSteps::system(),
                     const std::function<int(const char* path)>& removeFile = {});

// Removes scene files from the device as deleteSceneFile removes one, as a batch: the
// playlist without the entries that stand only for one of them is saved once, then the files
// are removed and the folder flushed once. A file that is not removed keeps its entries: the
// playlist is written again without only those of the files removed. Answers, for each
// file in order, nothing when it was removed, else why not (the text deleteSceneFile would
// throw). Throws DeviceRemovedError, and ContentError when the scenes folder cannot be found
// or the playlist cannot be written.
std::vector<std::string> deleteSceneFiles(
    const std::string& devicePath, const std::vector<std::string>& fileNames,
    const FileReplaceSteps& steps = FileReplaceSteps::system(),
    const std::function<int(const char* path)>& removeFile = {});

// The scene file's bytes as they are on the device. Throws ContentError.
std::string sceneFileBytes(const std::string& devicePath, const std::string& fileName);

}  // namespace lanternmoth
