#include "files/scene_file_actions.h"

#include "content/content_error.h"
#include "content/json_file.h"
#include "content/pinned_batch.h"
#include "content/pinned_file.h"
#include "content/scene_facts_reader.h"
#include "content/scene_identity.h"
#include "content/scene_scan.h"
#include "content/scene_text_splice.h"
#include "files/scenes_folder_access.h"

namespace lanternmoth {

namespace {

// "name-copy.json", "name-copy-2.json" … the first the folder does not have.
std::string copyName(const TakenNames& taken, std::string_view fileName) {
    const std::string base = sceneBaseName(fileName);
    return taken.keepBothName(base.empty() ? "copy.json" : base + "-copy.json");
}

// Copies are written a batch at a time, their bytes held until then: a bound keeps a batch of
// large scenes from holding them all at once.
constexpr std::size_t kCopyBytesPerBatch = 32 * 1024 * 1024;

// The copy of the scene `original` (the bytes of `fileName`): its "name" followed by
// " (copy)", everything else as it was. Checked as the full reader checks a scene, then only
// the name's bytes are replaced (a new "name" goes last), so the copy keeps the original's
// layout, line ends and number spellings, and a copy of many files does not decode and
// encode each of them whole.
std::string copiedScene(const std::string& fileName, const std::string& original) {
    const SceneFacts facts = readSceneFacts(original);
    const std::string shown =
        facts.nameKind == SceneFacts::NameKind::String ? facts.name : nameWithoutJson(fileName);
    return spliceSceneText(original, shown + " (copy)", std::nullopt);
}

}  // namespace

std::vector<std::string> duplicateSceneFiles(const std::string& devicePath,
                                             const std::vector<std::string>& fileNames,
                                             const FileReplaceSteps& steps) {
    // Held from the start: the copies are made on this device or nowhere.
    const DeviceRoot root(devicePath);
    const SceneScan scan(devicePath);
    const DeviceFolder scenes = openScenesFolder(root, scan);
    const PinnedFolder folder(root, scenes);
    TakenNames taken(scan.fileNames(), DeviceNames::of(root));
    takeEveryEntryOf(folder, taken);
    std::vector<std::string> copies;
    FileReplaceSteps each = steps;
    std::vector<std::string> contents;
    std::vector<PinnedFileWrite> writes;
    std::size_t bytes = 0;
    const auto writeBatch = [&] {
        for (std::size_t i = 0; i < writes.size(); ++i)
            writes[i].content = contents[i];
        const std::vector<std::string> failures = writePinnedFiles(folder, writes, each);
        each.sweepLeftovers = false;  // once is enough for the whole operation
        for (const std::string& failure : failures) {
            if (!failure.empty())
                throw ContentError(failure);
        }
        contents.clear();
        writes.clear();
        bytes = 0;
    };
    for (const std::string& fileName : fileNames) {
        try {
            scenePathIn(folder.path(), fileName);
            std::string content = copiedScene(fileName, readPinnedFile(folder, fileName));
            const std::string copy = copyName(taken, fileName);
            scenePathIn(folder.path(), copy);
            contents.push_back(std::move(content));
            taken.take(copy);
            copies.push_back(copy);
            writes.push_back({copy, {}, false});
        } catch (const DeviceRemovedError&) {
            throw;
        } catch (const ContentError&) {
            writeBatch();  // the copies of the files before it
            throw;
        }
        bytes += contents.back().size();
        if (bytes >= kCopyBytesPerBatch)
            writeBatch();
    }
    writeBatch();
    return copies;
}

std::string duplicateSceneFile(const std::string& devicePath, const std::string& fileName,
                               const FileReplaceSteps& steps) {
    return duplicateSceneFiles(devicePath, {fileName}, steps).front();
}

std::string sceneFileBytes(const std::string& devicePath, const std::string& fileName) {
    const SceneScan scan(devicePath);
    return readWholeFile(scenePathIn(scenesFolderOf(scan), fileName));
}

}  // namespace lanternmoth
