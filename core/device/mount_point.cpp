/*
 * Compares the device number of a folder with its parent's; "/" is its own parent, so gives false.
 */
#include "device/mount_point.h"

#include <sys/stat.h>

namespace lanternmoth {

bool isMountPoint(const std::string& path) {
    struct stat own {};
    struct stat above {};
    return ::stat(path.c_str(), &own) == 0 && ::stat((path + "/..").c_str(), &above) == 0 &&
           own.st_dev != above.st_dev;
}

}  // namespace lanternmoth
