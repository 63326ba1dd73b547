#include "files/scenes_folder_access.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "content/content_error.h"
#include "content/device_paths.h"

namespace lanternmoth {

const std::string& scenesFolderOf(const SceneScan& scan) {
    if (!scan.scenesListed())
        throw ContentError("Exception: Scenes directory not found");
    return scan.scenesDirectory();
}

std::string scenePathIn(const std::string& folder, const std::string& fileName) {
    const auto path = sceneFilePath(folder, fileName);
    if (!path)
        throw ContentError("Cannot write file " + folder + "/" + fileName + ": Invalid argument");
    return *path;
}

DeviceFolder openScenesFolder(const DeviceRoot& root, const SceneScan& scan) {
    // What the scan found on a device that went during it is no answer about it.
    root.requirePresent();
    scenesFolderOf(scan);
    std::optional<DeviceFolder> folder =
        whileDevicePresent(root, [&] { return root.openFolder(scan.scenesName()); });
    if (!folder) {
        root.requirePresent();  // a folder gone with its device is the device gone
        throw ContentError("Exception: Scenes directory not found");
    }
    return std::move(*folder);
}

void takeEveryEntryOf(const PinnedFolder& folder, TakenNames& taken) {
    const int listFd = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return;  // the writes then meet what the listing missed, each as its own failure
    DIR* dir = ::fdopendir(listFd);
    if (dir == nullptr) {
        ::close(listFd);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            taken.take(name);
    }
    ::closedir(dir);
}

}  // namespace lanternmoth
