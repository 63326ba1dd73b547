// The name a new backup is offered under: the device's name, where it is mounted and the
// minute it is made, so that backups of two devices, or of one device at two times, do not
// take each other's name ("LANTERNMOTH-media-ana-2026-12-16-1830.zip").
#pragma once

#include <ctime>
#include <functional>
#include <string>

namespace lanternmoth {

// For the device at `devicePath` at the local time `when`. A character no common file
// system takes in a name (a slash, a control character, one of \ : * ? " < > |) becomes
// "_", and a long mount path is cut short at a whole character.
std::string defaultBackupName(const std::string& devicePath, const std::tm& when);

// `name` when `taken` says no, else the first of "<stem>-2.zip", "<stem>-3.zip"… it does
// not take, so that a second backup in the same minute does not replace the first unasked.
std::string freeBackupName(const std::string& name,
                           const std::function<bool(const std::string&)>& taken);

}  // namespace lanternmoth
