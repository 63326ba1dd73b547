// Prints the path of every mounted LanternMoth, one per line, with the same search the
// app uses; the run script asks it whether a demo device is needed.
#include <cstdio>

#include "device/drive_finder.h"

int main() {
    for (const std::string& path : lanternmoth::findLanternMothDrives())
        std::printf("%s\n", path.c_str());
    return 0;
}
