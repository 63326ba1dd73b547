// Ejecting a drive through the system's disk service (UDisks2 on the system bus): the block
// device whose file system is mounted exactly at a folder is unmounted, then its own drive
// is powered off where the drive can be. Blocking: runs on a worker thread.
#pragma once

#include <string>

#include "device/eject_words.h"

namespace lanternmoth {

// How long the system may take to answer an unmount: it may first ask the user for a
// password (polkit), and it writes out what the drive still caches.
constexpr int kUDisksUnmountTimeoutMs = 120000;

// `mountPoint` is compared byte for byte with each file system's mount points: never by label,
// never by a prefix. A busy drive's result names the programs holding files on it.
EjectResult ejectThroughUDisks(const std::string& mountPoint);

}  // namespace lanternmoth
