// What the user is told about an eject: one sentence for each way it ends.
#pragma once

#include <string>
#include <vector>

namespace lanternmoth {

enum class EjectEnd {
    Ejected,         // unmounted (and the drive powered off where it can be)
    Busy,            // a program holds files on it
    NotAuthorized,   // the system's policy refused it
    Cancelled,       // the user dismissed the system's password question
    NoEjectService,  // nothing on the system bus ejects drives
    NotEjectable,    // the system knows no drive mounted at the device's folder
    NotAMountPoint,  // a plain folder (or a drive unmounted meanwhile)
    StillWriting,    // the app's own work on the device did not finish in time
    FlushFailed,     // writing out the cached files failed
    Failed,          // anything else the system said
};

struct EjectResult {
    EjectEnd end = EjectEnd::Failed;
    std::vector<std::string> programs;  // Busy: who holds files there
    std::string detail;                 // FlushFailed, Failed: the system's words
};

// "LANTERNMOTH can now be safely removed.", "LANTERNMOTH is in use by bash and tail and
// cannot be ejected.", … `title` is the device as its tile names it.
std::string ejectMessage(const std::string& title, const EjectResult& result);

// "a", "a and b", "a, b and c".
std::string joinedNames(const std::vector<std::string>& names);

}  // namespace lanternmoth
