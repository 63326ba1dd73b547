// The titles shown for the listed devices: each device's short name, and where two
// devices would read the same, the folder each one sits in after it, so that they can be
// told apart ("LANTERNMOTH — /media/ana").
#pragma once

#include <string>
#include <vector>

#include "device/device_info.h"

namespace lanternmoth {

// One title per device, in the order given.
std::vector<std::string> deviceTitles(const std::vector<DeviceInfo>& devices);

// The folder that holds the device's folder (its mount point's parent): "/media/ana" for
// "/media/ana/LANTERNMOTH"; "/" for "/LANTERNMOTH"; the path itself when it has no parent.
std::string deviceParentFolder(const std::string& path);

}  // namespace lanternmoth
