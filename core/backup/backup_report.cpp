/*
 * Words the result of a backup as one sentence, appending each left-out file's name and reason
 * after a semicolon.
 */
#include "backup/backup_report.h"

#include <cstdint>

#include "util/format_utils.h"

namespace lanternmoth {

std::string backupReport(const BackupSummary& summary, const std::string& shownPath) {
    const std::size_t written = summary.sceneFiles + 1;  // the playlist is always in it
    const std::size_t all = written + summary.leftOut.size();
    std::string text = "Backed up " + std::to_string(written) + " ";
    if (written != all)
        text += "of " + std::to_string(all) + " ";
    // The noun follows the total, not the written count: with one scene left out and none written
    // it reads "1 of 2 files".
    text += (all == 1 ? "file (" : "files (") +
            FormatUtils::formatBytes(static_cast<std::int64_t>(summary.bytes)) + ") to " +
            shownPath;
    for (const BackupSummary::LeftOut& left : summary.leftOut)
        text += "; " + left.name + " " + left.why;
    return text + ".";
}

}  // namespace lanternmoth
