// The backup reader on any bytes: it refuses or reads, never crashes, and what it reads
// matches the manifest it checked, file for file.
#include <cstdint>
#include <set>
#include <string>

#include "backup/backup_archive.h"
#include "backup/sha256.h"
#include "fuzz_check.h"

using namespace lanternmoth;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string archive = fuzz::scratchFolder() + "/input.zip";
    fuzz::putFile(archive, std::string_view(reinterpret_cast<const char*>(data), size));
    // Only BackupProblem counts as a refusal; an exception of another type leaves the function and
    // ends the run as a failure.
    try {
        const BackupContents contents = readBackupArchive(archive, listBackupArchive(archive));
        // The one extra file is the playlist: with three scenes the manifest must list four files.
        check(contents.scenes.size() + 1 == contents.manifest.files.size(),
              "scenes and playlist are not the manifest's files");
        std::set<std::string> handed;
        // The first callback accepts every scene, which is what lets the count after the call
        // demand all of them.
        readBackupScenes(
            contents, [](const BackupContents::Scene&) { return true; },
            [&](const BackupContents::Scene& scene, BackupFileStream& stream) {
                Sha256 digest;
                std::uint64_t size = 0;
                char piece[4096];
                // A read of 0 bytes ends the scene, so size and digest cover exactly what the
                // stream handed out.
                while (const std::size_t got = stream.read(piece, sizeof piece)) {
                    digest.add(std::string_view(piece, got));
                    size += got;
                }
                check(size == scene.size && digest.hex() == scene.sha256,
                      "a scene's bytes do not match the manifest");
                // insert reports false for a name already in the set. Without this check, a repeat
                // would go unseen by the final count.
                check(handed.insert(scene.fileName).second, "a scene handed twice");
            });
        check(handed.size() == contents.scenes.size(), "a scene was not handed");
    } catch (const BackupProblem&) {
        // refused, in the user's words
    }
    return 0;
}
