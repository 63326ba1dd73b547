// What the benchmark's own process holds, read from /proc: shared by the benchmarks that
// watch memory and descriptors over time.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace lanternmoth::bench {

// Resident memory in kB, or -1 when it cannot be read.
inline long residentKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

inline int openFileDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count - 1;  // the listing's own
}

}  // namespace lanternmoth::bench
