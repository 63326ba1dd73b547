// The parser of the `mount` command's output and what is made of the mount points it
// finds: every point it answers is a LANTERNMOTH, and none of it may crash.
#include <cstdint>
#include <string>
#include <string_view>

#include "device/device_info.h"
#include "device/device_list_change.h"
#include "device/drive_finder.h"
#include "fuzz_check.h"
#include "util/ascii_case.h"
#include "util/format_utils.h"

using namespace lanternmoth;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view output(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> found = lanternMothMountPoints(output);
    for (const std::string& path : found) {
        const std::size_t slash = path.rfind('/');
        const std::string_view last = slash == std::string::npos
                                          ? std::string_view(path)
                                          : std::string_view(path).substr(slash + 1);
        check(asciiUpper(last) == kVolumeLabel, "a mount point that is not a LANTERNMOTH");
        check(path.find('\n') == std::string::npos && path.find(' ') == std::string::npos,
              "a mount point across a line or a blank");
        (void)DeviceInfo::fromPath(path).toString();
        (void)FormatUtils::displayNameForPath(path);
    }
    DeviceListChangeFilter filter;
    check(filter.offer(found).has_value(), "the first poll did not emit");
    check(!filter.offer(found).has_value(), "an unchanged poll emitted");
    // The lines themselves as paths: the sort must cope with any bytes.
    std::vector<std::string> lines;
    for (std::size_t start = 0; start <= output.size();) {
        std::size_t end = output.find('\n', start);
        if (end == std::string_view::npos)
            end = output.size();
        lines.emplace_back(output.substr(start, end - start));
        start = end + 1;
    }
    sortPathsByUtf16(lines);
    return 0;
}
