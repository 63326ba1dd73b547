// Which programs keep a drive busy: the processes with an open or mapped file, their working
// folder, root or program at or below a mount point, found by reading /proc, so that a
// refused eject can name them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lanternmoth {

// Whether `path` is `mountPoint` itself or lies below it: a path that merely starts with the
// same letters ("/media/LANTERNMOTH2" for "/media/LANTERNMOTH") does not.
bool liesAtOrBelow(std::string_view path, std::string_view mountPoint);

// The command names (/proc/PID/comm) of the processes holding a file (open or mapped), their
// working folder, root or program at or below `mountPoint`, sorted, each once; a control
// character in a name reads "?". Processes this one may not look into are passed over.
// `procRoot` is where the process table is read from.
std::vector<std::string> programsHoldingFilesUnder(const std::string& mountPoint,
                                                   const std::string& procRoot = "/proc");

}  // namespace lanternmoth
