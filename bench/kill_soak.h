// The kill soak: a child process saves the playlist or rewrites a scene through the
// app's own writers over and over, and is killed with SIGKILL at random moments. After
// every kill the file must be one whole version, old or new, and at most one temporary
// file may be left beside it; after the last kill a save must still succeed. Used by the
// benchmark (1,000 kills, by hand) and by a short test (50 kills).
#pragma once

#include <cstddef>
#include <string>

namespace lanternmoth::soak {

enum class Writer {
    Playlist,  // showcard.json through the scene order's save, updateShowcardOrder
    Scene,     // a text scene through updateTextAnimationFile
};

const char* writerName(Writer writer);

struct Figures {
    int kills = 0;
    double microsPerSave = 0;  // median of a few saves without kills
    long writes = 0;           // saves the children completed in all
    int killedMidWrite = 0;    // kills that left a temporary file behind
    int torn = 0;              // kills after which the file was not one whole version
    std::size_t mostLeftovers = 0;
    int writerFailures = 0;  // children that stopped because a save failed
    std::string firstWriterFailure;
    bool lastSaveOk = false;  // a save after the last kill succeeded and left a whole file
    std::string lastSaveFailure;
    std::size_t leftoversAtEnd = 0;  // temporary files beside the file after that save
};

// Puts a playlist and a scenes folder holding "soak.json" on the device (an existing,
// empty folder).
void prepareDevice(const std::string& devicePath);

// Kills a saving child `kills` times, each after a random delay of up to twenty times
// what one save takes here, so that the kills land at every point of a save.
Figures runKillSoak(const std::string& devicePath, Writer writer, int kills, unsigned seed);

}  // namespace lanternmoth::soak
