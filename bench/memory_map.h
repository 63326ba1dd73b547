// What a running process's memory is, read from /proc/PID/smaps and sorted into the kinds
// that the memory benchmark prints side by side: libraries, the graphics driver, fonts,
// the window's image, the heap, thread stacks, malloc arenas and the rest of the anonymous
// memory.
#pragma once

#include <sys/types.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace lanternmoth::bench {

struct MemoryKind {
    double rssMiB = 0;
    double anonymousMiB = 0;  // private anonymous: what the process itself wrote
};

// Kind name -> figures, plus "total".
using MemoryMap = std::map<std::string, MemoryKind>;

namespace memory_map_detail {

struct Mapping {
    std::uint64_t start = 0, end = 0;
    std::string permissions, name;
    std::uint64_t rssKb = 0, anonymousKb = 0;
};

inline std::string baseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

inline bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

inline std::string kindOf(const std::vector<Mapping>& maps, std::size_t i,
                          const std::string& program) {
    const Mapping& m = maps[i];
    const std::string base = baseName(m.name);
    if (m.name == "[heap]")
        return "heap (main malloc arena)";
    if (m.name == "[stack]")
        return "thread stacks";
    if (contains(m.name, "SYSV") || contains(m.name, "memfd:xshm"))
        return "window image (X shared memory)";
    if (contains(m.name, "JSGCHeap"))
        return "QML JavaScript heap";
    if (!m.name.empty() && m.name[0] == '/') {
        if (m.name == program)
            return "the program (code, compiled QML, assets)";
        if (contains(base, ".ttf") || contains(base, ".otf") || contains(base, ".pcf") ||
            contains(base, "fontconfig") || contains(m.name, "/fonts/"))
            return "fonts";
        if (contains(base, "LLVM") || contains(base, "swrast") || contains(base, "gallium") ||
            contains(base, "_mesa") || contains(base, "glapi") || contains(base, "libdrm") ||
            contains(base, "libGL") || contains(base, "libEGL") || contains(base, "libz3") ||
            contains(base, "libsensors") || contains(base, "libelf"))
            return "graphics driver (Mesa, LLVM)";
        if (base.rfind("libQt6", 0) == 0 || contains(m.name, "/qt6/"))
            return "Qt libraries and plugins";
        if (contains(base, ".so"))
            return "other libraries";
        return "other files";
    }
    if (!m.name.empty())
        return "other (" + m.name + ")";
    // Anonymous: a thread's stack sits right above its guard page; a malloc arena is a
    // 64 MiB reservation whose used part is writable and the rest not.
    const bool guardBelow = i > 0 && maps[i - 1].end == m.start && maps[i - 1].name.empty() &&
                            maps[i - 1].permissions.rfind("---", 0) == 0 &&
                            maps[i - 1].end - maps[i - 1].start == 4096;
    const bool reserveAbove = i + 1 < maps.size() && maps[i + 1].start == m.end &&
                              maps[i + 1].name.empty() &&
                              maps[i + 1].permissions.rfind("---", 0) == 0 &&
                              (maps[i + 1].end - m.start) == (64ull << 20);
    if (reserveAbove)
        return "malloc arenas of other threads";
    if (guardBelow)
        return "thread stacks";
    return "other anonymous (JIT code, renderer, engine)";
}

}  // namespace memory_map_detail

// The memory of process `pid`, whose program file is `program`.
inline MemoryMap memoryMapOf(pid_t pid, const std::string& program) {
    using namespace memory_map_detail;
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
    std::vector<Mapping> maps;
    std::string line;
    while (std::getline(in, line)) {
        const auto colon = line.find(':');
        const auto dash = line.find('-');
        if (dash != std::string::npos && (colon == std::string::npos || dash < colon) &&
            std::isxdigit(static_cast<unsigned char>(line[0])) && line.find(' ') > dash) {
            Mapping m;
            std::istringstream fields(line);
            std::string range, offset, device, inode;
            fields >> range >> m.permissions >> offset >> device >> inode;
            std::getline(fields >> std::ws, m.name);
            m.start = std::stoull(range.substr(0, dash), nullptr, 16);
            m.end = std::stoull(range.substr(dash + 1), nullptr, 16);
            maps.push_back(m);
        } else if (!maps.empty() && line.rfind("Rss:", 0) == 0) {
            maps.back().rssKb = std::stoull(line.substr(4));
        } else if (!maps.empty() && line.rfind("Anonymous:", 0) == 0) {
            maps.back().anonymousKb = std::stoull(line.substr(10));
        }
    }
    MemoryMap kinds;
    for (std::size_t i = 0; i < maps.size(); ++i) {
        for (const std::string& kind : {kindOf(maps, i, program), std::string("total")}) {
            kinds[kind].rssMiB += static_cast<double>(maps[i].rssKb) / 1024;
            kinds[kind].anonymousMiB += static_cast<double>(maps[i].anonymousKb) / 1024;
        }
    }
    return kinds;
}

}  // namespace lanternmoth::bench
