// The words for a failed read or write of a device: the message table, told apart from a
// device that is no longer there, and the prefixes of the editor's save and text edit.
#pragma once

#include <string>
#include <string_view>

namespace lanternmoth {

// Shown in place of what an operation on a device would have shown, when the device has
// not answered in time (a stuck USB bridge, a dead network share).
inline constexpr std::string_view kDeviceNotResponding = "The device is not responding.";

// "The device was removed." when the failure says so already (DeviceRemovedError) or says
// something was missing and the device's folder has gone; otherwise the message table's
// words (ErrorHandler::getErrorMessage).
std::string deviceFailureMessage(std::string_view failureText, const std::string& devicePath);

// "Failed to save changes: " and the failure in the table's words. The playlist writer's
// own "Exception: …" texts are already worded for the user and stay as they are, unless
// the device has gone.
std::string saveFailureMessage(std::string_view failureText, const std::string& devicePath);

// "Failed to update scene: " and the failure in the table's words.
std::string sceneUpdateFailureMessage(std::string_view failureText, const std::string& devicePath);

}  // namespace lanternmoth
