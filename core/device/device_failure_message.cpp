#include "device/device_failure_message.h"

#include <filesystem>
#include <system_error>

#include "content/device_root.h"
#include "device/mount_point.h"
#include "util/ascii_case.h"
#include "util/error_handler.h"

namespace lanternmoth {

namespace {

// A missing file on a device that is still there is just a missing file. The device has
// gone when its folder has, or when all that is left is an empty folder that nothing is
// mounted on: what an unmounted drive leaves behind at its mount point. (A freshly
// formatted drive is empty too, but still mounted.)
bool deviceIsGone(const std::string& devicePath) {
    if (devicePath.empty())
        return false;
    std::error_code error;
    if (!std::filesystem::is_directory(devicePath, error))
        return true;
    const bool empty = std::filesystem::is_empty(devicePath, error);
    return !error && empty && !isMountPoint(devicePath);
}

bool saysSomethingIsMissing(std::string_view failureText) {
    const std::string lowered = asciiLower(failureText);
    return lowered.find("no such file") != std::string::npos ||
           lowered.find("not found") != std::string::npos;
}

}  // namespace

std::string deviceFailureMessage(std::string_view failureText, const std::string& devicePath) {
    // A writer that held the device saw it go: said already, in the user's words.
    if (failureText == kDeviceRemoved)
        return std::string(kDeviceRemoved);
    if (saysSomethingIsMissing(failureText) && deviceIsGone(devicePath))
        return "The device was removed.";
    return ErrorHandler::getErrorMessage(failureText);
}

std::string saveFailureMessage(std::string_view failureText, const std::string& devicePath) {
    // The save's own "not found" is about the device as a whole when the device has gone.
    const std::string words = deviceFailureMessage(failureText, devicePath);
    const bool ownWords = failureText.starts_with("Exception: ") && words != kDeviceRemoved;
    return "Failed to save changes: " + (ownWords ? std::string(failureText) : words);
}

std::string sceneUpdateFailureMessage(std::string_view failureText, const std::string& devicePath) {
    return "Failed to update scene: " + deviceFailureMessage(failureText, devicePath);
}

}  // namespace lanternmoth
