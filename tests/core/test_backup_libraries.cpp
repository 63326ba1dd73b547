// The libraries backups load when they first need them: one that is missing, or lacks a
// function, fails the backup or restore with the loader's own reason, and nothing else.
#include <gtest/gtest.h>

#include "backup/backup_format.h"
#include "backup/backup_libraries.h"

namespace lanternmoth {
namespace {

std::string loadFailureOf(const std::function<void()>& load) {
    try {
        load();
    } catch (const BackupProblem& problem) {
        return problem.what();
    }
    return "loaded";
}

TEST(BackupLibrariesTest, AMissingLibraryOrFunctionIsAPlainBackupProblem) {
    const struct {
        const char* what;
        std::function<void()> load;
        const char* says;
    } cases[] = {
        {"no such library", [] { OnDemandLibrary("liblanternmoth-absent.so.0"); },
         "A library that backups need could not be loaded (liblanternmoth-absent.so.0: cannot "
         "open shared object file: No such file or directory)."},
        // zlib is there, and holds none of libarchive's functions.
        {"no such function",
         [] { OnDemandLibrary("libz.so.1").function<void (*)()>("archive_read_new"); },
         "undefined symbol: archive_read_new)."},
        {"the archive library", [] { archiveFunctions(); }, "loaded"},
        {"the digest library", [] { digestFunctions(); }, "loaded"},
    };
    for (const auto& c : cases) {
        const std::string said = loadFailureOf(c.load);
        EXPECT_TRUE(said.ends_with(c.says)) << c.what << ": " << said;
    }
}

}  // namespace
}  // namespace lanternmoth
