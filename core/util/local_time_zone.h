// The process's time zone pinned to the system's, once. Without TZ set, the C library looks
// at /etc/localtime again at every local-time conversion: the zip reader converts every
// entry's date, so a restore of 2,000 scenes made 16,000 needless file-system calls (a
// quarter of its time). Set to ":/etc/localtime" the zone is the same, read once.
#pragma once

namespace lanternmoth {

// Leaves a TZ the user set as it is. Call before any thread starts.
void pinLocalTimeZone();

}  // namespace lanternmoth
